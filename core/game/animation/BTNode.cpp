/*
 * Holds the work that blend tree nodes share: passing calls on to children, and gathering clip
 * records on the way up. Each child fills a list of its own, applies its weight and rate there,
 * and only then is merged with its siblings, so no node scales a sibling's clips.
 */
#include "game/animation/BTNode.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/PAnimationClip.h"

namespace Vornak::Animation {

using Plinth::PResult;

namespace {
constexpr float kPhaseTolerance = 0.0001f;
}

void mergeClipList(BTBlendableClip*& output, BTBlendableClip* childList)
{
    BTBlendableClip** tail = &output;
    while (*tail)
        tail = &(*tail)->m_next;
    while (childList) {
        BTBlendableClip* record = childList;
        // Taken before the record is relinked, which overwrites m_next. Merging B, R2, C into A,
        // R1, where R1 and R2 are rebased, gives C, B, A, R1, R2.
        childList = record->m_next;
        if (record->mAnimationClip && record->mAnimationClip->m_isRebased) {
            record->m_next = nullptr;
            *tail = record;
            tail = &record->m_next;
        } else {
            record->m_next = output;
            // The output was empty, so tail still points at its head. Left there, the next rebased
            // clip would replace this record instead of following it.
            if (tail == &output)
                tail = &record->m_next;
            output = record;
        }
    }
}

float normaliseStartPhase(float phase)
{
    if (std::fabs(phase - 1.0f) <= kPhaseTolerance)
        return 1.0f;
    // 1.25 gives 0.25 and -0.25 stays as it is. The test above keeps a start at the very end of a
    // cycle from becoming 0.
    return std::fmod(phase, 1.0f);
}

void BTNode::onChildFinished(bool flag)
{
    if (mParent)
        mParent->onChildFinished(flag);
}

void BTNode::setWeight(float weight01) { mWeight01 = std::clamp(weight01, 0.0f, 1.0f); }

float BTNode::childStartPhase(float phase) const { return normaliseStartPhase(mTimeOffset_s + phase); }

void BTNode::updateChild(BTNode& child, float dt, BTBlendableClip*& output)
{
    BTBlendableClip* childList = nullptr;
    child.update(dt, childList);
    mergeClipList(output, childList);
}

void BTNode::applyOwnWeightAndRate(BTBlendableClip* list) const
{
    for (BTBlendableClip* record = list; record; record = record->m_next) {
        // Repeated at each level on the way up: weights of 0.5 in a parent and 0.5 in its child
        // leave a clip at a quarter of its own weight.
        record->mWeight01 *= mWeight01;
        record->mTimeScale *= mTimeScaleFactor;
    }
}

void BTNode::collectPlaybackPhasesOf(Children children, PlaybackPhase*& list)
{
    for (BTNode* child : children) {
        if (child)
            child->collectPlaybackPhases(list);
    }
}

void BTNode::collectClipsOf(Children children, BTBlendableClip*& list)
{
    for (BTNode* child : children) {
        if (child)
            child->collectClips(list);
    }
}

void BTNode::setMirroredOf(Children children, bool mirrored, Plinth::PCluster* cluster,
                           Plinth::PAnimation::PAnimationSet* set)
{
    for (BTNode* child : children) {
        if (child)
            child->setMirrored(mirrored, cluster, set);
    }
}

PResult BTNode::bindAll(Children children, Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster)
{
    for (BTNode* child : children) {
        if (!child)
            continue;
        // Stops at the first failure: earlier children stay bound and later ones are not tried.
        if (const PResult result = child->bind(set, cluster); result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

BTNode* BTNode::findNodeIn(Children children, int32_t id)
{
    for (BTNode* child : children) {
        if (!child)
            continue;
        if (child->mUserID == id)
            return child;
        // A child's whole subtree is searched before its next sibling is compared, so a match deep
        // below the first child wins over the second child itself.
        if (BTNode* found = child->findNode(id))
            return found;
    }
    return nullptr;
}

} // namespace Vornak::Animation
