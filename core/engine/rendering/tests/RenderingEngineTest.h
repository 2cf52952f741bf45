#pragma once
// Suites that need the engine as the game starts it run it for their own duration only: the
// program's other tests start and stop the rendering module themselves.
#include <gtest/gtest.h>

#include "engine/core/PEngine.h"

namespace Plinth::Testing {

class RenderingEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(initialiseEngine(), PE_OK); }
    static void TearDownTestSuite() { terminateEngine(); }
};

} // namespace Plinth::Testing
