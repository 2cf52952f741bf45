#pragma once
// The star-point summary's level bar after the experience award: it fills from the old progress to
// the end of the level, shows each level gained (the summary plays its level-gained story while
// the bar waits), starts again from empty and stops at the new progress. The star-point counter
// beside it gives up, for each bar run, the share of the points that run stands for, and reaches
// 0 with the last.
#include <cstdint>
#include <cstddef>
#include <deque>
#include <vector>

namespace Vornak::dov::postgame {

class LevelBarRun {
public:
    static constexpr uint32_t kCueEvery = 4;
    static constexpr int32_t kFewestCountTicks = 10;

    // The level and progress before the award, the levels it gained (first first), the progress in
    // the last of them (or in the old level without one) and the star points the counter shows.
    void start(uint32_t levelBefore, float progressBefore, const std::vector<uint32_t>& levelsGained,
               float progressAfter, float fillSpeed, int32_t starPoints);

    struct Step {
        float mShown = 0.0f;
        uint32_t mLevel = 0;
        // The "Fill" cue sounds with this step.
        bool mFillCue = false;
        // The bar reached the end of its level and shows the next: the level-gained story plays.
        bool mLevelGained = false;
        // The bar reached the new progress: it stops.
        bool mFinished = false;
    };
    Step advance();

    // The counter's next count: the value it heads for and the ticks it takes.
    struct Countdown {
        int32_t mTarget = 0;
        int32_t mTicks = kFewestCountTicks;
    };
    Countdown retargetCountdown();

    float getFill() const { return mFill; }
    float getFillTarget() const { return mFillTarget; }
    uint32_t getLevelShown() const { return mLevelShown; }
    size_t getQueuedLevels() const { return mLevelQueue.size(); }

private:
    std::deque<uint32_t> mLevelQueue;
    float mFill = 0.0f;
    float mFillTarget = 0.0f;
    float mFillSpeed = 0.0f;
    float mFinalProgress = 0.0f;
    int32_t mStarPointsShown = 0;
    uint32_t mLevelShown = 1;
    uint32_t mTickCounter = 0;
};

} // namespace Vornak::dov::postgame
