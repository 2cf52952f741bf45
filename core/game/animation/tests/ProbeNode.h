#pragma once
// A stand-in leaf for the container tests: it contributes one clip record carrying its weight and
// rate as a clip leaf does, counts its starts, and finishes when the test says so.
#include <cstdint>

#include "engine/core/reflection/PClassDescriptor.h"
#include "game/animation/BTNode.h"

namespace Vornak::Animation::Testing {

class ProbeNode : public BTNode {
public:
    explicit ProbeNode(int32_t id = -1) : BTNode(Plinth::getClassDescriptorFor<BTNode>()) { mUserID = id; }

    void collectPlaybackPhases(PlaybackPhase*& list) override
    {
        mPhase.m_next = list;
        list = &mPhase;
    }
    void collectClips(BTBlendableClip*& list) override
    {
        mClip.m_next = list;
        list = &mClip;
    }
    void setMirrored(bool mirrored, Plinth::PCluster*, Plinth::PAnimation::PAnimationSet*) override
    {
        mClip.mMirrored = mirrored;
    }
    void update(float dt, BTBlendableClip*& list) override
    {
        ++mUpdates;
        mLastDt = dt;
        mClip.mWeight01 = mWeight01;
        mClip.mTimeScale = mTimeScaleFactor;
        mClip.mMask = nullptr;
        mClip.m_next = list;
        list = &mClip;
        if (mFinishOnUpdate) {
            mFinishOnUpdate = false;
            finish();
        }
    }
    void start(float phase) override
    {
        ++mStarts;
        mStartPhase = phase;
    }
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet*, Plinth::PCluster*) override { return mBindResult; }
    BTNode* findNode(int32_t) override { return nullptr; }

    // As a clip played once reports its end.
    void finish() { onChildFinished(false); }

    BTBlendableClip mClip;
    PlaybackPhase mPhase;
    // Finishes in its next update, as a clip reaching its end does.
    bool mFinishOnUpdate = false;
    int32_t mStarts = 0;
    int32_t mUpdates = 0;
    float mStartPhase = -1.0f;
    float mLastDt = 0.0f;
    Plinth::PResult mBindResult = Plinth::PE_OK;
};

// The clips of one update of `node`.
inline BTBlendableClip* updated(BTNode& node, float dt)
{
    BTBlendableClip* list = nullptr;
    node.update(dt, list);
    return list;
}

// `probe`'s record in a walk's list; null when it is not there.
inline const BTBlendableClip* recordIn(const BTBlendableClip* list, const ProbeNode& probe)
{
    for (; list; list = list->m_next) {
        if (list == &probe.mClip)
            return list;
    }
    return nullptr;
}

// The weight of `probe`'s record in a walk's list; -1 when it is not there.
inline float weightIn(const BTBlendableClip* list, const ProbeNode& probe)
{
    const BTBlendableClip* record = recordIn(list, probe);
    return record ? record->mWeight01 : -1.0f;
}

inline int32_t lengthOf(const BTBlendableClip* list)
{
    int32_t length = 0;
    for (; list; list = list->m_next)
        ++length;
    return length;
}

} // namespace Vornak::Animation::Testing
