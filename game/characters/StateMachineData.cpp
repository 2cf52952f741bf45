#include "game/characters/StateMachineData.h"

#include "engine/core/reflection/PClassDescriptor.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLocomotionBlendNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/PlayerBlendMasks.h"

namespace Vornak::dov {

using namespace AnimationId;

namespace {

constexpr float kPelvisMaskFadeOut_s = 0.2f;

// Ramps a mask's strength to `weight` at once, stopping any fade under way.
void setMaskWeightNow(Animation::TargetMaskInstance& mask, float weight)
{
    mask.mMaskWeight = weight;
    if (mask.mTimedFloatParam)
        mask.mTimedFloatParam->mEnabled = false;
}

Plinth::PResult firstFailure(Plinth::PResult a, Plinth::PResult b) { return a != Plinth::PE_OK ? a : b; }

// The instance over the mask, unless it is bound already or the mask could not be had.
Plinth::PResult initialiseMask(Animation::TargetMaskInstance& instance, Animation::TargetMask* mask,
                               Plinth::PCluster& cluster)
{
    if (!mask)
        return Plinth::PE_OUT_OF_MEMORY;
    if (instance.mTargetMask == mask)
        return Plinth::PE_OK;
    return instance.initialize(mask, &cluster);
}

} // namespace

template <class Node>
void StateMachineData::resolve(Node*& field, int32_t id) const
{
    Animation::BTNode* node = tree ? tree->findNode(id) : nullptr;
    const bool fits = node && node->getClassDescriptor()->isTypeOf(Plinth::getClassDescriptorFor<Node>());
    field = fits ? static_cast<Node*>(node) : nullptr;
}

Plinth::PResult StateMachineData::bind(Animation::SkeletalBlendTree& boundTree, Plinth::PCluster& cluster,
                                       Plinth::PAnimation::PAnimationSet* set,
                                       Plinth::PRendering::PMeshInstance* skeleton)
{
    tree = &boundTree;
    Animation::TargetMask* upperBody = makeUpperBodyBlendMask(cluster, set, skeleton);
    Animation::TargetMask* pelvis = makePelvisBlendMask(cluster, set, skeleton);
    const Plinth::PResult masks =
        firstFailure(initialiseMask(upperBodyMask, upperBody, cluster), initialiseMask(pelvisMask, pelvis, cluster));

    resolve(locomotionMask, kLocomotionMask);
    resolve(locomotionBlend, kLocomotionBlend);
    resolve(movement, kMovement);
    resolve(movementStates, kMovementStates);
    resolve(standStates, kStandStates);
    resolve(tradingCards, kTradingCards);
    resolve(lookAt, kLookAt);
    constexpr int32_t kMixIds[] = {kWalkMix, kJogMix, kRunMix, kIdleReadyMix};
    for (size_t i = 0; i < movementMixes.size(); ++i)
        resolve(movementMixes[i], kMixIds[i]);
    for (HandTarget target : {HandTarget::Ball, HandTarget::Bat, HandTarget::Glove})
        setHandTarget(target, false);
    resolve(topStates, kTopStates);
    resolve(topMask, kTopMask);
    upperBodyMaskUsers = 0;
    pelvisMaskUsers = 0;
    return masks;
}

void StateMachineData::setHandTarget(HandTarget target, bool drive)
{
    for (Animation::BTMixNode* mix : movementMixes) {
        if (mix)
            mix->setSubtreeActive(drive, static_cast<uint32_t>(target));
    }
}

void StateMachineData::setMirrored(bool mirrored)
{
    if (tree && topStates)
        tree->mirror(topStates, mirrored);
}

void StateMachineData::acquireUpperBodyMask(float fade_s)
{
    if (++upperBodyMaskUsers == 1 && locomotionMask)
        locomotionMask->fadeIn(&upperBodyMask, fade_s);
}

void StateMachineData::releaseUpperBodyMask(float fade_s)
{
    if (upperBodyMaskUsers == 0)
        return;
    if (--upperBodyMaskUsers == 0 && locomotionMask)
        locomotionMask->fadeOut(fade_s);
}

void StateMachineData::acquirePelvisMask()
{
    if (++pelvisMaskUsers == 1 && topMask)
        topMask->fadeIn(&pelvisMask, 0.0f);
}

void StateMachineData::releasePelvisMask()
{
    if (pelvisMaskUsers == 0)
        return;
    if (--pelvisMaskUsers == 0 && topMask)
        topMask->fadeOut(kPelvisMaskFadeOut_s);
}

void StateMachineData::resetMasks()
{
    setMaskWeightNow(upperBodyMask, 0.0f);
    setMaskWeightNow(pelvisMask, 0.0f);
    upperBodyMaskUsers = 0;
    pelvisMaskUsers = 0;
}

Plinth::PResult PlayerStateMachineData::bind(Animation::SkeletalBlendTree& boundTree, Plinth::PCluster& cluster,
                                             Plinth::PAnimation::PAnimationSet* set,
                                             Plinth::PRendering::PMeshInstance* skeleton)
{
    const Plinth::PResult result = StateMachineData::bind(boundTree, cluster, set, skeleton);
    constexpr int32_t kStanceIdleIds[] = {kAthleticIdle, kStandingIdle, kRelaxedIdle, kLockedIdle};
    constexpr int32_t kStanceIds[] = {kAthleticStance, kStandingStance, kRelaxedStance, kLockedStance};
    for (size_t i = 0; i < stanceIdles.size(); ++i)
        resolve(stanceIdles[i], kStanceIdleIds[i]);
    for (size_t i = 0; i < stances.size(); ++i)
        resolve(stances[i], kStanceIds[i]);
    resolve(stanceStates, kStances);
    resolve(fielderIdle, kFielderIdle);
    resolve(cutoffMan, kCutoffMan);
    resolve(waveOff, kWaveOff);
    resolve(layTag, kLayTag);
    resolve(layTagBlend, kLayTagBlend);
    resolve(reachTag, kReachTag);
    resolve(reachTagBlend, kReachTagBlend);
    resolve(pitcher, kPitcher);
    resolve(setReadyIdle, kSetReadyIdle);
    resolve(pitcherIdles, kPitcherIdles);
    resolve(pitches, kPitches);
    resolve(pitchVariants, kPitchVariants);
    resolve(pitchMix, kPitchMix);
    resolve(pitchArmAngle, kPitchArmAngle);
    resolve(signIdles, kSignIdles);
    resolve(signAnswers, kSignAnswers);
    resolve(comeSet, kComeSet);
    resolve(setIdles, kSetIdles);
    resolve(setReadyLooks, kSetReadyLooks);
    resolve(setPitchVariants, kSetPitchVariants);
    resolve(setArmAngle, kSetArmAngle);
    resolve(dartThrow, kDartThrow);
    resolve(dartThrowBlend, kDartThrowBlend);
    resolve(underhandToss, kUnderhandToss);
    resolve(underhandTossBlend, kUnderhandTossBlend);
    resolve(noPivotThrow, kNoPivotThrow);
    resolve(noPivotThrowBlend, kNoPivotThrowBlend);
    resolve(pivotThrow, kPivotThrow);
    resolve(pivotThrowBlend, kPivotThrowBlend);
    resolve(fadeAwayThrow, kFadeAwayThrow);
    resolve(casualThrow, kCasualThrow);
    resolve(crowHopThrow, kCrowHopThrow);
    resolve(catcherCrouchIdle, kCatcherCrouchIdle);
    resolve(catcherSignalsIdle, kCatcherSignalsIdle);
    resolve(catcher, kCatcher);
    resolve(catcherCrouchIdles, kCatcherCrouchIdles);
    resolve(catcherSignals, kCatcherSignals);
    resolve(catcherBlockBlend, kCatcherBlockBlend);
    resolve(catcherCatchIK, kCatcherCatchIK);
    resolve(batter, kBatter);
    resolve(enterBox, kEnterBox);
    resolve(batterIdle, kBatterIdle);
    resolve(batterIdleFingers, kBatterIdleFingers);
    resolve(batterIdleArm, kBatterIdleArm);
    resolve(batterIdleBody, kBatterIdleBody);
    constexpr int32_t kIKIds[] = {kSwingIK, kBuntEnterIK, kBuntContactIK, kBuntMissIK, kBuntTakeIK};
    for (size_t i = 0; i < ikNodes.size(); ++i)
        resolve(ikNodes[i], kIKIds[i]);
    resolve(batterLoad, kBatterLoad);
    resolve(swing, kSwing);
    resolve(swingStates, kSwingStates);
    resolve(bunt, kBunt);
    resolve(buntEnter, kBuntEnter);
    resolve(hitBatter, kHitBatter);
    resolve(batterWalked, kBatterWalked);
    resolve(strikeoutLooking, kStrikeoutLooking);
    resolve(strikeoutSwinging, kStrikeoutSwinging);
    resolve(stepOut, kStepOut);
    resolve(runner, kRunner);
    resolve(bench, kBench);
    resolve(benchRailing, kBenchRailing);
    resolve(benchSeated, kBenchSeated);
    resolve(reactions, kReactions);
    resolve(homeRun, kHomeRun);
    resolve(preGame, kPreGame);
    resolve(postGame, kPostGame);
    resolve(upperBodyActions, kUpperBodyActions);
    resolve(standingCatchIK, kStandingCatchIK);
    resolve(catchBaseIK, kCatchBaseIK);
    resolve(lineDriveUpIK, kLineDriveUpIK);
    resolve(lineDriveLeftIK, kLineDriveLeftIK);
    resolve(lineDriveRightIK, kLineDriveRightIK);
    resolve(slideCatchLeftIK, kSlideCatchLeftIK);
    resolve(slideCatchRightIK, kSlideCatchRightIK);
    resolve(wallCatchLeftIK, kWallCatchLeftIK);
    resolve(wallCatchRightIK, kWallCatchRightIK);
    resolve(diveCatch, kDiveCatch);
    resolve(diveLowBlend, kDiveLowBlend);
    resolve(diveHighBlend, kDiveHighBlend);
    resolve(diveBlend, kDiveBlend);
    resolve(runningCatchIK, kRunningCatchIK);
    resolve(runUnderhandCatchIK, kRunUnderhandCatchIK);
    resolve(runForehandCatchIK, kRunForehandCatchIK);
    resolve(runBackhandCatchIK, kRunBackhandCatchIK);
    resolve(catchRightBlend, kCatchRightBlend);
    resolve(relaxedIdleStates, kRelaxedIdleStates);
    resolve(relaxedIdle, kRelaxedIdleTop);
    return result;
}

void PlayerStateMachineData::playUpperBodyAction(int32_t actionId, float blend_s)
{
    acquireUpperBodyMask(blend_s);
    if (upperBodyActions)
        upperBodyActions->setStateByIdWithParam(actionId, blend_s);
}

Plinth::PResult UmpireStateMachineData::bind(Animation::SkeletalBlendTree& boundTree, Plinth::PCluster& cluster,
                                             Plinth::PAnimation::PAnimationSet* set,
                                             Plinth::PRendering::PMeshInstance* skeleton)
{
    const Plinth::PResult result = StateMachineData::bind(boundTree, cluster, set, skeleton);
    resolve(calls, kUmpireCalls);
    constexpr int32_t kChoiceIds[] = {kUmpireLookingIdle, kUmpireStandingIdle, kUmpireStretchIdle};
    constexpr int32_t kFamilyIds[] = {kUmpireLooking, kUmpireStanding, kUmpireStretching};
    for (size_t i = 0; i < idleChoices.size(); ++i)
        resolve(idleChoices[i], kChoiceIds[i]);
    for (size_t i = 0; i < idleFamilies.size(); ++i)
        resolve(idleFamilies[i], kFamilyIds[i]);
    resolve(idles, kUmpireIdles);
    return result;
}

} // namespace Vornak::dov
