/*
 * Builds the face's animation tree from one clip table: each row becomes an animation node, the
 * rows with the same parent id become the states of one state machine, and a mix node joins the
 * expression machine and the eye-shape machine. The nodes are made through the caller's factory.
 */
#include "game/characters/face/FaceTree.h"

#include <string>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTNodeFactories.h"

namespace Vornak::dov {

namespace {

using namespace FaceId;

// Voice events are category 0x40000 with the sound's index below.
constexpr FaceClip kFaceClips[] = {
    {kExpressions, 0, kChewGum, "ChewGum", 0x40117},
    {kExpressions, 1, kSleepy, "Sleepy", 0x40118},
    {kExpressions, 2, kNervous, "Nervous", 0x40119},
    {kExpressions, 3, kFocused, "Focused", 0x4011d},
    {kExpressions, 4, kIntimidating, "Intimidating", 0x4011a},
    {kExpressions, 5, kTough, "Tough", 0x4011b},
    {kExpressions, 6, kBored, "Bored", 0x4011c},
    {kExpressions, 7, kSmug, "Smug", 0x4011e},
    {kExpressions, 8, kHappy, "Happy", 0x4011f},
    {kExpressions, 9, kCrying, "Crying", 0x40127},
    {kExpressions, 10, kDejected, "Dejected", 0x40120},
    {kExpressions, 11, kUnconscious, "Unconcious", 0x40121},
    {kExpressions, 12, kMiserable, "Miserable", 0x40122},
    {kExpressions, 13, kSnarl, "Snarl", 0x40123},
    {kExpressions, 14, kFurious, "Furious", 0x40124},
    {kExpressions, 15, kEcstatic, "Ecstatic", 0x40125},
    {kExpressions, 16, kShocked, "Shocked", 0x40126},
    {kEyeShapes, 0, kWide, "Wide", 0},
    {kEyeShapes, 1, kAsian, "Asian", 0},
};

Animation::BTFSMNode* buildStateMachine(ClusterObjectFactory& factory, int32_t id)
{
    // States keep the table's order. For kEyeShapes the 17 expression rows are skipped and two
    // states remain, kWide and then kAsian.
    std::vector<Animation::BTNode*> states;
    for (const FaceClip& clip : kFaceClips) {
        if (clip.parentId != id)
            continue;
        Plinth::PAnimation::PAnimationEventList* events = nullptr;
        // A tag of 0 means no voice event, as for both eye shapes; their nodes get a null event
        // list.
        if (clip.voiceTag != 0) {
            const Animation::ClipEventSpec voice[] = {{0.0f, clip.voiceTag, 0}};
            events = Animation::createEventList(factory, voice);
        }
        // The temporary string lives until this statement ends, so the name pointer is good only
        // during the call.
        states.push_back(Animation::createBTAnimationNode(factory, std::string(clip.name).c_str(), true,
                                                          clip.userId, events));
    }
    return Animation::createBTFSMNode(factory, states, id);
}

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const FaceClip> faceClips() { return kFaceClips; }

Animation::BTMixNode* buildFaceTree(ClusterObjectFactory& factory)
{
    // Both machines are built before either is checked; when one is null, nothing is freed here,
    // and what was made stays with the factory.
    Animation::BTNode* const machines[] = {buildStateMachine(factory, kExpressions),
                                           buildStateMachine(factory, kEyeShapes)};
    if (!machines[0] || !machines[1])
        return nullptr;
    return Animation::createBTMixNode(factory, machines);
}

} // namespace Vornak::dov
