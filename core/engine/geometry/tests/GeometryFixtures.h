#pragma once
// The geometry tests' shared fixtures: the engine started once for the program, and the mesh
// builders.
#include <gtest/gtest.h>

#include "engine/core/PEngine.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/MeshFixtures.h"

namespace Plinth::PGeometry::Testing {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(initialiseEngine(), PE_OK); }
    void TearDown() override { terminateEngine(); }
};

// One engine for the whole program, whichever test files include this.
inline ::testing::Environment* const g_engineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace Plinth::PGeometry::Testing
