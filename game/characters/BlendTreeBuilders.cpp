/*
 * Builds the blend trees of players and umpires: a root mix node whose child 0 is the character's
 * states and whose child 1 is the look-at node. The joins near the root are written out as child
 * arrays, while the sub-trees below them come from two sources combined by TreeBuilder, the
 * composite table here and the animation catalogue. A builder asks for a sub-tree by its id; its
 * table row gives the node's kind, and rows and clips naming that id as parent become its
 * children, recursively. Child order matters throughout, because factories receive plain arrays
 * and the position in the array is the child's index. The nodes are made through the factory
 * passed down every call, and nothing here frees them.
 */
#include "game/characters/BlendTreeBuilders.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "base/MathConstants.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLocomotionBlendNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTNodeFactories.h"
#include "game/animation/BTRandNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/PlayerAnimationCatalogue.h"

namespace Vornak::dov {

using namespace AnimationId;
using Animation::BTNode;

namespace {

// The node types the table can ask for. Each value has its own case in TreeBuilder::build, which
// picks the factory function and any extra data that type needs.
enum class Kind : uint8_t { StateMachine, Mix, Random, LinearBlend, IK, Locomotion, Mask };

// One composite node below the joins: its parent, its place among the parent's children, its id
// and kind. The clips between them come from the catalogue; the top state machine, the movement
// layer and the upper-body actions are joined by their own builders.
struct CompositeNode {
    // Id of the parent, or 0 for the top of a sub-tree, which its builder looks up by id instead
    // of reaching it from a parent.
    int32_t mParent;
    // Position in the parent's child array. Gaps between the table's indices are left for
    // catalogue clips, so this is not a running count of the rows.
    uint32_t mIndex;
    // Need not be unique: the bench rows repeat two ids under five parents. Only ids passed to
    // findComposite have to identify one row.
    int32_t mId;
    // Must agree with the node type named by the builder of a sub-tree's top, since
    // buildFromTables casts to that type without a check.
    Kind mKind;
};

// Short names for the kinds that many rows use; Mask and Locomotion occur in one row each and are
// spelled out there.
constexpr Kind SM = Kind::StateMachine;
constexpr Kind MX = Kind::Mix;
constexpr Kind RC = Kind::Random;
constexpr Kind LB = Kind::LinearBlend;
constexpr Kind IK = Kind::IK;

// Rows of one parent may stand in any order, as mIndex places them. Two rows with the same parent
// and index would not both survive: the later one replaces the earlier. Under kCatcher the rows
// fill 3, 4, 6 and 7, so 0, 1, 2 and 5 are open to catalogue clips. A composite added at an index
// that a clip already uses hides that clip.
constexpr CompositeNode kComposites[] = {
    // Movement layer.
    {0, 0, kLocomotionMask, Kind::Mask},
    {kLocomotionMask, 0, kMovementStates, SM},
    {kMovementStates, 0, kStandStates, SM},
    {kMovementStates, 1, kLocomotionBlend, Kind::Locomotion},
    {kStandStates, 0, kIdleReadyMix, MX},
    {kLocomotionBlend, 0, kWalkMix, MX},
    {kLocomotionBlend, 1, kJogMix, MX},
    {kLocomotionBlend, 2, kRunMix, MX},
    // Upper-body actions.
    {0, 0, kWaveOff, SM},
    {0, 0, kReachTag, MX},
    {kReachTag, 1, kReachTagBlend, LB},
    {0, 0, kRunningCatch, MX},
    {kRunningCatch, 1, kRunningCatchIK, IK},
    {0, 0, kRunUnderhandCatch, MX},
    {kRunUnderhandCatch, 1, kRunUnderhandCatchIK, IK},
    {0, 0, kRunForehandCatch, MX},
    {kRunForehandCatch, 1, kRunForehandCatchIK, IK},
    {0, 0, kRunBackhandCatch, MX},
    {kRunBackhandCatch, 1, kRunBackhandCatchIK, IK},
    {0, 0, kCatchRight, MX},
    {kCatchRight, 1, kCatchRightBlend, LB},
    {0, 0, kUnderhandToss, MX},
    {kUnderhandToss, 1, kUnderhandTossBlend, LB},
    {0, 0, kDartThrow, MX},
    {kDartThrow, 1, kDartThrowBlend, LB},
    // Fielder idles and stances.
    {0, 0, kFielderIdle, SM},
    {kFielderIdle, 2, kStances, SM},
    {kStances, 0, kAthleticStance, SM},
    {kStances, 1, kStandingStance, SM},
    {kStances, 2, kRelaxedStance, SM},
    {kStances, 3, kLockedStance, SM},
    {kAthleticStance, 0, kAthleticIdle, RC},
    {kAthleticStance, 1, kAthleticFidgets, RC},
    {kAthleticStance, 2, kAthleticToReady, RC},
    {kStandingStance, 0, kStandingIdle, RC},
    {kStandingStance, 1, kStandingFidgets, RC},
    {kStandingStance, 2, kStandingToReady, RC},
    {kRelaxedStance, 0, kRelaxedIdle, RC},
    {kRelaxedStance, 1, kRelaxedFidgets, RC},
    {kRelaxedStance, 2, kRelaxedToReady, RC},
    {kLockedStance, 0, kLockedIdle, RC},
    {kLockedStance, 1, kLockedFidgets, RC},
    {kLockedStance, 2, kLockedToReady, RC},
    {0, 0, kCutoffMan, SM},
    // Pitcher.
    {0, 0, kPitcher, SM},
    {kPitcher, 0, kPitcherIdles, SM},
    {kPitcher, 1, kPitchMix, MX},
    {kPitcher, 2, kSigns, MX},
    {kPitcher, 3, kComeSet, SM},
    {kPitcher, 4, kSetIdles, SM},
    {kPitcher, 5, kSetPitchMix, MX},
    {kPitchMix, 0, kPitches, SM},
    {kPitchMix, 1, kPitchVariants, SM},
    {kPitchMix, 2, kPitchArmAngle, LB},
    {kSigns, 0, kSignIdles, SM},
    {kSigns, 1, kSignAnswers, SM},
    {kSetIdles, 0, kSetReadyIdle, RC},
    {kSetIdles, 1, kSetReadyLooks, RC},
    {kSetPitchMix, 1, kSetPitchVariants, SM},
    {kSetPitchMix, 2, kSetArmAngle, LB},
    // Throws from a stand.
    {0, 0, kPivotThrow, MX},
    {kPivotThrow, 1, kPivotThrowBlend, LB},
    {0, 0, kCrowHopThrow, MX},
    {0, 0, kNoPivotThrow, MX},
    {kNoPivotThrow, 1, kNoPivotThrowBlend, LB},
    {0, 0, kCasualThrow, MX},
    {0, 0, kFadeAwayThrow, MX},
    // Catcher.
    {0, 0, kCatcher, SM},
    {kCatcher, 3, kCatcherCrouchIdles, SM},
    {kCatcher, 4, kCatcherSignals, SM},
    {kCatcher, 6, kCatcherBlock, MX},
    {kCatcher, 7, kCatcherCatch, MX},
    {kCatcherCrouchIdles, 0, kCatcherCrouchIdle, RC},
    {kCatcherCrouchIdles, 1, kCatcherCrouchFidgets, RC},
    {kCatcherSignals, 0, kCatcherSignalsIdle, RC},
    {kCatcherSignals, 1, kCatcherSignalsFidgets, RC},
    {kCatcherBlock, 1, kCatcherBlockBlend, LB},
    {kCatcherCatch, 1, kCatcherCatchIK, IK},
    // Whole-body catches and the tag.
    {0, 0, kStandingCatch, MX},
    {kStandingCatch, 1, kStandingCatchIK, IK},
    {0, 0, kCatchBase, MX},
    {kCatchBase, 1, kCatchBaseIK, IK},
    {0, 0, kLineDriveUp, MX},
    {kLineDriveUp, 0, kLineDriveUpIK, IK},
    {0, 0, kLineDriveLeft, MX},
    {kLineDriveLeft, 0, kLineDriveLeftIK, IK},
    {0, 0, kLineDriveRight, MX},
    {kLineDriveRight, 0, kLineDriveRightIK, IK},
    {0, 0, kDiveCatch, SM},
    {kDiveCatch, 0, kDiveBlend, LB},
    {kDiveBlend, 0, kDiveLowBlend, LB},
    {kDiveBlend, 1, kDiveHighBlend, LB},
    {0, 0, kSlideCatchLeft, MX},
    {kSlideCatchLeft, 1, kSlideCatchLeftIK, IK},
    {0, 0, kSlideCatchRight, MX},
    {kSlideCatchRight, 1, kSlideCatchRightIK, IK},
    {0, 0, kWallCatchLeft, MX},
    {kWallCatchLeft, 1, kWallCatchLeftIK, IK},
    {0, 0, kWallCatchRight, MX},
    {kWallCatchRight, 1, kWallCatchRightIK, IK},
    {0, 0, kLayTag, MX},
    {kLayTag, 1, kLayTagBlend, LB},
    // Batter, hit batter, bunt and runner.
    {0, 0, kHitBatter, SM},
    {0, 0, kBatter, SM},
    {kBatter, 0, kEnterBox, SM},
    {kBatter, 1, kBatterIdle, MX},
    {kBatter, 4, kSwingMix, MX},
    {kBatter, 6, kBatterWalked, SM},
    {kBatter, 7, kStrikeoutSwinging, SM},
    {kBatter, 8, kStrikeoutLooking, SM},
    {kBatter, 9, kStepOut, SM},
    {kBatterIdle, 1, kBatterIdleFingers, SM},
    {kBatterIdle, 2, kBatterIdleArm, SM},
    {kBatterIdle, 3, kBatterIdleBody, SM},
    {kSwingMix, 0, kSwingStates, SM},
    {kSwingMix, 1, kSwingIK, IK},
    {0, 0, kBunt, SM},
    {kBunt, 0, kBuntEnterMix, MX},
    {kBunt, 1, kBuntContactMix, MX},
    {kBunt, 2, kBuntMissMix, MX},
    {kBunt, 3, kBuntTakeMix, MX},
    {kBuntEnterMix, 1, kBuntEnterIK, IK},
    {kBuntContactMix, 1, kBuntContactIK, IK},
    {kBuntMissMix, 1, kBuntMissIK, IK},
    {kBuntTakeMix, 1, kBuntTakeIK, IK},
    {0, 0, kRunner, SM},
    // Bench: every group reuses the ids of its idle and cheer choices.
    {0, 0, kBench, SM},
    {kBench, 0, kBenchRailing, SM},
    {kBench, 1, kBenchSeated, SM},
    {kBenchRailing, 0, kBenchRailing1, SM},
    {kBenchRailing, 1, kBenchRailing2, SM},
    {kBenchSeated, 0, kBenchSeated1, SM},
    {kBenchSeated, 1, kBenchSeated2, SM},
    {kBenchSeated, 2, kBenchSeated3, SM},
    {kBenchRailing1, 0, kBenchGroupIdle, RC},
    {kBenchRailing1, 1, kBenchGroupCheer, RC},
    {kBenchRailing2, 0, kBenchGroupIdle, RC},
    {kBenchRailing2, 1, kBenchGroupCheer, RC},
    {kBenchSeated1, 0, kBenchGroupIdle, RC},
    {kBenchSeated1, 1, kBenchGroupCheer, RC},
    {kBenchSeated2, 0, kBenchGroupIdle, RC},
    {kBenchSeated2, 1, kBenchGroupCheer, RC},
    {kBenchSeated3, 0, kBenchGroupIdle, RC},
    {kBenchSeated3, 1, kBenchGroupCheer, RC},
    // Reactions and ceremonies.
    {0, 0, kReactions, SM},
    {kReactions, 0, kReactionFail, RC},
    {kReactions, 1, kReactionSuccess, RC},
    {0, 0, kHomeRun, SM},
    {0, 0, kPreGame, SM},
    {0, 0, kPostGame, SM},
    {0, 0, kWalkCycles, SM},
    {0, 0, kTradingCards, SM},
    {0, 0, kRelaxedIdleTop, SM},
    {kRelaxedIdleTop, 0, kRelaxedIdleStates, SM},
    {kRelaxedIdleStates, 0, kRelaxedIdleChoice, RC},
    {kRelaxedIdleStates, 1, kRelaxedFidgetChoice, RC},
    // Umpire calls and idles.
    {0, 0, kUmpireCalls, SM},
    {0, 0, kUmpireIdles, SM},
    {kUmpireIdles, 0, kUmpireLooking, SM},
    {kUmpireIdles, 1, kUmpireStanding, SM},
    {kUmpireIdles, 2, kUmpireStretching, SM},
    {kUmpireLooking, 0, kUmpireLookingIdle, RC},
    {kUmpireLooking, 1, kUmpireLookingFidgets, RC},
    {kUmpireLooking, 2, kUmpireLookingToWatch, RC},
    {kUmpireStanding, 0, kUmpireStandingIdle, RC},
    {kUmpireStanding, 1, kUmpireStandingFidgets, RC},
    {kUmpireStanding, 2, kUmpireStandingToWatch, RC},
    {kUmpireStretching, 0, kUmpireStretchIdle, RC},
    {kUmpireStretching, 1, kUmpireStretchFidgets, RC},
    {kUmpireStretching, 2, kUmpireStretchToWatch, RC},
};

// The authored cycles of the locomotion mixes: centimetres covered over frames at 30 per second.
struct LocomotionCycle {
    float mFrames;
    float mDistance_cm;
};
// In the order of the locomotion blend's children: walk, jog, run. 130 cm in 30 frames (1 s) is
// 1.3 m/s, 200 cm in 25 frames (0.833 s) is 2.4 m/s, and 375 cm in 15 frames (0.5 s) is 7.5 m/s.
// Changing a clip's stride or length without its row here makes the blend work from a speed the
// clip does not have.
constexpr LocomotionCycle kLocomotionCycles[] = {{30.0f, 130.0f}, {25.0f, 200.0f}, {15.0f, 375.0f}};

// The one random choice built with force-finish times.
constexpr float kRelaxedIdleForceFinish_s[] = {2.0f, 3.0f};

// The look-at node's bones and turn limits (degrees per second as radians, and the head's reach).
constexpr const char* kLookHeadBone = "Male1_Head";
constexpr const char* kLookPelvisBone = "Male1_Pelvis";
// 2500 degrees per second is about 43.6 radians per second; the gaze speed below, 550 degrees, is
// about 9.6.
constexpr float kLookHeadTurnSpeed = 2500.0f * MathConstants<float>::pi / 180.0f;
constexpr float kLookGazeTurnSpeed = 550.0f * MathConstants<float>::pi / 180.0f;
// A quarter of pi, that is 45 degrees, already in radians unlike the two speeds above, which are
// converted.
constexpr float kLookMaxHeadAngle = MathConstants<float>::quarterPi;

// Finds the first row with the id, or null. It serves only the top of a sub-tree; nodes further
// down are built from their own rows, so the repeated bench ids do not pass through here.
const CompositeNode* findComposite(int32_t id)
{
    for (const CompositeNode& node : kComposites) {
        if (node.mId == id)
            return &node;
    }
    return nullptr;
}

// The events of a clip, in the catalogue's order.
std::vector<Animation::ClipEventSpec> eventsOf(std::string_view clip)
{
    // Events are matched by clip name alone, over all catalogues. A clip used under several
    // parents therefore gets the same events at each place, and events listed for it in two
    // catalogues are all added.
    std::vector<Animation::ClipEventSpec> events;
    for (const ClipCatalogue* catalogue : allCatalogues()) {
        for (const CatalogueEvent& event : catalogue->events) {
            if (event.clip == clip)
                events.push_back({event.time_s, event.tag, 0});
        }
    }
    return events;
}

// The numbered one-shot clips of a run (pose sets, trading cards), appended in number order.
void appendRunClips(ClusterObjectFactory& factory, const CatalogueClipRun* run, std::vector<BTNode*>& nodes)
{
    // Run clips are numbered from 1, so a count of 3 gives clips 1, 2 and 3. A null run adds
    // nothing. These clips do not loop and, unlike those made by createClip, are given no event
    // list.
    for (int32_t k = 1; run && k <= run->count; ++k)
        nodes.push_back(Animation::createBTAnimationNode(factory, runClipName(*run, k).c_str(), false));
}

// Builds nodes from the tables, depth first in child order. Ids that several parents reuse take
// their clips from the catalogue's blocks in turn, one block per build of that id.
class TreeBuilder {
public:
    // The callback is handed to the IK nodes only and may be null when the sub-tree has none.
    TreeBuilder(ClusterObjectFactory& factory, AttachmentCallback* callback) : mFactory(factory), mCallback(callback) {}

    // Entry point for a sub-tree's top; an id without a table row gives null.
    BTNode* build(int32_t id)
    {
        const CompositeNode* node = findComposite(id);
        return node ? build(*node) : nullptr;
    }

private:
    BTNode* build(const CompositeNode& node)
    {
        // Children come first because every factory takes them finished. This also runs the per-id
        // build counter in childrenOf, so it must happen exactly once per node.
        const std::vector<BTNode*> children = childrenOf(node.mId);
        switch (node.mKind) {
        case Kind::StateMachine:
            return Animation::createBTFSMNode(mFactory, children, node.mId);
        case Kind::Mix:
            return Animation::createBTMixNode(mFactory, children, node.mId);
        case Kind::Random:
            return createRandom(children, node.mId);
        case Kind::LinearBlend:
            return Animation::createBTLinearBlendNode(mFactory, children, node.mId);
        case Kind::IK: {
            // The run filed under the IK node's own id supplies both halves of its data: the pose
            // mesh named here and the numbered pose clips that childrenOf has already appended as
            // children. The name is copied into a string to give the factory a terminated pointer
            // that lasts through the call.
            const CatalogueClipRun* run = findCatalogueRun(node.mId);
            const std::string mesh = run ? std::string(run->poseMesh) : std::string();
            return Animation::createBTIKNode(mFactory, mesh.c_str(), children, mCallback, node.mId);
        }
        case Kind::Locomotion: {
            // One speed per child, matched by position: entry 0 belongs to the walk mix, 1 to the
            // jog mix and 2 to the run mix. A fourth gait needs both a table row and a cycle.
            std::vector<float> speeds;
            for (const LocomotionCycle& cycle : kLocomotionCycles)
                speeds.push_back(Animation::BTLocomotionBlendNode::locomotionSpeed(cycle.mFrames, cycle.mDistance_cm));
            return Animation::createBTLocomotionBlendNode(mFactory, children, speeds, node.mId);
        }
        case Kind::Mask:
            // A mask takes a single child, so only the first is passed on and others would be
            // dropped. The locomotion mask has one row below it, the movement states.
            return Animation::createBTMaskNode(mFactory, children.empty() ? nullptr : children.front(), node.mId);
        }
        // Reached only by a kind without a case above. A new Kind needs its case, or its nodes
        // turn into null children.
        return nullptr;
    }

    // Random choices keep their default finish behaviour except kRelaxedIdleChoice, which is
    // singled out by id. The node is tested first because the factory's result may be null.
    BTNode* createRandom(const std::vector<BTNode*>& children, int32_t id)
    {
        Animation::BTRandNode* node = Animation::createBTRandNode(mFactory, children, id);
        if (node && id == kRelaxedIdleChoice)
            node->setForceFinishTimes(kRelaxedIdleForceFinish_s[0], kRelaxedIdleForceFinish_s[1]);
        return node;
    }

    // The children of a node in index order: composites of the table, clips of the catalogue and
    // the numbered clips of a run; an index nothing fills stays null.
    std::vector<BTNode*> childrenOf(int32_t id)
    {
        // The counter is read, then raised, so the first build of an id takes block 0, the second
        // block 1. For kBenchGroupIdle the depth-first order gives railing group 1 block 0,
        // railing group 2 block 1, and seated groups 1 to 3 blocks 2 to 4. The catalogue's blocks
        // must follow that order, and reordering the bench rows' indices would hand groups each
        // other's clips.
        const std::vector<const CatalogueClip*> rows = clipBlock(id, mBuilds[id]++);
        // The child count is the highest index used by either source plus one, not the number of
        // rows. For kBatter the table's highest index is 9, which gives at least 10 children
        // although only seven of them are composites. With no rows and no clips it stays 0, and
        // the children are just the run's clips.
        size_t count = 0;
        for (const CompositeNode& node : kComposites)
            count = node.mParent == id ? std::max<size_t>(count, node.mIndex + 1) : count;
        for (const CatalogueClip* clip : rows)
            count = std::max<size_t>(count, size_t(clip->index) + 1);
        // Both lists are indexed by child position, so table rows and clips can be gathered
        // independently and merged afterwards.
        std::vector<const CompositeNode*> composites(count, nullptr);
        std::vector<const CatalogueClip*> clips(count, nullptr);
        for (const CompositeNode& node : kComposites) {
            if (node.mParent == id)
                composites[node.mIndex] = &node;
        }
        for (const CatalogueClip* clip : rows)
            clips[size_t(clip->index)] = clip;
        std::vector<BTNode*> children;
        // A composite takes precedence over a clip at the same index. An unfilled index is pushed
        // as null instead of being skipped, since skipping it would move every later child down by
        // one. Building in rising index order is also what makes the block numbering above
        // predictable.
        for (size_t i = 0; i < count; ++i)
            children.push_back(composites[i] ? build(*composites[i]) : clips[i] ? createClip(*clips[i]) : nullptr);
        // Run clips go behind the indexed children: with a count of 1, clip 1 of the run becomes
        // child 1. For a node without indexed children, clip k becomes child k - 1.
        appendRunClips(mFactory, findCatalogueRun(id), children);
        return children;
    }

    // The `block`th run of consecutive catalogue rows whose parent is the id.
    static std::vector<const CatalogueClip*> clipBlock(int32_t id, uint32_t block)
    {
        // With rows whose parents are A, A, B, A, block 0 of A is the first two rows and block 1
        // is the last. For an id that is built once, only block 0 is used, so its clips must stand
        // together; a row of another parent between them would cut off the rest. Asking for a
        // block beyond the last gives an empty list.
        std::vector<const CatalogueClip*> rows;
        uint32_t seen = 0;
        for (const ClipCatalogue* catalogue : allCatalogues()) {
            // Starts afresh in each catalogue, so rows that end one catalogue and rows that begin
            // the next count as two blocks even with the same parent.
            bool inBlock = false;
            for (const CatalogueClip& clip : catalogue->clips) {
                if (clip.parentId != id) {
                    inBlock = false;
                    continue;
                }
                // Counts a block at its first row only; the rows after it leave the number
                // unchanged.
                if (!inBlock)
                    ++seen;
                inBlock = true;
                // The count has already reached 1 inside the first block, while the block argument
                // starts from 0.
                if (seen == block + 1)
                    rows.push_back(&clip);
            }
        }
        return rows;
    }

    // A clip without events is given a null list. The name's temporary string lasts only until the
    // factory call returns.
    BTNode* createClip(const CatalogueClip& clip)
    {
        const std::vector<Animation::ClipEventSpec> events = eventsOf(clip.name);
        Plinth::PAnimation::PAnimationEventList* list =
            events.empty() ? nullptr : Animation::createEventList(mFactory, events);
        return Animation::createBTAnimationNode(mFactory, std::string(clip.name).c_str(), clip.looping, clip.userId,
                                                list);
    }

    ClusterObjectFactory& mFactory;
    AttachmentCallback* mCallback;
    // How often each id has been built by this builder. An id not seen before starts at 0, as a
    // map creates its missing values zeroed.
    std::map<int32_t, uint32_t> mBuilds;
};

// Makes a new TreeBuilder for each sub-tree, so block numbering starts again at 0 and every
// character built from the tables gets the same clips. The cast is unchecked: Node has to be the
// type that the row's Kind creates. A null result stays null.
template <class Node>
Node* buildFromTables(ClusterObjectFactory& factory, int32_t id, AttachmentCallback* callback = nullptr)
{
    return static_cast<Node*>(TreeBuilder(factory, callback).build(id));
}

} // namespace

// The callback reaches the IK nodes inside the state tree as well as the look-at node, whereas the
// skeleton is used by the look-at node alone. The root mix is made without an id, unlike the joins
// below it.
Animation::BTMixNode* buildPlayerBlendTree(ClusterObjectFactory& factory, Plinth::PRendering::PMeshInstance* skeleton,
                                           AttachmentCallback* callback)
{
    BTNode* const children[] = {buildPlayerStateTree(factory, callback), buildLookAtNode(factory, skeleton, callback)};
    return Animation::createBTMixNode(factory, children);
}

// Has the same shape as the player's root, states at 0 and look-at at 1. The umpire's state tree
// takes no callback, because none of its sub-trees holds an IK node.
Animation::BTMixNode* buildUmpireBlendTree(ClusterObjectFactory& factory, Plinth::PRendering::PMeshInstance* skeleton,
                                           AttachmentCallback* callback)
{
    BTNode* const children[] = {buildUmpireStateTree(factory), buildLookAtNode(factory, skeleton, callback)};
    return Animation::createBTMixNode(factory, children);
}

// Shared by players and umpires. Under the mask, the movement states hold the standing states at 0
// and the locomotion blend at 1.
Animation::BTMaskNode* buildLocomotionTree(ClusterObjectFactory& factory)
{
    return buildFromTables<Animation::BTMaskNode>(factory, kLocomotionMask);
}

// Built by hand and not from the table, because the node needs a skeleton, bone names and turn
// limits that a row cannot carry. Its poses and pose mesh still come from the catalogue run filed
// under kLookAt; without that run it has no poses.
Animation::BTLookAtNode* buildLookAtNode(ClusterObjectFactory& factory, Plinth::PRendering::PMeshInstance* skeleton,
                                         AttachmentCallback* callback)
{
    const CatalogueClipRun* run = findCatalogueRun(kLookAt);
    std::vector<BTNode*> poses;
    appendRunClips(factory, run, poses);
    const std::string mesh = run ? std::string(run->poseMesh) : std::string();
    // A skeleton without the bones leaves the node without them: it then looks nowhere.
    return Animation::createBTLookAtNode(factory, mesh.c_str(), poses, callback, kLookHeadTurnSpeed, kLookGazeTurnSpeed,
                                         kLookMaxHeadAngle, kLookHeadBone, kLookPelvisBone, skeleton, kLookAt);
}

// The order of this array is the order of the states in the top state machine: the movement layer
// is 0, the catcher 9 and the relaxed idle 32. Inserting an entry anywhere but at the end shifts
// the position of every state behind it. The elements of a braced list are evaluated left to
// right, so the nodes are also created in this order.
Animation::BTMaskNode* buildPlayerStateTree(ClusterObjectFactory& factory, AttachmentCallback* callback)
{
    BTNode* const children[] = {
        buildMovementLayer(factory, callback),
        buildFielderIdleTree(factory),
        buildCutoffManTree(factory),
        buildPitcherTree(factory),
        buildPivotThrowTree(factory),
        buildCrowHopThrowTree(factory),
        buildNoPivotThrowTree(factory),
        buildCasualThrowTree(factory),
        buildFadeAwayThrowTree(factory),
        buildCatcherTree(factory, callback),
        buildStandingCatchTree(factory, callback),
        buildCatchBaseTree(factory, callback),
        buildLineDriveUpTree(factory, callback),
        buildLineDriveLeftTree(factory, callback),
        buildLineDriveRightTree(factory, callback),
        buildDiveCatchTree(factory),
        buildSlideCatchLeftTree(factory, callback),
        buildSlideCatchRightTree(factory, callback),
        buildWallCatchLeftTree(factory, callback),
        buildWallCatchRightTree(factory, callback),
        buildLayTagTree(factory),
        buildHitBatterTree(factory),
        buildBatterTree(factory, callback),
        buildBuntTree(factory, callback),
        buildRunnerTree(factory),
        buildBenchTree(factory),
        buildReactionTree(factory),
        buildHomeRunTree(factory),
        buildPreGameTree(factory),
        buildPostGameTree(factory),
        buildWalkCycleTree(factory),
        buildTradingCardTree(factory),
        buildRelaxedIdleTree(factory),
    };
    Animation::BTFSMNode* states = Animation::createBTFSMNode(factory, children, kTopStates);
    // The whole state machine becomes the mask's single child, so this mask sits above every
    // state, while the locomotion mask lies inside the movement layer only.
    return Animation::createBTMaskNode(factory, states, kTopMask);
}

// Locomotion is child 0 and the upper-body actions are child 1, mixed so that a throw or catch can
// play over the legs' movement.
Animation::BTMixNode* buildMovementLayer(ClusterObjectFactory& factory, AttachmentCallback* callback)
{
    BTNode* const children[] = {buildLocomotionTree(factory), buildUpperBodyActionTree(factory, callback)};
    return Animation::createBTMixNode(factory, children, kMovement);
}

// Nine actions, from the wave-off at 0 to the dart throw at 8. Only the four running catches
// contain IK nodes, so only they take the callback.
Animation::BTFSMNode* buildUpperBodyActionTree(ClusterObjectFactory& factory, AttachmentCallback* callback)
{
    BTNode* const children[] = {
        buildWaveOffTree(factory),
        buildReachTagTree(factory),
        buildRunningCatchTree(factory, callback),
        buildRunUnderhandCatchTree(factory, callback),
        buildRunForehandCatchTree(factory, callback),
        buildRunBackhandCatchTree(factory, callback),
        buildCatchRightTree(factory),
        buildUnderhandTossTree(factory),
        buildDartThrowTree(factory),
    };
    return Animation::createBTFSMNode(factory, children, kUpperBodyActions);
}

// Uses the same ids for the top states and the top mask as the player's tree, so a lookup by those
// ids fits both. Only three states hang below: movement at 0, calls at 1 and idles at 2.
Animation::BTMaskNode* buildUmpireStateTree(ClusterObjectFactory& factory)
{
    BTNode* const children[] = {buildUmpireMovementLayer(factory), buildUmpireCallTree(factory),
                                buildUmpireIdleTree(factory)};
    Animation::BTFSMNode* states = Animation::createBTFSMNode(factory, children, kTopStates);
    return Animation::createBTMaskNode(factory, states, kTopMask);
}

// A mix with one child. It keeps the id and the place of locomotion, child 0, that the player's
// layer has, though an umpire has no upper-body actions.
Animation::BTMixNode* buildUmpireMovementLayer(ClusterObjectFactory& factory)
{
    BTNode* const children[] = {buildLocomotionTree(factory)};
    return Animation::createBTMixNode(factory, children, kMovement);
}

// The sub-trees that the tables describe whole.
#define HARVO_TABLE_BUILDER(Name, Node, Id)                                                                            \
    Animation::Node* Name(ClusterObjectFactory& factory) { return buildFromTables<Animation::Node>(factory, Id); }
// The variant for sub-trees with an IK row somewhere below their top. The plain macro passes no
// callback, so a sub-tree that gains an IK row has to move to this one, or its IK node is created
// with a null callback.
#define HARVO_TABLE_BUILDER_IK(Name, Node, Id)                                                                         \
    Animation::Node* Name(ClusterObjectFactory& factory, AttachmentCallback* callback)                                 \
    {                                                                                                                  \
        return buildFromTables<Animation::Node>(factory, Id, callback);                                                \
    }

// The second argument must match the row's kind, BTFSMNode for SM and BTMixNode for MX, as the
// cast in buildFromTables relies on it. An id without a table row still compiles here and yields a
// null sub-tree when the tree is built.
HARVO_TABLE_BUILDER(buildFielderIdleTree, BTFSMNode, kFielderIdle)
HARVO_TABLE_BUILDER(buildCutoffManTree, BTFSMNode, kCutoffMan)
HARVO_TABLE_BUILDER(buildPitcherTree, BTFSMNode, kPitcher)
HARVO_TABLE_BUILDER(buildPivotThrowTree, BTMixNode, kPivotThrow)
HARVO_TABLE_BUILDER(buildCrowHopThrowTree, BTMixNode, kCrowHopThrow)
HARVO_TABLE_BUILDER(buildNoPivotThrowTree, BTMixNode, kNoPivotThrow)
HARVO_TABLE_BUILDER(buildCasualThrowTree, BTMixNode, kCasualThrow)
HARVO_TABLE_BUILDER(buildFadeAwayThrowTree, BTMixNode, kFadeAwayThrow)
HARVO_TABLE_BUILDER_IK(buildCatcherTree, BTFSMNode, kCatcher)
HARVO_TABLE_BUILDER_IK(buildStandingCatchTree, BTMixNode, kStandingCatch)
HARVO_TABLE_BUILDER_IK(buildCatchBaseTree, BTMixNode, kCatchBase)
HARVO_TABLE_BUILDER_IK(buildLineDriveUpTree, BTMixNode, kLineDriveUp)
HARVO_TABLE_BUILDER_IK(buildLineDriveLeftTree, BTMixNode, kLineDriveLeft)
HARVO_TABLE_BUILDER_IK(buildLineDriveRightTree, BTMixNode, kLineDriveRight)
HARVO_TABLE_BUILDER(buildDiveCatchTree, BTFSMNode, kDiveCatch)
HARVO_TABLE_BUILDER_IK(buildSlideCatchLeftTree, BTMixNode, kSlideCatchLeft)
HARVO_TABLE_BUILDER_IK(buildSlideCatchRightTree, BTMixNode, kSlideCatchRight)
HARVO_TABLE_BUILDER_IK(buildWallCatchLeftTree, BTMixNode, kWallCatchLeft)
HARVO_TABLE_BUILDER_IK(buildWallCatchRightTree, BTMixNode, kWallCatchRight)
HARVO_TABLE_BUILDER(buildLayTagTree, BTMixNode, kLayTag)
HARVO_TABLE_BUILDER(buildHitBatterTree, BTFSMNode, kHitBatter)
HARVO_TABLE_BUILDER_IK(buildBatterTree, BTFSMNode, kBatter)
HARVO_TABLE_BUILDER_IK(buildBuntTree, BTFSMNode, kBunt)
HARVO_TABLE_BUILDER(buildRunnerTree, BTFSMNode, kRunner)
HARVO_TABLE_BUILDER(buildBenchTree, BTFSMNode, kBench)
HARVO_TABLE_BUILDER(buildReactionTree, BTFSMNode, kReactions)
HARVO_TABLE_BUILDER(buildHomeRunTree, BTFSMNode, kHomeRun)
HARVO_TABLE_BUILDER(buildPreGameTree, BTFSMNode, kPreGame)
HARVO_TABLE_BUILDER(buildPostGameTree, BTFSMNode, kPostGame)
HARVO_TABLE_BUILDER(buildWalkCycleTree, BTFSMNode, kWalkCycles)
HARVO_TABLE_BUILDER(buildTradingCardTree, BTFSMNode, kTradingCards)
HARVO_TABLE_BUILDER(buildRelaxedIdleTree, BTFSMNode, kRelaxedIdleTop)
HARVO_TABLE_BUILDER(buildWaveOffTree, BTFSMNode, kWaveOff)
HARVO_TABLE_BUILDER(buildReachTagTree, BTMixNode, kReachTag)
HARVO_TABLE_BUILDER_IK(buildRunningCatchTree, BTMixNode, kRunningCatch)
HARVO_TABLE_BUILDER_IK(buildRunUnderhandCatchTree, BTMixNode, kRunUnderhandCatch)
HARVO_TABLE_BUILDER_IK(buildRunForehandCatchTree, BTMixNode, kRunForehandCatch)
HARVO_TABLE_BUILDER_IK(buildRunBackhandCatchTree, BTMixNode, kRunBackhandCatch)
HARVO_TABLE_BUILDER(buildCatchRightTree, BTMixNode, kCatchRight)
HARVO_TABLE_BUILDER(buildUnderhandTossTree, BTMixNode, kUnderhandToss)
HARVO_TABLE_BUILDER(buildDartThrowTree, BTMixNode, kDartThrow)
HARVO_TABLE_BUILDER(buildUmpireCallTree, BTFSMNode, kUmpireCalls)
HARVO_TABLE_BUILDER(buildUmpireIdleTree, BTFSMNode, kUmpireIdles)

#undef HARVO_TABLE_BUILDER
#undef HARVO_TABLE_BUILDER_IK

} // namespace Vornak::dov
