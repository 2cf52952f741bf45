#include <gtest/gtest.h>

#include "engine/framework/PApplication.h"
#include "engine/framework/PApplicationViewport.h"

namespace Plinth::PFramework {
namespace {

TEST(PApplication, TheLastConstructedIsCurrentUntilItGoes)
{
    EXPECT_EQ(PApplication::getCurrent(), nullptr);
    {
        PApplication first;
        PApplication second;
        EXPECT_EQ(PApplication::getCurrent(), &second);
        EXPECT_EQ(first.getName(), PApplication::kDefaultName);
        EXPECT_EQ(&second.getInputMapper(), second.getInputMapperPointer());
        EXPECT_EQ(second.getFrameFunction(), &PApplication::runFrame);
    }
    EXPECT_EQ(PApplication::getCurrent(), nullptr);
}

} // namespace
} // namespace Plinth::PFramework
