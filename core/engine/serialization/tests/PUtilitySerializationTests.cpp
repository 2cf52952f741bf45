#include <gtest/gtest.h>

#include <string>

#include "engine/core/PUtility.h"
#include "engine/serialization/PUtilitySerialization.h"

using namespace Plinth;
using Plinth::PSerialization::PUtilitySerialization;

TEST(PUtilitySerialization, IsListedAmongTheEngineModules)
{
    // The other modules' utility objects join the list when a program links their units;
    // this one is always there once the serialization library is linked.
    const PUtility* found = nullptr;
    for (const PUtility* utility = PUtility::getFirst(); utility; utility = utility->getNext())
        if (std::string(utility->getName()) == "Serialization")
            found = utility;
    EXPECT_EQ(found, &PUtilitySerialization::instance());
    EXPECT_EQ(found->getPriority(), PUtility::kEnginePriority);
}

TEST(PUtilitySerialization, StartAndStopSwitchClusterTransfers)
{
    PUtility& module = PUtilitySerialization::instance();
    ASSERT_EQ(module.initialize(), PE_OK);
    EXPECT_TRUE(PUtilitySerialization::isInitialised());
    EXPECT_EQ(module.terminate(), PE_OK);
    EXPECT_FALSE(PUtilitySerialization::isInitialised());
}
