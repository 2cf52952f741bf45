#pragma once
// What the blend-tree tests share: animation sets of clips that hold only a time range, the
// clip lists of a walk in order, a node that records the finish notices it gets, and the
// animation clock moved as the application moves it.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "game/animation/BTNode.h"

namespace Vornak::Animation::Testing {

struct ClipShape {
    const char* mName;
    float mStart_s;
    float mEnd_s;
    bool mRebased = false;
};

// A set of clips by name; a clip's key-time range is its constant range.
class ClipLibrary {
public:
    ClipLibrary(std::initializer_list<ClipShape> clips)
    {
        for (const ClipShape& shape : clips)
            add(shape);
    }
    Plinth::PAnimation::PAnimationClip& add(const ClipShape& shape)
    {
        Plinth::PAnimation::PAnimationClip& clip = mClips.emplace_back();
        clip.setName(shape.mName);
        EXPECT_EQ(clip.setConstantChannelTimeRange(shape.mStart_s, shape.mEnd_s), Plinth::PE_OK);
        clip.m_isRebased = shape.mRebased;
        EXPECT_EQ(mSet.appendAnimation(&clip), Plinth::PE_OK);
        return clip;
    }
    // A clip without any key time.
    Plinth::PAnimation::PAnimationClip& addUntimed(const char* name)
    {
        Plinth::PAnimation::PAnimationClip& clip = mClips.emplace_back();
        clip.setName(name);
        EXPECT_EQ(mSet.appendAnimation(&clip), Plinth::PE_OK);
        return clip;
    }
    Plinth::PAnimation::PAnimationClip* find(const char* name) const { return mSet.findAnimationClip(name); }

    Plinth::PAnimation::PAnimationSet mSet;

private:
    std::deque<Plinth::PAnimation::PAnimationClip> mClips;
};

// The clips of a list, by name, in list order.
inline std::vector<std::string> clipNames(const BTBlendableClip* list)
{
    std::vector<std::string> names;
    for (; list; list = list->m_next)
        names.emplace_back(list->mAnimationClip ? list->mAnimationClip->getName().getText() : "(none)");
    return names;
}

inline const BTBlendableClip* findRecord(const BTBlendableClip* list, const char* name)
{
    for (; list; list = list->m_next) {
        if (list->mAnimationClip && list->mAnimationClip->getName() == name)
            return list;
    }
    return nullptr;
}

// A parent that keeps the finish notices its children send.
class FinishProbe : public BTNode {
public:
    FinishProbe() : BTNode(Plinth::getClassDescriptorFor<BTNode>()) {}

    void collectPlaybackPhases(PlaybackPhase*&) override {}
    void collectClips(BTBlendableClip*&) override {}
    void setMirrored(bool, Plinth::PCluster*, Plinth::PAnimation::PAnimationSet*) override {}
    void update(float, BTBlendableClip*&) override {}
    void start(float) override {}
    void onChildFinished(bool flag) override { mNotices.push_back(flag); }
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet*, Plinth::PCluster*) override { return Plinth::PE_OK; }
    BTNode* findNode(int32_t) override { return nullptr; }

    std::vector<bool> mNotices;
};

// Moves the animation clock forward as the application's frame does.
inline void advanceClock(float step_s)
{
    ASSERT_EQ(Plinth::PAnimation::PTimeController::advanceGlobalTime(step_s), Plinth::PE_OK);
}

} // namespace Vornak::Animation::Testing
