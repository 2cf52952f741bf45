#include "game/hud/diamond/DiamondScene.h"

#include <string>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "game/characters/ClusterObjects.h"
#include "game/characters/PropModel.h"
#include "game/match/field/BasePathGeometry.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kFar = kBaseDistance;
constexpr float kMid = kDiamondCentre;
// Command icons hover over the centre, above the runners.
constexpr float kCommandHeight = 1.0f;

struct NodeRow {
    const char* mName;
    // The shape and its highlight twin, which moves and colours with it; null when it has none.
    const char* mShape;
    const char* mTwin;
    float mX;
    float mY;
    float mZ;
};

// Runner icons and arrows start at home plate: the diamond moves them to their runners.
constexpr NodeRow kNodes[] = {
    {"Base1", "Base", "BaseR", kFar, 0.0f, 0.0f},
    {"Base2", "Base", "BaseR", kFar, kFar, 0.0f},
    {"Base3", "Base", "BaseR", 0.0f, kFar, 0.0f},
    {"HomePlate", "HomePlate", "HomePlateR", 0.0f, 0.0f, 0.0f},
    {"Player1", "Player", "PlayerR", 0.0f, 0.0f, 0.0f},
    {"Player2", "Player", "PlayerR", 0.0f, 0.0f, 0.0f},
    {"Player3", "Player", "PlayerR", 0.0f, 0.0f, 0.0f},
    {"Player4", "Player", "PlayerR", 0.0f, 0.0f, 0.0f},
    {"Arrow1", "Arrow", nullptr, 0.0f, 0.0f, 0.0f},
    {"Arrow2", "Arrow", nullptr, 0.0f, 0.0f, 0.0f},
    {"Arrow3", "Arrow", nullptr, 0.0f, 0.0f, 0.0f},
    {"Arrow4", "Arrow", nullptr, 0.0f, 0.0f, 0.0f},
    {"AdvanceIcon", "AdvanceIcon", nullptr, kMid, kMid, kCommandHeight},
    {"ReturnIcon", "ReturnIcon", nullptr, kMid, kMid, kCommandHeight},
    {"StopIcon", "StopIcon", nullptr, kMid, kMid, kCommandHeight},
};

// High behind home plate, looking over the mound towards second base.
const Point3 kEye(-26.0f, -26.0f, 40.0f);
const Point3 kTarget(kMid, kMid, 0.0f);

} // namespace

Plinth::PResult DiamondScene::build()
{
    Plinth::PResult firstMissing = Plinth::PE_OK;
    for (const NodeRow& row : kNodes) {
        auto* matrix = constructInCluster<Plinth::PWorldMatrix>(mCluster);
        auto* node = constructInCluster<Plinth::PScene::PNode>(mCluster);
        if (!matrix || !node)
            return Plinth::PE_OUT_OF_MEMORY;
        Matrix4 placement = Matrix4::identity();
        placement.setTranslation(Vector3(row.mX, row.mY, row.mZ));
        matrix->setMatrix(placement);
        node->setName(row.mName);
        node->setLocalToWorldMatrix(matrix);
        node->setLocalMatrix(Plinth::PMatrix4(placement));
        // The twin first: the shape is drawn over it.
        for (const char* name : {row.mTwin, row.mShape}) {
            if (!name)
                continue;
            Plinth::PRendering::PMeshInstance* model = nullptr;
            const std::string shape = std::string(kShapePrefix) + name;
            if (const Plinth::PResult result = instantiateModel(shape.c_str(), mCluster, *matrix, model);
                result != Plinth::PE_OK && firstMissing == Plinth::PE_OK)
                firstMissing = result;
        }
    }
    auto* cameraMatrix = constructInCluster<Plinth::PWorldMatrix>(mCluster);
    // From the class's image: the cluster's walks find a camera made so (a camera's object begins
    // before its PBase part).
    auto* camera = static_cast<Plinth::PCameraPerspective*>(static_cast<Plinth::PBase*>(
        mCluster.create(1, Plinth::getClassDescriptorFor<Plinth::PCameraPerspective>())));
    if (!cameraMatrix || !camera)
        return Plinth::PE_OUT_OF_MEMORY;
    Matrix4 view;
    Plinth::makeLookAtMatrix4(view, kEye, kTarget, Vector3(0.0f, 0.0f, 1.0f));
    cameraMatrix->setMatrix(view);
    camera->m_localToWorldMatrix = cameraMatrix;
    return firstMissing;
}

} // namespace Vornak::dov
