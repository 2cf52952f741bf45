#pragma once
// A ribbon mesh as the media makes one (initialised in a cluster of the test's own, semantics set
// by the test) and an instance placed by a matrix the test moves, for stepped-clock runs of the
// emission, the fade and the draw halves.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "game/graphics/vfx/VfxRibbonTrail.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"

namespace Vornak::Graphics::Testing {

class RibbonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool registered = [] {
            Plinth::registerClasses(getRibbonTrailClasses());
            Plinth::PNamespace::initialiseClasses();
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        ASSERT_EQ(mMesh.initialize(mCluster), Plinth::PE_OK);
        mInstance = mMesh.createInstance(mCluster, nullptr);
        ASSERT_NE(mInstance, nullptr);
        ASSERT_EQ(mInstance->setup(mCluster, nullptr, nullptr, &mPlacement), Plinth::PE_OK);
    }

    void TearDown() override
    {
        mCluster.deleteAllInstances();
    }

    // The instance emits into `semantic` from now on.
    void emitInto(VfxRibbonTrailEmissionSemantic& semantic) { mInstance->mEmissionSemantic = &semantic; }
    void placeAt(const Vectormath::Scalar::Aos::Vector3& position)
    {
        Vectormath::Scalar::Aos::Matrix4 matrix = Vectormath::Scalar::Aos::Matrix4::identity();
        matrix.setTranslation(position);
        mPlacement.setMatrix(matrix);
    }

    // What the draw recorded for the instance seen from `camera`: the frame data after its header.
    struct Recorded {
        alignas(16) unsigned char mBytes[sizeof(Plinth::PGeometry::PDynamicInstanceData) +
                                         sizeof(VfxRibbonTrailFrameData)];
        Plinth::PGeometry::PDynamicInstanceData& header()
        {
            return *reinterpret_cast<Plinth::PGeometry::PDynamicInstanceData*>(mBytes);
        }
        const VfxRibbonTrailFrameData& frame()
        {
            return *static_cast<const VfxRibbonTrailFrameData*>(header().getVertexData());
        }
    };
    std::unique_ptr<Recorded> record(const Vectormath::Scalar::Aos::Matrix4& camera =
                                         Vectormath::Scalar::Aos::Matrix4::identity())
    {
        Plinth::PRendering::PViewRecord view;
        view.m_worldMatrix = Plinth::PMatrix4x3(camera);
        Plinth::PRendering::PDrawContext draw;
        draw.m_camera = &view;
        draw.m_meshInstance = &mInstance->mMeshInstance;
        auto recorded = std::make_unique<Recorded>();
        const uint32_t size = mInstance->getVertexDataSize(draw);
        EXPECT_EQ(size, sizeof(VfxRibbonTrailFrameData));
        recorded->header() = {1, size, {}};
        EXPECT_EQ(mInstance->fillVertexData(recorded->header().getVertexData(), draw), 0u);
        return recorded;
    }

    Plinth::PCluster mCluster;
    VfxRibbonTrailDynamicMesh mMesh;
    Plinth::PWorldMatrix mPlacement;
    VfxRibbonTrailDynamicMeshInstance* mInstance = nullptr;
};

} // namespace Vornak::Graphics::Testing
