#pragma once
// A studio that draws nothing and writes down what the queue asks of it; a dressing completes
// when the test says so, as the save's answer would in a later frame.
#include <optional>
#include <string>
#include <vector>

#include "game/portraits/MugShotKey.h"
#include "game/portraits/PortraitStudio.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov::Testing {

class RecordingStudio : public PortraitStudio {
public:
    bool isReady() const override { return mReady; }
    Plinth::PRendering::PTexture2D* getAtlasTexture(uint32_t) override { return nullptr; }
    void clearAtlas(uint32_t atlas) override { mCalls.push_back("clear " + std::to_string(atlas)); }
    Event::ImmediateSource<bool>* dressAs(const LineupEntry& player, const MugShotKey&) override
    {
        mCalls.push_back("dress " + std::to_string(player.mPlayerID));
        mDressing = true;
        return &mDressed;
    }
    void strikePose(uint32_t pose, int32_t outfit) override
    {
        mCalls.push_back("pose " + std::to_string(pose) + " outfit " + std::to_string(outfit));
    }
    std::optional<uint32_t> getViewSetting() const override { return mViewSetting; }
    void renderMugshot(uint32_t atlas, uint32_t tile, uint32_t pose, uint32_t view) override
    {
        mCalls.push_back("render " + std::to_string(atlas) + " tile " + std::to_string(tile) + " pose " +
                         std::to_string(pose) + " view " + std::to_string(view));
    }
    Event::ImmediateSource<const Lineup*>* readLineup(const MugShotKey& key) override
    {
        mCalls.push_back("read " + key.describe());
        return mReadable ? &mLineupRead : nullptr;
    }
    void finishPendingLoads() override
    {
        mCalls.push_back("finish");
        completeDressing();
    }

    // The pending dressing ends, as the appearance query's answer would end it.
    void completeDressing()
    {
        if (!mDressing)
            return;
        mDressing = false;
        mDressed.raise(true);
    }
    std::vector<std::string> takeCalls() { return std::exchange(mCalls, {}); }

    bool mReady = true;
    bool mReadable = true;
    bool mDressing = false;
    std::optional<uint32_t> mViewSetting;
    std::vector<std::string> mCalls;
    Event::ImmediateSource<bool> mDressed;
    Event::ImmediateSource<const Lineup*> mLineupRead;
};

// A line-up of `count` players numbered from `first`; the first of them a pitcher when asked.
inline Lineup numberedLineup(uint32_t count, int32_t first, bool pitcherFirst = false)
{
    Lineup lineup;
    lineup.getEntries().resize(count);
    for (uint32_t i = 0; i < count; ++i)
        lineup.getEntries()[i].mPlayerID = first + int32_t(i);
    if (pitcherFirst && count > 0)
        lineup.getEntries()[0].mPrimaryPositionID = kPitcherPosition;
    return lineup;
}

} // namespace Vornak::dov::Testing
