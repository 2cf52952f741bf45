// The studio's character as the portraits pose him, in the players' animation world: whatever his
// pose, his face is turned to the camera of the pose's straight view and to the key light, so that
// the mug shots show his face, lit, and not the back of his head.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/portraits/CardPoses.h"
#include "game/portraits/PortraitRenderer.h"
#include "game/portraits/PortraitStage.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector3;

// The straight view of every pose: the second of its three.
constexpr uint32_t kStraightView = 1;

class PortraitPose : public Testing::PlayerAnimationWorld {
protected:
    Vector3 jointAt(const char* name) const
    {
        const Plinth::PRendering::PMeshInstance& skeleton = *mCharacter->getSkeleton();
        for (uint32_t joint = 0; joint < skeleton.m_mesh->getJointCount(); ++joint) {
            if (std::strcmp(skeleton.m_mesh->m_matrixNames[joint].getText(), name) == 0)
                return skeleton.getBoneModelMatrix(joint).getTranslation();
        }
        ADD_FAILURE() << "no joint " << name;
        return Vector3(0.0f, 0.0f, 0.0f);
    }

    BaseballPlayerPreview* mCharacter = nullptr;
};

// The cosine of the angle between where his eyes look (from the middle of his head through the
// middle of his eyes, level) and the way to a point, seen from above.
float facingCosine(const Vector3& head, const Vector3& eyes, const Vector3& point)
{
    const Vector3 facing(eyes.getX() - head.getX(), eyes.getY() - head.getY(), 0.0f);
    const Vector3 toPoint(point.getX() - head.getX(), point.getY() - head.getY(), 0.0f);
    return dot(normalize(facing), normalize(toPoint));
}

TEST_F(PortraitPose, EveryPoseTurnsHisFaceToTheStraightViewsCameraAndToTheKeyLight)
{
    mCharacter = createPlayerPreviewActor(services(), nullptr, nullptr);
    ASSERT_NE(mCharacter, nullptr);
    ASSERT_NE(mCharacter->getSkeleton(), nullptr);
    const PortraitRenderer renderer;
    const Vector3 light = renderer.getKeyLight().getLocalToWorldMatrix()->getMatrix4().getTranslation();
    for (uint32_t pose = 0; pose < kCardPoseCount; ++pose) {
        SCOPED_TRACE(pose);
        PortraitStage::poseCharacter(*mCharacter, pose, cardPoseOutfit(pose));
        advance(3);
        const Vector3 head = jointAt("Male1_Head");
        const Vector3 eyes = (jointAt("Male1_REye") + jointAt("Male1_LEye")) * 0.5f;
        const std::array<float, 3> placed = portraitEye(portraitCameraRow(pose, kStraightView));
        const Vector3 camera(placed[0], placed[1], placed[2]);
        // Within 30 degrees of the camera; the light, high to one side, within 60.
        EXPECT_GT(facingCosine(head, eyes, camera), 0.866f);
        EXPECT_GT(facingCosine(head, eyes, light), 0.5f);
        // The camera frames his head: it stands at the head's height, in front of him.
        EXPECT_NEAR(head.getZ(), kPortraitFocusHeight, 0.2f);
    }
}

} // namespace
} // namespace Vornak::dov
