#include <csignal>

#include <gtest/gtest.h>

#include "engine/framework/PCloseSignals.h"

namespace Plinth::PFramework {
namespace {

// Each of the terminal's close requests is recorded instead of ending the process (which would end
// this test program too), and nothing else is.
TEST(PCloseSignals, EachCloseSignalIsRecordedAndTheProcessGoesOn)
{
    PCloseSignals::install();
    PCloseSignals::reset();
    EXPECT_FALSE(PCloseSignals::isRaised());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ASSERT_EQ(std::raise(signal), 0) << signal;
        EXPECT_TRUE(PCloseSignals::isRaised()) << signal;
        PCloseSignals::reset();
        EXPECT_FALSE(PCloseSignals::isRaised()) << signal;
    }
}

} // namespace
} // namespace Plinth::PFramework
