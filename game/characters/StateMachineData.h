#pragma once
// A character's cache of its blend tree's nodes, resolved once by id after the tree is built and
// bound, so that states never search the tree; with the two mask instances it applies and the
// counts of their users, and the requests that keep those counts. The common part serves players
// and umpires; each derived record adds its own part. The nodes belong to the tree's cluster.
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
    // Both masks off at once and no users (a character leaving play).
    void resetMasks();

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

protected:
    // Resolves one id into a field of its node class; a missing node or one of another class
    // leaves the field null.
    template <class Node>
    void resolve(Node*& field, int32_t id) const;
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
    Animation::BTFSMNode* stanceStates = nullptr;            // 4017
    Animation::BTFSMNode* fielderIdle = nullptr;             // 4018
    Animation::BTFSMNode* cutoffMan = nullptr;               // 4019
    Animation::BTFSMNode* waveOff = nullptr;                 // 4124
    Animation::BTMixNode* layTag = nullptr;                  // 4082
    Animation::BTLinearBlendNode* layTagBlend = nullptr;     // 4081
    Animation::BTMixNode* reachTag = nullptr;                // 4126
    Animation::BTLinearBlendNode* reachTagBlend = nullptr;   // 4125
    Animation::BTFSMNode* pitcher = nullptr;                 // 4036
    Animation::BTRandNode* setReadyIdle = nullptr;           // 4029
    Animation::BTFSMNode* pitcherIdles = nullptr;            // 4020
    Animation::BTFSMNode* pitches = nullptr;                 // 4021
    Animation::BTFSMNode* pitchVariants = nullptr;           // 4022
    Animation::BTMixNode* pitchMix = nullptr;                // 4024
    Animation::BTLinearBlendNode* pitchArmAngle = nullptr;   // 4023
    Animation::BTFSMNode* signIdles = nullptr;               // 4025
    Animation::BTFSMNode* signAnswers = nullptr;             // 4026
    Animation::BTFSMNode* comeSet = nullptr;                 // 4028
    Animation::BTFSMNode* setIdles = nullptr;                // 4031
    Animation::BTRandNode* setReadyLooks = nullptr;          // 4030
    Animation::BTFSMNode* setPitchVariants = nullptr;        // 4033
    Animation::BTLinearBlendNode* setArmAngle = nullptr;     // 4034
    Animation::BTMixNode* dartThrow = nullptr;               // 4046
    Animation::BTLinearBlendNode* dartThrowBlend = nullptr;  // 4045
    Animation::BTMixNode* underhandToss = nullptr;           // 4038
    Animation::BTLinearBlendNode* underhandTossBlend = nullptr; // 4037
    Animation::BTMixNode* noPivotThrow = nullptr;            // 4043
    Animation::BTLinearBlendNode* noPivotThrowBlend = nullptr; // 4042
    Animation::BTMixNode* pivotThrow = nullptr;              // 4040
    Animation::BTLinearBlendNode* pivotThrowBlend = nullptr; // 4039
    Animation::BTMixNode* fadeAwayThrow = nullptr;           // 4047
    Animation::BTMixNode* casualThrow = nullptr;             // 4044
    Animation::BTMixNode* crowHopThrow = nullptr;            // 4041
    Animation::BTRandNode* catcherCrouchIdle = nullptr;      // 4048
    Animation::BTRandNode* catcherSignalsIdle = nullptr;     // 4051
    Animation::BTFSMNode* catcher = nullptr;                 // 4058
    Animation::BTFSMNode* catcherCrouchIdles = nullptr;      // 4050
    Animation::BTFSMNode* catcherSignals = nullptr;          // 4053
    Animation::BTLinearBlendNode* catcherBlockBlend = nullptr; // 4054
    Animation::BTIKNode* catcherCatchIK = nullptr;           // 4056
    Animation::BTFSMNode* batter = nullptr;                  // 4096
    Animation::BTFSMNode* enterBox = nullptr;                // 4084
    Animation::BTMixNode* batterIdle = nullptr;              // 4088
    Animation::BTFSMNode* batterIdleFingers = nullptr;       // 4085
    Animation::BTFSMNode* batterIdleArm = nullptr;           // 4086
    Animation::BTFSMNode* batterIdleBody = nullptr;          // 4087
    // The swing's and the four bunt mixes' IK nodes: 4090, 4097, 4099, 4101, 4103.
    std::array<Animation::BTIKNode*, 5> ikNodes{};
    Animation::BTAnimationNode* batterLoad = nullptr;        // 3332
    Animation::BTAnimationNode* swing = nullptr;             // 3334
    Animation::BTFSMNode* swingStates = nullptr;             // 4089
    Animation::BTFSMNode* bunt = nullptr;                    // 4105
    Animation::BTAnimationNode* buntEnter = nullptr;         // 3379
    Animation::BTFSMNode* hitBatter = nullptr;               // 4083
    Animation::BTFSMNode* batterWalked = nullptr;            // 4092
    Animation::BTFSMNode* strikeoutLooking = nullptr;        // 4094
    Animation::BTFSMNode* strikeoutSwinging = nullptr;       // 4093
    Animation::BTFSMNode* stepOut = nullptr;                 // 4095
    Animation::BTFSMNode* runner = nullptr;                  // 4106
    Animation::BTFSMNode* bench = nullptr;                   // 4116
    Animation::BTFSMNode* benchRailing = nullptr;            // 4111
    Animation::BTFSMNode* benchSeated = nullptr;             // 4115
    Animation::BTFSMNode* reactions = nullptr;               // 4119
    Animation::BTFSMNode* homeRun = nullptr;                 // 4120
    Animation::BTFSMNode* preGame = nullptr;                 // 4121
    Animation::BTFSMNode* postGame = nullptr;                // 4122
    Animation::BTFSMNode* upperBodyActions = nullptr;        // 4137
    Animation::BTIKNode* standingCatchIK = nullptr;          // 4059
    Animation::BTIKNode* catchBaseIK = nullptr;              // 4061
    Animation::BTIKNode* lineDriveUpIK = nullptr;            // 4063
    Animation::BTIKNode* lineDriveLeftIK = nullptr;          // 4064
    Animation::BTIKNode* lineDriveRightIK = nullptr;         // 4065
    Animation::BTIKNode* slideCatchLeftIK = nullptr;         // 4073
    Animation::BTIKNode* slideCatchRightIK = nullptr;        // 4075
    Animation::BTIKNode* wallCatchLeftIK = nullptr;          // 4077
    Animation::BTIKNode* wallCatchRightIK = nullptr;         // 4079
    Animation::BTFSMNode* diveCatch = nullptr;               // 4072
    Animation::BTLinearBlendNode* diveLowBlend = nullptr;    // 4069
    Animation::BTLinearBlendNode* diveHighBlend = nullptr;   // 4070
    Animation::BTLinearBlendNode* diveBlend = nullptr;       // 4071
    Animation::BTIKNode* runningCatchIK = nullptr;           // 4127
    Animation::BTIKNode* runUnderhandCatchIK = nullptr;      // 4129
    Animation::BTIKNode* runForehandCatchIK = nullptr;       // 4131
    Animation::BTIKNode* runBackhandCatchIK = nullptr;       // 4133
    Animation::BTLinearBlendNode* catchRightBlend = nullptr; // 4135
    Animation::BTFSMNode* relaxedIdleStates = nullptr;       // 4141
    Animation::BTFSMNode* relaxedIdle = nullptr;             // 4138
};

// The umpire's part: the call ids it picks strikeouts from and its call and idle nodes.
class UmpireStateMachineData : public StateMachineData {
public:
    Plinth::PResult bind(Animation::SkeletalBlendTree& tree, Plinth::PCluster& cluster,
                         Plinth::PAnimation::PAnimationSet* set, Plinth::PRendering::PMeshInstance* skeleton) override;

    // Ids, not nodes: the four strikeout calls.
    static constexpr std::array<int32_t, 4> strikeoutCalls{AnimationId::kUmpireStrikeout1, AnimationId::kUmpireStrikeout2,
                                                           AnimationId::kUmpireStrikeout3, AnimationId::kUmpireStrikeout4};
    Animation::BTFSMNode* calls = nullptr;                   // 6001
    // The idle families looking, standing, stretching: their looping idle choices and machines.
    std::array<Animation::BTRandNode*, 3> idleChoices{};
    std::array<Animation::BTFSMNode*, 3> idleFamilies{};
    Animation::BTFSMNode* idles = nullptr;                   // 6014
};

} // namespace Vornak::dov
