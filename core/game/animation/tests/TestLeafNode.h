#pragma once
// A stand-in for a clip leaf in the blend-node tests: it plays no clip, reports the cycle it is
// given, notes every start, and adds its record to the walk as a clip leaf does, so that the
// tests read each child's effective weight and rate from the walk's output.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/animation/BTNode.h"

namespace Vornak::Animation::Testing {

class TestLeafNode : public BTNode {
public:
    explicit TestLeafNode(float length_s = 1.0f) : BTNode(Plinth::getClassDescriptorFor<BTNode>()), mLength_s(length_s) {}

    void collectPlaybackPhases(PlaybackPhase*& list) override
    {
        mPlaybackPhase.mClipLength_s = mLength_s;
        mPlaybackPhase.mPhase01 = mPhase01;
        mPlaybackPhase.m_next = list;
        list = &mPlaybackPhase;
    }
    void collectClips(BTBlendableClip*& list) override
    {
        mRecord.m_next = list;
        list = &mRecord;
    }
    void setMirrored(bool mirrored, Plinth::PCluster*, Plinth::PAnimation::PAnimationSet*) override
    {
        mMirrored = mirrored;
    }
    void update(float, BTBlendableClip*& list) override
    {
        mRecord.mWeight01 = mWeight01;
        mRecord.mTimeScale = mTimeScaleFactor;
        mRecord.m_next = list;
        list = &mRecord;
    }
    void start(float phase) override
    {
        mStarts.push_back(phase);
        mPhase01 = phase;
    }
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet*, Plinth::PCluster*) override { return mBindResult; }
    BTNode* findNode(int32_t) override { return nullptr; }

    float mLength_s;
    float mPhase01 = 0.0f;
    bool mMirrored = false;
    Plinth::PResult mBindResult = Plinth::PE_OK;
    std::vector<float> mStarts;
    PlaybackPhase mPlaybackPhase;
    BTBlendableClip mRecord;
};

// What the walk gave one leaf.
struct Contribution {
    float mWeight01;
    float mTimeScale;
};

// The leaf's record in the walk's output, when it is there.
inline std::optional<Contribution> contributionOf(const BTBlendableClip* list, const TestLeafNode& leaf)
{
    for (const BTBlendableClip* record = list; record; record = record->m_next) {
        if (record == &leaf.mRecord)
            return Contribution{record->mWeight01, record->mTimeScale};
    }
    return std::nullopt;
}

inline uint32_t countRecords(const BTBlendableClip* list)
{
    uint32_t count = 0;
    for (; list; list = list->m_next)
        ++count;
    return count;
}

} // namespace Vornak::Animation::Testing
