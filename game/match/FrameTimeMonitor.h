#pragma once
// Watches the frames' durations against a target frame time while a display setting is tried: a
// setting under which recent frames miss the target is remembered as the last one judged, so the
// application can tell what to fall back from.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Vornak::dov {

class FrameTimeMonitor {
public:
    static constexpr int32_t kNoSetting = -1;
    static constexpr size_t kRingSize = 60;

    explicit FrameTimeMonitor(double target_s) : mTarget_s(target_s) {}

    void setActiveSetting(int32_t setting) { mActiveSetting = setting; }
    int32_t activeSetting() const { return mActiveSetting; }
    int32_t lastAcceptedSetting() const { return mLastAcceptedSetting; }

    // One frame at time `now_s`: the duration since the previous sample goes into the ring (the
    // first sample only starts the clock), then an active setting other than the last accepted
    // one is recorded when recent frames miss the target.
    void sample(double now_s);

    bool withinTarget() const;

private:
    std::array<double, kRingSize> mDurations_s{};
    size_t mWriteIndex = 0;
    double mPreviousSample_s = 0.0;
    bool mStarted = false;
    double mTarget_s;
    int32_t mActiveSetting = kNoSetting;
    int32_t mLastAcceptedSetting = kNoSetting;
};

} // namespace Vornak::dov
