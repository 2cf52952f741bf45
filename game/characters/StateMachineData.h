#pragma once
// A character's cache of its blend tree's nodes, resolved once by id after the tree is built and
// bound, so that states never search the tree: each record's table in the source pairs every node
// pointer with its id. With the two mask instances it applies, the counts of their users, and the
// requests that keep those counts. The common part serves players and umpires; each derived record
// adds its own part. The nodes belong to the tree's cluster.
#include <array>
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "game/animation/TargetMask.h"
#include "game/characters/AnimationNodeIds.h"

namespace Plinth {
class PCluster;
}
namespace Plinth::PAnimation {
class PAnimationSet;
}
namespace Plinth::PRendering {
class PMeshInstance;
}
namespace Vornak::Animation {
class BTAnimationNode;
class BTFSMNode;
class BTIKNode;
class BTLinearBlendNode;
class BTLocomotionBlendNode;
class BTLookAtNode;
class BTMaskNode;
class BTMixNode;
class BTRandNode;
class SkeletalBlendTree;
} // namespace Vornak::Animation

namespace Vornak::dov {

// The blend slots a character's tree is bound with (its set and reference pose: the clip catalogue).
constexpr uint32_t kCharacterBlendSlotCount = 21;

// An animation event's tag: the category in the bits 0x7fff0000, a sound-effect index below.
enum class AnimationEventCategory : uint32_t {
    Sound = 0x10000,
    SoundAtCharacter = 0x20000,
    VoiceAtCharacter = 0x40000,
};
constexpr uint32_t kAnimationEventCategoryMask = 0x7fff0000;
constexpr uint32_t kAnimationEventIndexMask = 0xffff;

// The prop layers of the four movement mixes, by sub-tree index: the hand targets.
enum class HandTarget : uint32_t {
    Ball = 1,
    Bat = 2,
    Glove = 3,
};

class StateMachineData {
public:
    StateMachineData() = default;
    virtual ~StateMachineData() = default;
    StateMachineData(const StateMachineData&) = delete;
    StateMachineData& operator=(const StateMachineData&) = delete;

    // After the tree is bound: makes or finds the two masks over the set (upper body first), starts
    // both instances at weight 0 in the cluster, resolves the common nodes, switches every prop
    // layer off and zeroes the mask counts; then the derived part. A mask that cannot be had is
    // returned as its code (the nodes are resolved all the same).
    virtual Plinth::PResult bind(Animation::SkeletalBlendTree& tree, Plinth::PCluster& cluster,
                                 Plinth::PAnimation::PAnimationSet* set, Plinth::PRendering::PMeshInstance* skeleton);

    // Drives or releases a hand target in all four movement mixes together.
    void setHandTarget(HandTarget target, bool drive);
    // Mirrors the whole top state machine through the bound tree (left-handed thrower or batter).
    void setMirrored(bool mirrored);

    // An upper-body action over moving legs: the first user fades the upper-body mask in on the
    // locomotion mask node; the last one to release it fades it out.
    void acquireUpperBodyMask(float fade_s);
    void releaseUpperBodyMask(float fade_s);
    // While the top state machine is in the movement layer: the first user puts the pelvis mask on
    // the top mask node at once, the last fades it out over 0.2 s.
    void acquirePelvisMask();
    void releasePelvisMask();
    // The pelvis mask fades out over the time and no user holds it; nothing when none did.
    void dropPelvisMask(float fade_s);
    // Both masks off at once and no users (a character leaving play).
    void resetMasks();
    // The ramps of both masks leave the tree's cluster, which may outlive the record.
    void releaseMaskRamps();

    // The common part, in the tree's field order.
    Animation::BTMaskNode* locomotionMask = nullptr;
    Animation::BTLocomotionBlendNode* locomotionBlend = nullptr;
    Animation::BTMixNode* movement = nullptr;
    Animation::BTFSMNode* movementStates = nullptr;
    Animation::BTFSMNode* standStates = nullptr;
    Animation::BTFSMNode* tradingCards = nullptr;
    // Walk, jog, run, then the standing idle mix.
    std::array<Animation::BTMixNode*, 4> movementMixes{};
    Animation::BTFSMNode* topStates = nullptr;
    Animation::BTMaskNode* topMask = nullptr;
    Animation::BTLookAtNode* lookAt = nullptr;
    Animation::TargetMaskInstance upperBodyMask;
    Animation::TargetMaskInstance pelvisMask;
    uint32_t upperBodyMaskUsers = 0;
    uint32_t pelvisMaskUsers = 0;
    // The tree the nodes were resolved in.
    Animation::SkeletalBlendTree* tree = nullptr;
};

// The player's part: the nodes the player states address, by the role they play.
class PlayerStateMachineData : public StateMachineData {
public:
    Plinth::PResult bind(Animation::SkeletalBlendTree& tree, Plinth::PCluster& cluster,
                         Plinth::PAnimation::PAnimationSet* set, Plinth::PRendering::PMeshInstance* skeleton) override;

    // An upper-body action (a child id of upperBodyActions) over moving legs: takes the
    // upper-body mask with the blend time and crossfades the action in with it.
    void playUpperBodyAction(int32_t actionId, float blend_s);

    // The stances' looping idle choices (athletic, standing, relaxed, locked) and their machines.
    std::array<Animation::BTRandNode*, 4> stanceIdles{};
    std::array<Animation::BTFSMNode*, 4> stances{};
    Animation::BTFSMNode* stanceStates = nullptr;
    Animation::BTFSMNode* fielderIdle = nullptr;
    Animation::BTFSMNode* cutoffMan = nullptr;
    Animation::BTFSMNode* waveOff = nullptr;
    Animation::BTMixNode* layTag = nullptr;
    Animation::BTLinearBlendNode* layTagBlend = nullptr;
    Animation::BTMixNode* reachTag = nullptr;
    Animation::BTLinearBlendNode* reachTagBlend = nullptr;
    Animation::BTFSMNode* pitcher = nullptr;
    Animation::BTRandNode* setReadyIdle = nullptr;
    Animation::BTFSMNode* pitcherIdles = nullptr;
    Animation::BTFSMNode* pitches = nullptr;
    Animation::BTFSMNode* pitchVariants = nullptr;
    Animation::BTMixNode* pitchMix = nullptr;
    Animation::BTLinearBlendNode* pitchArmAngle = nullptr;
    Animation::BTFSMNode* signIdles = nullptr;
    Animation::BTFSMNode* signAnswers = nullptr;
    Animation::BTFSMNode* comeSet = nullptr;
    Animation::BTFSMNode* setIdles = nullptr;
    Animation::BTRandNode* setReadyLooks = nullptr;
    Animation::BTFSMNode* setPitchVariants = nullptr;
    Animation::BTLinearBlendNode* setArmAngle = nullptr;
    Animation::BTMixNode* dartThrow = nullptr;
    Animation::BTLinearBlendNode* dartThrowBlend = nullptr;
    Animation::BTMixNode* underhandToss = nullptr;
    Animation::BTLinearBlendNode* underhandTossBlend = nullptr;
    Animation::BTMixNode* noPivotThrow = nullptr;
    Animation::BTLinearBlendNode* noPivotThrowBlend = nullptr;
    Animation::BTMixNode* pivotThrow = nullptr;
    Animation::BTLinearBlendNode* pivotThrowBlend = nullptr;
    Animation::BTMixNode* fadeAwayThrow = nullptr;
    Animation::BTMixNode* casualThrow = nullptr;
    Animation::BTMixNode* crowHopThrow = nullptr;
    Animation::BTRandNode* catcherCrouchIdle = nullptr;
    Animation::BTRandNode* catcherSignalsIdle = nullptr;
    Animation::BTFSMNode* catcher = nullptr;
    Animation::BTFSMNode* catcherCrouchIdles = nullptr;
    Animation::BTFSMNode* catcherSignals = nullptr;
    Animation::BTLinearBlendNode* catcherBlockBlend = nullptr;
    Animation::BTIKNode* catcherCatchIK = nullptr;
    Animation::BTFSMNode* batter = nullptr;
    Animation::BTFSMNode* enterBox = nullptr;
    Animation::BTMixNode* batterIdle = nullptr;
    Animation::BTFSMNode* batterIdleFingers = nullptr;
    Animation::BTFSMNode* batterIdleArm = nullptr;
    Animation::BTFSMNode* batterIdleBody = nullptr;
    // The IK nodes of the swing and of the four bunt mixes (enter, contact, miss, take).
    std::array<Animation::BTIKNode*, 5> ikNodes{};
    Animation::BTAnimationNode* batterLoad = nullptr;
    Animation::BTAnimationNode* swing = nullptr;
    Animation::BTFSMNode* swingStates = nullptr;
    Animation::BTFSMNode* bunt = nullptr;
    Animation::BTAnimationNode* buntEnter = nullptr;
    Animation::BTFSMNode* hitBatter = nullptr;
    Animation::BTFSMNode* batterWalked = nullptr;
    Animation::BTFSMNode* strikeoutLooking = nullptr;
    Animation::BTFSMNode* strikeoutSwinging = nullptr;
    Animation::BTFSMNode* stepOut = nullptr;
    Animation::BTFSMNode* runner = nullptr;
    Animation::BTFSMNode* bench = nullptr;
    Animation::BTFSMNode* benchRailing = nullptr;
    Animation::BTFSMNode* benchSeated = nullptr;
    Animation::BTFSMNode* reactions = nullptr;
    Animation::BTFSMNode* homeRun = nullptr;
    Animation::BTFSMNode* preGame = nullptr;
    Animation::BTFSMNode* postGame = nullptr;
    Animation::BTFSMNode* upperBodyActions = nullptr;
    Animation::BTIKNode* standingCatchIK = nullptr;
    Animation::BTIKNode* catchBaseIK = nullptr;
    Animation::BTIKNode* lineDriveUpIK = nullptr;
    Animation::BTIKNode* lineDriveLeftIK = nullptr;
    Animation::BTIKNode* lineDriveRightIK = nullptr;
    Animation::BTIKNode* slideCatchLeftIK = nullptr;
    Animation::BTIKNode* slideCatchRightIK = nullptr;
    Animation::BTIKNode* wallCatchLeftIK = nullptr;
    Animation::BTIKNode* wallCatchRightIK = nullptr;
    Animation::BTFSMNode* diveCatch = nullptr;
    Animation::BTLinearBlendNode* diveLowBlend = nullptr;
    Animation::BTLinearBlendNode* diveHighBlend = nullptr;
    Animation::BTLinearBlendNode* diveBlend = nullptr;
    Animation::BTIKNode* runningCatchIK = nullptr;
    Animation::BTIKNode* runUnderhandCatchIK = nullptr;
    Animation::BTIKNode* runForehandCatchIK = nullptr;
    Animation::BTIKNode* runBackhandCatchIK = nullptr;
    Animation::BTLinearBlendNode* catchRightBlend = nullptr;
    Animation::BTFSMNode* relaxedIdleStates = nullptr;
    Animation::BTFSMNode* relaxedIdle = nullptr;
};

// The umpire's part: the call ids it picks strikeouts from and its call and idle nodes.
class UmpireStateMachineData : public StateMachineData {
public:
    Plinth::PResult bind(Animation::SkeletalBlendTree& tree, Plinth::PCluster& cluster,
                         Plinth::PAnimation::PAnimationSet* set, Plinth::PRendering::PMeshInstance* skeleton) override;

    // Ids, not nodes: the four strikeout calls.
    static constexpr std::array<int32_t, 4> strikeoutCalls{AnimationId::kUmpireStrikeout1, AnimationId::kUmpireStrikeout2,
                                                           AnimationId::kUmpireStrikeout3, AnimationId::kUmpireStrikeout4};
    Animation::BTFSMNode* calls = nullptr;
    // The idle families looking, standing, stretching: their looping idle choices and machines.
    std::array<Animation::BTRandNode*, 3> idleChoices{};
    std::array<Animation::BTFSMNode*, 3> idleFamilies{};
    Animation::BTFSMNode* idles = nullptr;
};

} // namespace Vornak::dov
