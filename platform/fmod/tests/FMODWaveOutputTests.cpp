// The library on a real output: OpenAL's wave writer, stereo 44100 Hz 16-bit, whose file (named
// by HARVO_FMOD_WAVE) holds what was heard when and where.
#include <algorithm>
#include <cstdlib>

#include "engine/core/threads/PThread.h"
#include "engine/serialization/PStreamFile.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/WaveFile.h"
#include "platform/fmod/tests/FMODTestFixtures.h"

namespace FMOD::TestFixtures {
namespace {

// Keeps the real clock: these tests run as long as their sounds do and read the written file
// afterwards. The reset on both sides keeps device and driver settings from reaching another test.
class WaveOutputTest : public ::testing::Test {
protected:
    void SetUp() override { Testing::reset(); }
    void TearDown() override { Testing::reset(); }
};

TEST_F(WaveOutputTest, TheWaveWriterIsDriverZeroInStereoWithoutEmulation)
{
    Plinth::Testing::CapturingSink sink;
    OpenSystem system;
    ASSERT_EQ(system.initResult, FMOD_OK);
    int drivers = 0, rate = 0;
    // Starts with every bit set, so FMOD_CAPS_NONE must have been written by the call.
    FMOD_CAPS caps = ~0u;
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    char name[256] = {};
    EXPECT_EQ(system.lowLevel->getNumDrivers(&drivers), FMOD_OK);
    EXPECT_EQ(drivers, 1);
    EXPECT_EQ(system.lowLevel->getDriverCaps(0, &caps, &rate, &mode), FMOD_OK);
    EXPECT_EQ(caps, FMOD_CAPS_NONE);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
    // The size counts the terminator: 5 bytes hold "Wave" and its null, so the name is cut short
    // and the call still succeeds.
    EXPECT_EQ(system.lowLevel->getDriverInfo(0, name, 5, nullptr), FMOD_OK);
    EXPECT_STREQ(name, "Wave");
    EXPECT_EQ(system.lowLevel->getDriverInfo(0, name, sizeof name, nullptr), FMOD_OK);
    EXPECT_STREQ(name, "Wave File Writer");
    // A working device gives no report, unlike the silent start.
    EXPECT_TRUE(sink.m_lines.empty());
}

// Device configurations: what start-up finds and how init answers.
struct DeviceCase {
    const char* name;
    // Null leaves the default device in place.
    const char* device;
    // Null leaves the name the device reports.
    const char* driverName;
    FMOD_CAPS caps;
    FMOD_SPEAKERMODE speakerMode;
    int drivers;
    // Empty where there is no driver to ask; the test's name buffer then stays as it was
    // initialised.
    const char* reportedName;
    // The answer to the first init. A row with an output buffer failure is initialised a second
    // time in stereo.
    FMOD_RESULT init;
    // Whether start-up falls back to silence and says so once.
    bool silentReport;
};

TEST_F(WaveOutputTest, StartUpOverDeviceConfigurations)
{
    const DeviceCase cases[] = {
        {"default device", nullptr, nullptr, FMOD_CAPS_NONE, FMOD_SPEAKERMODE_STEREO, 1, "Wave File Writer", FMOD_OK,
         false},
        {"a device that does not open", "No Such Device", nullptr, FMOD_CAPS_NONE, FMOD_SPEAKERMODE_STEREO, 0, "",
         FMOD_OK, true},
        {"a driver with its own name and emulation", nullptr, "Realtek SigmaTel HD Audio",
         FMOD_CAPS_HARDWARE_EMULATED, FMOD_SPEAKERMODE_STEREO, 1, "Realtek SigmaTel HD Audio", FMOD_OK, false},
        {"a speaker mode without an output", nullptr, nullptr, FMOD_CAPS_NONE, FMOD_SPEAKERMODE_5POINT1, 1,
         "Wave File Writer", FMOD_ERR_OUTPUT_CREATEBUFFER, false},
        {"mono", nullptr, nullptr, FMOD_CAPS_NONE, FMOD_SPEAKERMODE_MONO, 1, "Wave File Writer", FMOD_OK, false},
    };
    for (const DeviceCase& row : cases) {
        SCOPED_TRACE(row.name);
        // SetUp runs once for the whole table, so each row clears the device and driver of the row
        // before it.
        Testing::reset();
        // Set before the system is created, as is the driver below, since the device is looked up
        // from then on.
        Testing::setDeviceName(row.device);
        if (row.driverName || row.caps)
            Testing::setDriver(row.driverName, row.caps);
        // A new sink for each row, so that its line count belongs to that row alone.
        Plinth::Testing::CapturingSink sink;
        EventSystem* events = nullptr;
        System* system = nullptr;
        ASSERT_EQ(FMOD_EventSystem_Create(&events), FMOD_OK);
        events->getSystemObject(&system);
        int drivers = -1;
        EXPECT_EQ(system->getNumDrivers(&drivers), FMOD_OK);
        EXPECT_EQ(drivers, row.drivers);
        char name[256] = {};
        FMOD_CAPS caps = ~0u;
        // Without a driver there is no index 0 to ask about.
        if (drivers) {
            EXPECT_EQ(system->getDriverInfo(0, name, sizeof name, nullptr), FMOD_OK);
            EXPECT_EQ(system->getDriverCaps(0, &caps, nullptr, nullptr), FMOD_OK);
            EXPECT_EQ(caps, row.caps);
        }
        EXPECT_STREQ(name, row.reportedName);
        EXPECT_EQ(system->setSpeakerMode(row.speakerMode), FMOD_OK);
        EXPECT_EQ(events->init(64, 0x3000009A, nullptr, 0), row.init);
        // The refused speaker mode isn't final: the same system accepts stereo and then starts.
        if (row.init == FMOD_ERR_OUTPUT_CREATEBUFFER) {
            EXPECT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), FMOD_OK);
            EXPECT_EQ(events->init(64, 0x3000009A, nullptr, 0), FMOD_OK);
        }
        EXPECT_EQ(sink.m_lines.size(), row.silentReport ? 1u : 0u);
        // The next row can't create its system until this one is gone.
        EXPECT_EQ(events->release(), FMOD_OK);
    }
}

TEST_F(WaveOutputTest, TheNoSoundOutputChosenOverADriverOpensNothing)
{
    Plinth::Testing::CapturingSink sink;
    EventSystem* events = nullptr;
    System* system = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&events), FMOD_OK);
    events->getSystemObject(&system);
    int drivers = 0;
    EXPECT_EQ(system->getNumDrivers(&drivers), FMOD_OK);
    // A driver is there, so the silence that follows comes from the chosen output and not from a
    // missing device.
    EXPECT_EQ(drivers, 1);
    EXPECT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    ASSERT_EQ(events->init(64, 0x3000009A, nullptr, 0), FMOD_OK);
    // A chosen silence is reported with the same line as a missing device.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "[FMOD] No sound device: the game runs silent\n");
    FMOD_EVENT_LOADINFO load{};
    load.size = sizeof load;
    const PByteArray bytes = bytesOf(projectOf({eventOf("one", 0)}));
    load.loadFromMemoryLength = bytes.getCount();
    EventProject* project = nullptr;
    ASSERT_EQ(events->load(reinterpret_cast<const char*>(bytes.getElements()), &load, &project), FMOD_OK);
    const PByteArray bank = bytesOf({tone(0.5, 440.0, 0.5)});
    FMOD_CREATESOUNDEXINFO info{};
    info.size = sizeof info;
    info.length = bank.getCount();
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(bank.getElements()), FMOD_OPENMEMORY, &info, &sound),
              FMOD_OK);
    events->preloadFSB("sfx", 0, sound, false);
    Event* event = nullptr;
    ASSERT_EQ(project->getEventByProjectID(0, FMOD_EVENT_ERROR_ON_DISKACCESS, &event), FMOD_OK);
    event->start();
    // The event has started but holds no voice: no channel plays and its state is virtual.
    int channels = -1;
    system->getChannelsPlaying(&channels);
    EXPECT_EQ(channels, 0);
    FMOD_EVENT_STATE state = 0;
    event->getState(&state);
    EXPECT_TRUE(state & FMOD_EVENT_STATE_VIRTUAL);
    EXPECT_EQ(events->release(), FMOD_OK);
}

TEST_F(WaveOutputTest, TheSoftwareRateBecomesTheOutputsFrequency)
{
    EventSystem* events = nullptr;
    System* system = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&events), FMOD_OK);
    events->getSystemObject(&system);
    // Buffer size and format are accepted before init; a running system refuses to change them.
    // 48000 differs from the 44100 Hz the wave writer reports, so reading it back shows that the
    // setting was taken.
    EXPECT_EQ(system->setDSPBufferSize(1024, 10), FMOD_OK);
    EXPECT_EQ(system->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0, FMOD_DSP_RESAMPLER_LINEAR), FMOD_OK);
    ASSERT_EQ(events->init(64, 0x3000009A, nullptr, 0), FMOD_OK);
    int rate = 0;
    EXPECT_EQ(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(events->release(), FMOD_OK);
}

TEST_F(WaveOutputTest, BeyondTheRealVoicesTheLeastAudibleEventsPlayVirtual)
{
    OpenSystem system;
    std::vector<EventDescription> descriptions;
    for (int i = 0; i < 70; ++i) {
        EventDescription loop = eventOf("loop" + std::to_string(i), 0);
        loop.loop = true;
        // Volumes rise from 1/70 to 1, so the index is also the order of audibility.
        loop.volume = float(i + 1) / 70.0f;
        descriptions.push_back(loop);
    }
    EventProject* project = system.load(bytesOf(projectOf(descriptions)));
    system.preload("sfx", bytesOf({tone(0.2, 440.0, 0.1)}));
    std::vector<Event*> events;
    for (int i = 0; i < 70; ++i) {
        events.push_back(system.event(project, i));
        events.back()->start();
    }
    // Voices are settled by an update: before it, which events are virtual isn't what the test
    // checks.
    system.events->update();
    int channels = 0;
    EXPECT_EQ(system.lowLevel->getChannelsPlaying(&channels), FMOD_OK);
    // OpenSystem asks for 64 channels. Of the 70 events the six quietest, 0 to 5, are left without
    // one.
    EXPECT_EQ(channels, 64);
    for (int i = 0; i < 70; ++i) {
        FMOD_EVENT_STATE state = 0;
        events[i]->getState(&state);
        // Masking both flags shows that an event has one of them and never both.
        EXPECT_EQ(state & (FMOD_EVENT_STATE_VIRTUAL | FMOD_EVENT_STATE_CHANNELSACTIVE),
                  i < 6 ? FMOD_EVENT_STATE_VIRTUAL : FMOD_EVENT_STATE_CHANNELSACTIVE)
            << i;
    }
    // Stopping the loudest event frees one voice. Event 5, at 6/70, is the loudest of those
    // waiting.
    events[69]->stop(true);
    system.events->update();
    FMOD_EVENT_STATE state = 0;
    events[5]->getState(&state);
    EXPECT_TRUE(state & FMOD_EVENT_STATE_CHANNELSACTIVE) << "the loudest virtual voice takes the freed one";
}

// The scene, played by the device clock: what starts when (seconds after the first click's start).
class Scene {
public:
    explicit Scene(OpenSystem& system) : m_system(system) {}
    // Runs the event system until `at` seconds after the scene began.
    void waitUntil(double at)
    {
        // Keeps updating while it waits, so that ends, fades and streams go on. The 1 ms sleep
        // makes it return slightly late, which is why the tests record time() next to each start
        // and don't rely on the planned second. Before begin() it counts from the clock's zero, so
        // a first waitUntil(0.1) gives a stretch of silence ahead of the scene.
        while (Testing::getClockSeconds() < m_begin + at) {
            m_system.events->update();
            Plinth::PThread::sleep(1);
        }
    }
    // Called right before the first sound, which makes that sound's start time zero.
    void begin() { m_begin = Testing::getClockSeconds(); }
    Event* play(EventProject* project, int index, const FMOD_VECTOR* position)
    {
        Event* event = m_system.event(project, index);
        // Set before the start, so that the event is heard from its place from the first sample.
        // Null leaves the position of a 2-D event alone.
        event->set3DAttributes(position, nullptr, nullptr);
        EXPECT_EQ(event->start(), FMOD_OK);
        return event;
    }
    double time() const { return Testing::getClockSeconds() - m_begin; }

private:
    OpenSystem& m_system;
    double m_begin = 0.0;
};

TEST_F(WaveOutputTest, TheSceneIsHeardWhenAndWhereItPlays)
{
    const char* wavePath = std::getenv("HARVO_FMOD_WAVE");
    ASSERT_NE(wavePath, nullptr);
    // Times in seconds from the first click's start, as the scene really started them.
    double rightClick = 0, leftClick = 0, nearClick = 0, farClick = 0, reference = 0, quarter = 0, paused = 0;
    double killedStart = 0, killed = 0, stoppedStart = 0, stopped = 0;
    constexpr double kFade = 0.3;
    {
        // The block releases the system before the file is read, so that the wave writer has
        // finished it.
        OpenSystem system;
        ASSERT_EQ(system.initResult, FMOD_OK);
        const FMOD_VECTOR forward{0.0f, 1.0f, 0.0f}, up{0.0f, 0.0f, 1.0f};
        // Forward +y and up +z put the listener's right at +x, which the click positions below
        // rely on.
        ASSERT_EQ(system.events->set3DListenerAttributes(0, nullptr, nullptr, &forward, &up), FMOD_OK);
        EventDescription click = eventOf("click", 0, true);
        // The four clicks come from one event, each with an instance free for it.
        click.playbacks = 4;
        EventDescription steady = eventOf("reference", 1);
        EventDescription quarterTone = eventOf("quarter", 1);
        quarterTone.category = 2;
        EventDescription pausedTone = eventOf("paused", 1);
        pausedTone.category = 4;
        EventDescription loop = eventOf("loop", 2);
        loop.loop = true;
        loop.fadeOut_s = float(kFade);
        // One playback for the loop that is killed and one for the loop that fades.
        loop.playbacks = 2;
        EventProject* project = system.load(bytesOf(projectOf({click, steady, quarterTone, pausedTone, loop})));
        system.preload("sfx", bytesOf({tone(0.02, 1000.0, 0.5), tone(0.2, 440.0, 0.4), tone(0.25, 440.0, 0.4)}));
        EventCategory* category = nullptr;
        ASSERT_EQ(system.events->getCategoryByIndex(2, &category), FMOD_OK);
        // A quarter of the amplitude is 20 * log10(4), about 12 dB down, which is checked against
        // the reference tone below.
        category->setVolume(0.25f);
        ASSERT_EQ(system.events->getCategoryByIndex(4, &category), FMOD_OK);
        // Paused before its event starts, so not even the beginning may be heard.
        category->setPaused(true);

        Scene scene(system);
        // Both 10 m away, so the clicks differ in direction alone.
        const FMOD_VECTOR right{10.0f, 0.0f, 0.0f}, left{-10.0f, 0.0f, 0.0f};
        // Both straight ahead, so the clicks differ in distance alone.
        const FMOD_VECTOR near{0.0f, 10.0f, 0.0f}, far{0.0f, 40.0f, 0.0f};
        scene.waitUntil(0.1);
        scene.begin();
        scene.play(project, 0, &right);
        scene.waitUntil(0.5);
        leftClick = scene.time();
        scene.play(project, 0, &left);
        scene.waitUntil(0.8);
        nearClick = scene.time();
        scene.play(project, 0, &near);
        scene.waitUntil(1.1);
        farClick = scene.time();
        scene.play(project, 0, &far);
        scene.waitUntil(1.4);
        reference = scene.time();
        scene.play(project, 1, nullptr);
        scene.waitUntil(1.7);
        quarter = scene.time();
        scene.play(project, 2, nullptr);
        scene.waitUntil(2.0);
        paused = scene.time();
        scene.play(project, 3, nullptr);
        scene.waitUntil(2.3);
        killedStart = scene.time();
        Event* killedLoop = scene.play(project, 4, nullptr);
        scene.waitUntil(2.6);
        // Each time is read just before the call it belongs to, as near to the real moment as the
        // polling allows.
        killed = scene.time();
        EXPECT_EQ(killedLoop->stop(true), FMOD_OK);
        scene.waitUntil(2.8);
        stoppedStart = scene.time();
        Event* stoppedLoop = scene.play(project, 4, nullptr);
        scene.waitUntil(3.1);
        stopped = scene.time();
        EXPECT_EQ(stoppedLoop->stop(false), FMOD_OK);
        // The fade begun at about 3.1 s ends at about 3.4 s; the rest records the silence after
        // it.
        scene.waitUntil(3.6);
    }
    const Plinth::Testing::WaveFile wave = Plinth::Testing::readWaveFile(wavePath);
    ASSERT_EQ(wave.rate, 44100u);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.bits, 16);
    const double rate = wave.rate;
    // A mixing period of OpenAL's wave writer.
    const double period = 1024.0 / rate;
    // The first click's onset ties the file to the scene: everything else is placed relative to
    // it, whatever silence the file begins with.
    const size_t first = wave.onset(0, 0.05);
    ASSERT_LT(first, wave.frames());
    // Scene seconds to file frames: 0.5 s is 22050 frames after the first click.
    auto frameAt = [&](double t) { return first + size_t(t * rate); };
    // The search starts 0.1 s early, in the silence between the clicks, so that a small error in
    // timing can't skip the onset.
    const size_t second = wave.onset(frameAt(leftClick - 0.1), 0.05);
    // The clicks were started 0.5 s apart by the device clock, give or take the polling.
    EXPECT_NEAR((second - first) / rate, leftClick - rightClick, period + 0.010);
    // The window is the length of the click, so no silence lowers the level.
    const size_t clickFrames = size_t(0.02 * rate);
    EXPECT_GE(wave.level(first, clickFrames, 1) - wave.level(first, clickFrames, 0), 6.0) << "right louder";
    EXPECT_GE(wave.level(second, clickFrames, 0) - wave.level(second, clickFrames, 1), 6.0) << "left louder";
    const size_t nearAt = wave.onset(frameAt(nearClick - 0.1), 0.01);
    // The threshold is a fifth of the near click's, because this click is about a quarter as
    // strong.
    const size_t farAt = wave.onset(frameAt(farClick - 0.1), 0.002);
    // Four times the distance leaves a quarter of the amplitude, 12.04 dB less.
    EXPECT_NEAR(wave.level(nearAt, clickFrames, 2) - wave.level(farAt, clickFrames, 2), 20.0 * std::log10(4.0), 1.0)
        << "inverse distance: 10 m against 40 m";
    const size_t steadyFrames = size_t(0.1 * rate);
    // Starts 50 ms in and lasts 100 ms, which stays inside the 0.2 s tone and clear of its edges.
    const double referenceLevel = wave.level(frameAt(reference + 0.05), steadyFrames, 2);
    EXPECT_NEAR(referenceLevel - wave.level(frameAt(quarter + 0.05), steadyFrames, 2), 12.0, 1.0);
    // 0.25 s covers the whole 0.2 s tone, had it played.
    EXPECT_LT(wave.level(frameAt(paused), size_t(0.25 * rate), 2), -60.0) << "paused category";
    EXPECT_NEAR(wave.level(frameAt(killedStart + 0.05), steadyFrames, 2), referenceLevel, 1.0);
    // The window opens one mixing period (about 23 ms) and 20 ms after the kill, as sound already
    // mixed is still heard, and closes 10 ms before the next loop starts.
    EXPECT_LT(wave.level(frameAt(killed + period + 0.020), size_t((stoppedStart - killed - period - 0.03) * rate), 2),
              -60.0)
        << "killed loop";
    const double beforeStop = wave.level(frameAt(stopped - 0.1), size_t(0.05 * rate), 2);
    // A 50 ms window centred half way through the 0.3 s fade, moved on by one mixing period. Half
    // the amplitude is 6 dB; the wide tolerance allows for the slope within the window and for the
    // delay of the output.
    const double midFade = wave.level(frameAt(stopped + period + kFade / 2 - 0.025), size_t(0.05 * rate), 2);
    EXPECT_NEAR(beforeStop, referenceLevel, 1.0);
    EXPECT_NEAR(beforeStop - midFade, 6.0, 2.5) << "half way through the fade, half the level";
    // Two periods and 20 ms of margin after the fade's nominal end.
    EXPECT_LT(wave.level(frameAt(stopped + kFade + 2 * period + 0.020), size_t(0.1 * rate), 2), -60.0)
        << "stopped loop after its fade";
}

TEST_F(WaveOutputTest, WithoutZUpTheRightIsMinusXAndAnApproachingEventSoundsHigher)
{
    const char* wavePath = std::getenv("HARVO_FMOD_WAVE");
    ASSERT_NE(wavePath, nullptr);
    double moving = 0.0;
    {
        OpenSystem system;
        EventDescription hum = eventOf("hum", 0, true);
        hum.loop = true;
        // The killed event and the approaching one each get an instance.
        hum.playbacks = 2;
        EventProject* project = system.load(bytesOf(projectOf({hum})));
        system.preload("sfx", bytesOf({tone(1.0, 1000.0, 0.5)}));
        Scene scene(system);
        // The listener keeps its start-up attributes: forward +z, up +y.
        const FMOD_VECTOR right{-10.0f, 0.0f, 0.0f}, ahead{0.0f, 0.0f, 10.0f};
        // From z = 10 towards the listener at the origin, at a tenth of the 343.3 m/s speed of
        // sound used below.
        const FMOD_VECTOR approaching{0.0f, 0.0f, -34.33f};
        scene.waitUntil(0.1);
        scene.begin();
        Event* still = scene.play(project, 0, &right);
        scene.waitUntil(0.3);
        // Killed at once, so that its steady 1000 Hz doesn't mix with the shifted tone measured
        // later.
        still->stop(true);
        moving = scene.time();
        // Scene::play passes no velocity, so this event is set up by hand.
        Event* closing = system.event(project, 0);
        closing->set3DAttributes(&ahead, &approaching, nullptr);
        closing->start();
        scene.waitUntil(0.6);
    }
    const Plinth::Testing::WaveFile wave = Plinth::Testing::readWaveFile(wavePath);
    const size_t first = wave.onset(0, 0.05);
    ASSERT_LT(first, wave.frames());
    const size_t stillFrames = size_t(0.1 * wave.rate);
    EXPECT_GE(wave.level(first, stillFrames, 1) - wave.level(first, stillFrames, 0), 6.0) << "right louder";
    // Measured from 0.1 s after the start, clear of the killed loop, for 0.15 s; the event plays
    // for about 0.3 s.
    const size_t closingAt = first + size_t((moving + 0.1) * wave.rate);
    // 1000 * 343.3 / 308.97 is about 1111 Hz. The 15 Hz tolerance is far smaller than the 111 Hz
    // shift, so an unshifted tone fails.
    EXPECT_NEAR(wave.frequency(closingAt, size_t(0.15 * wave.rate), 0), 1000.0 * 343.3 / (343.3 - 34.33), 15.0);
}

// A wave at half the output's rate is resampled through a filter: a tone keeps its level, and the
// mirror image that unfiltered resampling leaves above the wave's own Nyquist frequency (at 22050 Hz
// less the tone) stays far below it.
TEST_F(WaveOutputTest, AWaveAtHalfTheOutputsRateIsHeardWithoutItsMirrorImage)
{
    const char* wavePath = std::getenv("HARVO_FMOD_WAVE");
    ASSERT_NE(wavePath, nullptr);
    constexpr uint32_t kHalfRate = 22050;
    constexpr double kTone = 8000.0;
    // Built by hand, since tone() always uses 44100 Hz.
    WaveDescription high;
    high.sampleRate = kHalfRate;
    high.samples.resize(size_t(0.5 * kHalfRate));
    for (size_t i = 0; i < high.samples.size(); ++i)
        high.samples[i] = int16_t(std::lround(16383.0 * std::sin(2.0 * M_PI * kTone * double(i) / kHalfRate)));
    {
        OpenSystem system;
        EventProject* project = system.load(bytesOf(projectOf({eventOf("whistle", 0)})));
        system.preload("sfx", bytesOf({high}));
        Scene scene(system);
        scene.waitUntil(0.1);
        scene.begin();
        scene.play(project, 0, nullptr);
        // Leaves 0.2 s after the 0.5 s wave, so the file holds all of it.
        scene.waitUntil(0.7);
    }
    const Plinth::Testing::WaveFile wave = Plinth::Testing::readWaveFile(wavePath);
    const size_t first = wave.onset(0, 0.05);
    // The file must reach past the window measured below, which ends 0.35 s after the onset.
    ASSERT_LT(first + size_t(0.4 * wave.rate), wave.frames());
    // From 0.1 to 0.35 s, inside the 0.5 s wave and away from its start and end, whose edges would
    // spread over the spectrum.
    const size_t from = first + size_t(0.1 * wave.rate), count = size_t(0.25 * wave.rate);
    const double tone = wave.spectrumLevel(from, count, 0, kTone);
    // 22050 - 8000 = 14050 Hz, above the wave's own limit of 11025 Hz but below the output's 22050
    // Hz, so an image would be in the file.
    const double image = wave.spectrumLevel(from, count, 0, double(kHalfRate) - kTone);
    // Guards the check after it: without a tone there would be no image either.
    EXPECT_GT(tone, -20.0);
    EXPECT_LT(image, tone - 50.0) << "tone " << tone << " dB, image " << image << " dB";
}

TEST_F(WaveOutputTest, AStreamedWaveIsFedFromItsFileAndHeardWhole)
{
    const char* wavePath = std::getenv("HARVO_FMOD_WAVE");
    ASSERT_NE(wavePath, nullptr);
    // Declared before the system, so the folder is still there while the stream reads from it.
    Plinth::Testing::TemporaryFolder folder;
    const std::string path = folder / "music.fsb";
    {
        // Longer than the stream thread's queue, so that it refills while the wave plays.
        Plinth::PSerialization::PStreamWriterFile file(path.c_str());
        // The event plays the second wave. Its 500 Hz tells it from the 1000 Hz one ahead of it,
        // so a stream that starts at the wrong wave is heard. The writer goes out of scope before
        // the stream opens the file.
        const WaveDescription waves[] = {tone(0.1, 1000.0, 0.5), tone(0.8, 500.0, 0.4)};
        ASSERT_EQ(writeSoundBank(waves, file), Plinth::PE_OK);
    }
    {
        OpenSystem system;
        ProjectDescription description = projectOf({eventOf("song", 1)});
        // Replaces the "sfx" entry at index 0, the one eventOf refers to, so the name must match
        // the one given to preloadFSB.
        description.banks[0] = {"music", 1};
        EventProject* project = system.load(bytesOf(description));
        Sound* stream = nullptr;
        // A stream is opened by path, so no length or type is passed, unlike a bank in memory.
        ASSERT_EQ(system.lowLevel->createSound(path.c_str(), FMOD_CREATESTREAM, nullptr, &stream), FMOD_OK);
        ASSERT_EQ(system.events->preloadFSB("music", 0, stream, false), FMOD_OK);
        Scene scene(system);
        scene.waitUntil(0.1);
        scene.begin();
        Event* song = scene.play(project, 0, nullptr);
        // 0.15 s past the end of the 0.8 s wave.
        scene.waitUntil(0.95);
        EXPECT_FALSE(isPlaying(song));
    }
    const Plinth::Testing::WaveFile wave = Plinth::Testing::readWaveFile(wavePath);
    const size_t first = wave.onset(0, 0.05);
    ASSERT_LT(first, wave.frames());
    // Early, middle and late windows of 0.1 s, the last ending at 0.75 s, so a gap or wrong data
    // after a refill shows up as a changed pitch or level.
    for (double at : {0.05, 0.35, 0.65}) {
        SCOPED_TRACE(at);
        const size_t from = first + size_t(at * wave.rate);
        EXPECT_NEAR(wave.frequency(from, size_t(0.1 * wave.rate), 0), 500.0, 15.0);
        EXPECT_GT(wave.level(from, size_t(0.1 * wave.rate), 2), -20.0);
    }
    // From 0.85 to 0.9 s, after the wave's end: the stream must not repeat or run on into other
    // data.
    EXPECT_LT(wave.level(first + size_t(0.85 * wave.rate), size_t(0.05 * wave.rate), 2), -60.0);
}

} // namespace
} // namespace FMOD::TestFixtures
