/*
 * Binds a character's record to its blend tree and then steers the tree through that record.
 * Binding stores the tree, obtains the two shared masks and fills the node pointers from
 * compile-time tables that pair an id with a store function; the player and umpire records run the
 * common bind first and then apply a table of their own. Afterwards the mask methods count users,
 * so that the first one fades a mask in and the last one fades it out. A node the tree lacks stays
 * null, and the methods test for that before using it.
 */
#include "game/characters/StateMachineData.h"

#include <type_traits>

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
    // The masks are shared by name, so binding again usually brings the same pointer. The instance
    // then keeps its present weight and fade; resetMasks is what zeroes the weight.
    if (instance.mTargetMask == mask)
        return Plinth::PE_OK;
    return instance.initialize(mask, &cluster);
}

// One row of a record's node table: the id a node is found by and the store into its field.
template <class Data>
struct NodeField {
    int32_t id;
    void (*store)(Data& data, Animation::BTNode* node);
};

// The record class a member pointer points into.
template <class Data, class Field>
Data ownerOf(Field Data::*);
// ownerOf needs no body, because decltype uses only its return type: for
// &StateMachineData::topMask it gives StateMachineData.
template <auto Member>
using OwnerOf = decltype(ownerOf(Member));

// The node pointer `Member` names, or element `Index` of the array it names.
template <auto Member, size_t Index>
auto& slotOf(OwnerOf<Member>& data)
{
    // The kind of field is settled at compile time, so just one return remains and auto& has a
    // single type to deduce. For movementMixes with index 2 this is the third element, and
    // std::get refuses an index beyond the array when compiling.
    auto& field = data.*Member;
    if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(field)>>) {
        static_assert(Index == 0, "a single node takes no index");
        return field;
    } else {
        return std::get<Index>(field);
    }
}

// A missing node, or one of another class than the field's, leaves the field null.
template <auto Member, size_t Index>
void storeNode(OwnerOf<Member>& data, Animation::BTNode* node)
{
    auto& slot = slotOf<Member, Index>(data);
    using Node = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
    // The static_cast below checks nothing at run time, so the class must be tested first. The
    // wanted class is read off the field's own pointer type, which keeps a table row from naming a
    // wrong one.
    const bool fits = node && node->getClassDescriptor()->isTypeOf(Plinth::getClassDescriptorFor<Node>());
    slot = fits ? static_cast<Node*>(node) : nullptr;
}

// The row of `Member` (element `Index` of an array member), found by `id`.
template <auto Member, size_t Index = 0>
constexpr NodeField<OwnerOf<Member>> field(int32_t id)
{
    // Member and index are template arguments, so the store is a plain function pointer with
    // nothing captured, and the tables can be constexpr.
    return {id, &storeNode<Member, Index>};
}

// Every field of the table from the record's tree; all null without one.
template <class Data, size_t N>
void resolveNodes(Data& data, const NodeField<Data> (&table)[N])
{
    // Rows are written even when the tree or the node is missing, so binding to another tree
    // leaves no pointer into the earlier one.
    for (const NodeField<Data>& row : table)
        row.store(data, data.tree ? data.tree->findNode(row.id) : nullptr);
}

using Common = StateMachineData;
using Player = PlayerStateMachineData;
using Umpire = UmpireStateMachineData;

// Each record's nodes, one row per node pointer.
constexpr NodeField<Common> kCommonNodes[] = {
    field<&Common::locomotionMask>(kLocomotionMask),
    field<&Common::locomotionBlend>(kLocomotionBlend),
    field<&Common::movement>(kMovement),
    field<&Common::movementStates>(kMovementStates),
    field<&Common::standStates>(kStandStates),
    field<&Common::tradingCards>(kTradingCards),
    field<&Common::movementMixes, 0>(kWalkMix),
    field<&Common::movementMixes, 1>(kJogMix),
    field<&Common::movementMixes, 2>(kRunMix),
    field<&Common::movementMixes, 3>(kIdleReadyMix),
    field<&Common::topStates>(kTopStates),
    field<&Common::topMask>(kTopMask),
    field<&Common::lookAt>(kLookAt),
};

// The order of rows has no effect, since a row carries both its id and its field. A node pointer
// added to the record needs a row here, or bind will not set it. stanceIdles and stances share
// their indices: 2 is the relaxed stance in both.
constexpr NodeField<Player> kPlayerNodes[] = {
    // Stances and the fielders' idles and tags.
    field<&Player::stanceIdles, 0>(kAthleticIdle),
    field<&Player::stanceIdles, 1>(kStandingIdle),
    field<&Player::stanceIdles, 2>(kRelaxedIdle),
    field<&Player::stanceIdles, 3>(kLockedIdle),
    field<&Player::stances, 0>(kAthleticStance),
    field<&Player::stances, 1>(kStandingStance),
    field<&Player::stances, 2>(kRelaxedStance),
    field<&Player::stances, 3>(kLockedStance),
    field<&Player::stanceStates>(kStances),
    field<&Player::fielderIdle>(kFielderIdle),
    field<&Player::cutoffMan>(kCutoffMan),
    field<&Player::waveOff>(kWaveOff),
    field<&Player::layTag>(kLayTag),
    field<&Player::layTagBlend>(kLayTagBlend),
    field<&Player::reachTag>(kReachTag),
    field<&Player::reachTagBlend>(kReachTagBlend),
    // The pitcher.
    field<&Player::pitcher>(kPitcher),
    field<&Player::setReadyIdle>(kSetReadyIdle),
    field<&Player::pitcherIdles>(kPitcherIdles),
    field<&Player::pitches>(kPitches),
    field<&Player::pitchVariants>(kPitchVariants),
    field<&Player::pitchMix>(kPitchMix),
    field<&Player::pitchArmAngle>(kPitchArmAngle),
    field<&Player::signIdles>(kSignIdles),
    field<&Player::signAnswers>(kSignAnswers),
    field<&Player::comeSet>(kComeSet),
    field<&Player::setIdles>(kSetIdles),
    field<&Player::setReadyLooks>(kSetReadyLooks),
    field<&Player::setPitchVariants>(kSetPitchVariants),
    field<&Player::setArmAngle>(kSetArmAngle),
    // Throws.
    field<&Player::dartThrow>(kDartThrow),
    field<&Player::dartThrowBlend>(kDartThrowBlend),
    field<&Player::underhandToss>(kUnderhandToss),
    field<&Player::underhandTossBlend>(kUnderhandTossBlend),
    field<&Player::noPivotThrow>(kNoPivotThrow),
    field<&Player::noPivotThrowBlend>(kNoPivotThrowBlend),
    field<&Player::pivotThrow>(kPivotThrow),
    field<&Player::pivotThrowBlend>(kPivotThrowBlend),
    field<&Player::fadeAwayThrow>(kFadeAwayThrow),
    field<&Player::casualThrow>(kCasualThrow),
    field<&Player::crowHopThrow>(kCrowHopThrow),
    // The catcher.
    field<&Player::catcherCrouchIdle>(kCatcherCrouchIdle),
    field<&Player::catcherSignalsIdle>(kCatcherSignalsIdle),
    field<&Player::catcher>(kCatcher),
    field<&Player::catcherCrouchIdles>(kCatcherCrouchIdles),
    field<&Player::catcherSignals>(kCatcherSignals),
    field<&Player::catcherBlockBlend>(kCatcherBlockBlend),
    field<&Player::catcherCatchIK>(kCatcherCatchIK),
    // The batter.
    field<&Player::batter>(kBatter),
    field<&Player::enterBox>(kEnterBox),
    field<&Player::batterIdle>(kBatterIdle),
    field<&Player::batterIdleFingers>(kBatterIdleFingers),
    field<&Player::batterIdleArm>(kBatterIdleArm),
    field<&Player::batterIdleBody>(kBatterIdleBody),
    field<&Player::ikNodes, 0>(kSwingIK),
    field<&Player::ikNodes, 1>(kBuntEnterIK),
    field<&Player::ikNodes, 2>(kBuntContactIK),
    field<&Player::ikNodes, 3>(kBuntMissIK),
    field<&Player::ikNodes, 4>(kBuntTakeIK),
    field<&Player::batterLoad>(kBatterLoad),
    field<&Player::swing>(kSwing),
    field<&Player::swingStates>(kSwingStates),
    field<&Player::bunt>(kBunt),
    field<&Player::buntEnter>(kBuntEnter),
    field<&Player::hitBatter>(kHitBatter),
    field<&Player::batterWalked>(kBatterWalked),
    field<&Player::strikeoutLooking>(kStrikeoutLooking),
    field<&Player::strikeoutSwinging>(kStrikeoutSwinging),
    field<&Player::stepOut>(kStepOut),
    // Running, the bench, reactions and the game's two ends.
    field<&Player::runner>(kRunner),
    field<&Player::bench>(kBench),
    field<&Player::benchRailing>(kBenchRailing),
    field<&Player::benchSeated>(kBenchSeated),
    field<&Player::reactions>(kReactions),
    field<&Player::homeRun>(kHomeRun),
    field<&Player::preGame>(kPreGame),
    field<&Player::postGame>(kPostGame),
    // Upper-body actions, catches and the relaxed idle.
    field<&Player::upperBodyActions>(kUpperBodyActions),
    field<&Player::standingCatchIK>(kStandingCatchIK),
    field<&Player::catchBaseIK>(kCatchBaseIK),
    field<&Player::lineDriveUpIK>(kLineDriveUpIK),
    field<&Player::lineDriveLeftIK>(kLineDriveLeftIK),
    field<&Player::lineDriveRightIK>(kLineDriveRightIK),
    field<&Player::slideCatchLeftIK>(kSlideCatchLeftIK),
    field<&Player::slideCatchRightIK>(kSlideCatchRightIK),
    field<&Player::wallCatchLeftIK>(kWallCatchLeftIK),
    field<&Player::wallCatchRightIK>(kWallCatchRightIK),
    field<&Player::diveCatch>(kDiveCatch),
    field<&Player::diveLowBlend>(kDiveLowBlend),
    field<&Player::diveHighBlend>(kDiveHighBlend),
    field<&Player::diveBlend>(kDiveBlend),
    field<&Player::runningCatchIK>(kRunningCatchIK),
    field<&Player::runUnderhandCatchIK>(kRunUnderhandCatchIK),
    field<&Player::runForehandCatchIK>(kRunForehandCatchIK),
    field<&Player::runBackhandCatchIK>(kRunBackhandCatchIK),
    field<&Player::catchRightBlend>(kCatchRightBlend),
    field<&Player::relaxedIdleStates>(kRelaxedIdleStates),
    field<&Player::relaxedIdle>(kRelaxedIdleTop),
};

// idleChoices and idleFamilies run in parallel: 0 is looking, 1 standing and 2 stretching, so one
// index serves both arrays.
constexpr NodeField<Umpire> kUmpireNodes[] = {
    field<&Umpire::calls>(kUmpireCalls),
    field<&Umpire::idleChoices, 0>(kUmpireLookingIdle),
    field<&Umpire::idleChoices, 1>(kUmpireStandingIdle),
    field<&Umpire::idleChoices, 2>(kUmpireStretchIdle),
    field<&Umpire::idleFamilies, 0>(kUmpireLooking),
    field<&Umpire::idleFamilies, 1>(kUmpireStanding),
    field<&Umpire::idleFamilies, 2>(kUmpireStretching),
    field<&Umpire::idles>(kUmpireIdles),
};

} // namespace

// The result speaks for the masks alone. A node that is not found leaves its field null without
// making bind fail.
Plinth::PResult StateMachineData::bind(Animation::SkeletalBlendTree& boundTree, Plinth::PCluster& cluster,
                                       Plinth::PAnimation::PAnimationSet* set,
                                       Plinth::PRendering::PMeshInstance* skeleton)
{
    // Set before resolveNodes, which looks up the ids through this pointer.
    tree = &boundTree;
    Animation::TargetMask* upperBody = makeUpperBodyBlendMask(cluster, set, skeleton);
    Animation::TargetMask* pelvis = makePelvisBlendMask(cluster, set, skeleton);
    // Both arguments are evaluated before firstFailure chooses, so a failed upper-body mask does
    // not keep the pelvis mask from being initialised. If both fail, the upper-body code is
    // returned.
    const Plinth::PResult masks =
        firstFailure(initialiseMask(upperBodyMask, upperBody, cluster), initialiseMask(pelvisMask, pelvis, cluster));

    resolveNodes(*this, kCommonNodes);
    // Has to follow resolveNodes, because setHandTarget reaches the mixes through the pointers
    // just filled. All three targets start switched off.
    for (HandTarget target : {HandTarget::Ball, HandTarget::Bat, HandTarget::Glove})
        setHandTarget(target, false);
    // A count left from an earlier binding would keep the next acquire from reaching 1, and the
    // mask would not be put on the new tree's node.
    upperBodyMaskUsers = 0;
    pelvisMaskUsers = 0;
    return masks;
}

void StateMachineData::setHandTarget(HandTarget target, bool drive)
{
    for (Animation::BTMixNode* mix : movementMixes) {
        // The enum's value is the subtree number in the walk, jog, run and idle-ready mixes alike,
        // so renumbering HandTarget would switch other subtrees.
        if (mix)
            mix->setSubtreeActive(drive, static_cast<uint32_t>(target));
    }
}

void StateMachineData::setMirrored(bool mirrored)
{
    // The tree is told to mirror from the top state machine, so nothing happens until both
    // pointers are bound.
    if (tree && topStates)
        tree->mirror(topStates, mirrored);
}

void StateMachineData::acquireUpperBodyMask(float fade_s)
{
    // With two overlapping actions the count goes 1, 2, 1, 0: the fade in starts at the first 1
    // and the fade out at 0. The count rises even without a mask node, which keeps acquires and
    // releases paired.
    if (++upperBodyMaskUsers == 1 && locomotionMask)
        locomotionMask->fadeIn(&upperBodyMask, fade_s);
}

void StateMachineData::releaseUpperBodyMask(float fade_s)
{
    // Without this test a surplus release would step past zero, and the following acquire would
    // come back to 0 instead of 1 and skip its fade in.
    if (upperBodyMaskUsers == 0)
        return;
    if (--upperBodyMaskUsers == 0 && locomotionMask)
        locomotionMask->fadeOut(fade_s);
}

void StateMachineData::acquirePelvisMask()
{
    // The pelvis mask goes on with no fade, while its last release takes kPelvisMaskFadeOut_s, 0.2
    // s, to let it go.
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

void StateMachineData::dropPelvisMask(float fade_s)
{
    if (pelvisMaskUsers == 0)
        return;
    // Ends the overlay for all users at once: with three holding it, the count goes from 3 to 0
    // and one fade out starts. A release that then finds zero returns without starting a second
    // fade.
    pelvisMaskUsers = 0;
    if (topMask)
        topMask->fadeOut(fade_s);
}

void StateMachineData::resetMasks()
{
    // Writes the weights directly instead of fading through the mask nodes, so the effect is
    // immediate. The counts go to zero with them, so the next acquire counts as the first and
    // fades its mask in again.
    setMaskWeightNow(upperBodyMask, 0.0f);
    setMaskWeightNow(pelvisMask, 0.0f);
    upperBodyMaskUsers = 0;
    pelvisMaskUsers = 0;
}

// Unlike resetMasks, this leaves the user counts as they are.
void StateMachineData::releaseMaskRamps()
{
    upperBodyMask.releaseRamp();
    pelvisMask.releaseRamp();
}

Plinth::PResult PlayerStateMachineData::bind(Animation::SkeletalBlendTree& boundTree, Plinth::PCluster& cluster,
                                             Plinth::PAnimation::PAnimationSet* set,
                                             Plinth::PRendering::PMeshInstance* skeleton)
{
    // The common bind must run first, because it sets the tree the player table is resolved from.
    // The player's nodes are resolved even when the masks failed, and that failure is still
    // returned.
    const Plinth::PResult result = StateMachineData::bind(boundTree, cluster, set, skeleton);
    resolveNodes(*this, kPlayerNodes);
    return result;
}

void PlayerStateMachineData::playUpperBodyAction(int32_t actionId, float blend_s)
{
    // Each call adds one user, so each action played needs its own releaseUpperBodyMask before the
    // mask can fade out. While the mask is held already, a further action changes the state but
    // starts no new fade.
    acquireUpperBodyMask(blend_s);
    if (upperBodyActions)
        upperBodyActions->setStateByIdWithParam(actionId, blend_s);
}

Plinth::PResult UmpireStateMachineData::bind(Animation::SkeletalBlendTree& boundTree, Plinth::PCluster& cluster,
                                             Plinth::PAnimation::PAnimationSet* set,
                                             Plinth::PRendering::PMeshInstance* skeleton)
{
    // Same order as for the player: the tree is stored first, then the umpire's rows are looked up
    // in it, and the mask result is passed on.
    const Plinth::PResult result = StateMachineData::bind(boundTree, cluster, set, skeleton);
    resolveNodes(*this, kUmpireNodes);
    return result;
}

} // namespace Vornak::dov
