#pragma once
// The studio frame's own state: how many fixed simulation steps the next frame runs, the debug
// time keys that slow the simulation clock down, and frame capture to numbered bitmaps. Each frame
// runs ceil((elapsed + carry) / step) steps, elapsed limited to 4 steps and the carry never
// positive, so the simulation stays ahead of real time by less than one step and a stall never
// causes a burst of more than 4 steps. With a fixed step each frame runs one step at once (or the
// fixed number of steps a frame asked for), however long it took, so that a run plays the same
// steps at the same frames on any machine.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PFramework {
class PInputMapper;
}

namespace Vornak {
class SimulationClock;
}

namespace Vornak::Application {

class FrameDriver {
public:
    static constexpr const char* kCaptureFileFormat = "%s/Clip_%02d_Frame_%04d.bmp";
    static constexpr uint32_t kMostStepsPerFrame = 4;
    static constexpr double kShortestFrameInSteps = 0.99;
    // The last part of a frame's wait, which polls the clock: a sleep may end late, and the frame
    // with it (the steps count real time, so a late frame only moves a step to the next one).
    static constexpr double kPolledWaitSeconds = 0.002;

    // The clock whose fixed step paces the frames and whose time scale the time keys change.
    explicit FrameDriver(SimulationClock& clock);

    // Seconds since the engine started, on the engine clock.
    static double now();

    // The first frame: its time starts here.
    void start();
    void setFixedStep(bool fixed) { mFixedStep = fixed; }
    bool isFixedStep() const { return mFixedStep; }
    // A test seam: every frame with a fixed step runs this many steps (at least one) and draws
    // only the last, so a long stretch of play passes in fewer frames.
    void setFixedStepsPerFrame(uint32_t steps) { mFixedStepsPerFrame = steps ? steps : 1; }
    // The next frame with a fixed step runs at most this many steps (at least one), so that it
    // ends on, and draws, a step chosen ahead; the frames after it run their steps again.
    void limitNextFrameSteps(uint32_t steps) { mNextFrameStepLimit = steps ? steps : 1; }
    // The end of a frame: waits until 0.99 of a step has passed since the last one, asleep but for
    // its last kPolledWaitSeconds, then counts the next frame's steps.
    void pace();
    uint32_t getStepsThisFrame() const { return mStepsThisFrame; }
    uint32_t getStepIndex() const { return mStepIndex; }
    void setStepIndex(uint32_t index) { mStepIndex = index; }
    // Real time not yet simulated: never positive, above minus one step.
    double getStepCarry() const { return mStepCarry; }
    double getLastFrameTime() const { return mLastFrameTime; }

    // The option "timemanip": the number keys set the clock's scale, 1 / 2^(n - 1) for key n
    // (Key_0 as 10), and Backspace gives the clock back its normal speed.
    void enableTimeManipulation() { mTimeManipulation = true; }
    bool isTimeManipulationEnabled() const { return mTimeManipulation; }
    // Holds a time-scale channel of the clock until released, and moves it to the scale at once.
    void setTimeManipulationScale(float scale);
    void releaseTimeManipulation();
    bool isTimeScaleHeld() const { return mTimeScaleChannel != 0; }

    static constexpr const char* kCaptureKey = "Key_V";

    // The option "videocapture": keeps the folder and creates it (not its parents; failure ignored).
    // The capture key then starts and stops capturing; each stop starts a new clip.
    void enableVideoCapture(const char* folder);
    // The window's virtual key of kCaptureKey, which the GUI must not see while capture is enabled.
    static uint32_t getCaptureVirtualKey();
    bool isVideoCaptureEnabled() const { return mVideoCapture; }
    bool isCapturing() const { return mCapturing; }
    int32_t getClipNumber() const { return mClipNumber; }
    int32_t getClipFrame() const { return mClipFrame; }

    // The debug keys, consumed from the first keyboard: the capture key, then the time keys.
    void processKeys(Plinth::PFramework::PInputMapper& mapper);
    // The frame being made is saved as that bitmap, once.
    void requestCapture(const char* fileName) { mRequestedCapture.set(fileName); }
    // A requested capture first; else while capturing, every even frame is saved as the clip's next
    // numbered bitmap: true, with the file's name, when the frame of this count is one (the frame
    // number runs on across clips).
    bool takeCaptureFileName(int32_t frameCount, Plinth::PString& fileName);

private:
    SimulationClock& mClock;
    double mLastFrameTime = 0.0;
    double mStepCarry = 0.0;
    uint32_t mStepsThisFrame = 1;
    uint32_t mStepIndex = 0;
    bool mFixedStep = false;
    uint32_t mFixedStepsPerFrame = 1;
    uint32_t mNextFrameStepLimit = UINT32_MAX;
    Plinth::PString mRequestedCapture;
    bool mTimeManipulation = false;
    uint32_t mTimeScaleChannel = 0;
    bool mVideoCapture = false;
    Plinth::PString mCaptureFolder;
    bool mCapturing = false;
    int32_t mClipNumber = 0;
    int32_t mClipFrame = 0;
};

} // namespace Vornak::Application
