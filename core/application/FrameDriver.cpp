/*
 * Decides how many simulation steps a frame runs, and handles the developer keys for slow motion
 * and frame capture. start sets the time that the first pace measures from; pace then waits until
 * the frame is due and turns elapsed time into whole steps, carrying the difference over.
 * processKeys changes the clock's scale and the recording state, which takeCaptureFileName reads
 * to name a frame's image.
 */
#include "application/FrameDriver.h"

#include <algorithm>
#include <cmath>

#include "application/ApplicationSystem.h"
#include "base/SimulationClock.h"
#include "engine/core/threads/PTimer.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/framework/PInputDeviceKeyboard.h"
#include "engine/input/PInputMapper.h"

namespace Vornak::Application {

namespace {

// Key n of the row sets the scale 1 / 2^(n - 1).
constexpr const char* kTimeKeys[] = {"Key_1", "Key_2", "Key_3", "Key_4", "Key_5",
                                     "Key_6", "Key_7", "Key_8", "Key_9", "Key_0"};
constexpr uint32_t kFirstKeyboard = 0;
constexpr double kMillisecond = 0.001;

bool consumeKey(Plinth::PFramework::PInputMapper& mapper, const char* name)
{
    const Plinth::PInputs::PInputKeySemantic* key = Plinth::PInputs::PInputKeySemantic::findByName(name);
    return key && mapper.consumeKey(key->getValue(), kFirstKeyboard);
}

} // namespace

FrameDriver::FrameDriver(SimulationClock& clock) : mClock(clock) {}

double FrameDriver::now() { return Plinth::PTimer::getTimeInSeconds() - Plinth::PTimer::getEngineStartTime(); }

void FrameDriver::start() { mLastFrameTime = now(); }

void FrameDriver::pace()
{
    if (mFixedStep) {
        // The limit holds for one frame only and is lifted on the next line.
        mStepsThisFrame = std::min(mFixedStepsPerFrame, mNextFrameStepLimit);
        mNextFrameStepLimit = UINT32_MAX;
        mLastFrameTime = now();
        return;
    }
    const double step = mClock.getTimeStep();
    const double due = mLastFrameTime + kShortestFrameInSteps * step;
    double time = now();
    // An idle frame leaves the processor to others: a still scene would otherwise keep a core busy.
    if (const double sleep_s = due - time - kPolledWaitSeconds; sleep_s >= kMillisecond) {
        // Whole milliseconds only: 0.0057 s sleeps 5 ms. The rest is polled below, because a sleep
        // may overrun.
        Plinth::PTimer::sleep(uint32_t(sleep_s / kMillisecond));
        time = now();
    }
    while (time < due)
        time = now();
    // After a stall the time beyond the cap is dropped, not caught up later.
    const double elapsed = std::min(time - mLastFrameTime, kMostStepsPerFrame * step);
    // Rounding up runs ahead of real time, and the carry, zero or negative, repays it. With a 10
    // ms step and 16 ms frames: 2 steps, carry -4; 2 steps, carry -8; 1 step, carry -2. The floor
    // of 0 matters when the step shrinks under an old carry, as a negative count must not reach
    // the unsigned cast.
    const double steps = std::max(0.0, std::ceil((elapsed + mStepCarry) / step));
    mStepCarry = elapsed + mStepCarry - steps * step;
    mStepsThisFrame = uint32_t(steps);
    mLastFrameTime = time;
}

void FrameDriver::setTimeManipulationScale(float scale)
{
    // Channel 0 means none is held; further keys reuse the pushed one, so a single pop undoes
    // them.
    if (mTimeScaleChannel == 0)
        mTimeScaleChannel = mClock.pushTimeScale();
    mClock.setTimeScale(mTimeScaleChannel, scale, 0.0f);
}

void FrameDriver::releaseTimeManipulation()
{
    if (mTimeScaleChannel == 0)
        return;
    mClock.popTimeScale();
    mTimeScaleChannel = 0;
}

void FrameDriver::enableVideoCapture(const char* folder)
{
    mVideoCapture = true;
    mCaptureFolder.set(folder);
    System::createFolder(folder);
}

uint32_t FrameDriver::getCaptureVirtualKey()
{
    const Plinth::PInputs::PInputKeySemantic* key = Plinth::PInputs::PInputKeySemantic::findByName(kCaptureKey);
    return key ? Plinth::PFramework::PInputDeviceKeyboard::getVirtualKeyOfKeyId(key->getValue()) : 0;
}

void FrameDriver::processKeys(Plinth::PFramework::PInputMapper& mapper)
{
    if (mVideoCapture && consumeKey(mapper, kCaptureKey)) {
        mCapturing = !mCapturing;
        // Counted on stopping, so the next clip gets a new number.
        if (!mCapturing)
            ++mClipNumber;
    }
    if (!mTimeManipulation)
        return;
    for (uint32_t index = 0; index < std::size(kTimeKeys); ++index) {
        if (consumeKey(mapper, kTimeKeys[index])) {
            // Key_1 gives 1, Key_4 0.125 and Key_0 1/512. The first key found ends the search.
            setTimeManipulationScale(std::ldexp(1.0f, -int32_t(index)));
            return;
        }
    }
    if (consumeKey(mapper, "Key_Backspace"))
        releaseTimeManipulation();
}

bool FrameDriver::takeCaptureFileName(int32_t frameCount, Plinth::PString& fileName)
{
    // A requested capture goes first, is used once and leaves the clip's frame count alone.
    if (mRequestedCapture.getText() && *mRequestedCapture.getText()) {
        fileName.set(mRequestedCapture.getText());
        mRequestedCapture.set("");
        return true;
    }
    // Only even frames are recorded: of frames 10, 11 and 12, two get a file.
    if (!mVideoCapture || !mCapturing || frameCount % 2 != 0)
        return false;
    const char* folder = mCaptureFolder.getText();
    Plinth::PString::format(fileName, kCaptureFileFormat, folder ? folder : "", mClipNumber, mClipFrame);
    ++mClipFrame;
    return true;
}

} // namespace Vornak::Application
