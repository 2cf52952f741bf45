// 200 playing 3-D events moved every frame, then the event system's update, against a plain loop
// over 200 OpenAL sources setting position and gain; both on OpenAL's wave writer.
#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testsupport/PBenchmark.h"
#include "platform/fmod/FMOD.h"
#include "platform/fmod/SoundBankWriter.h"

using namespace FMOD;
using namespace FMOD::BankFormat;

namespace {

constexpr int kEvents = 200;
constexpr int kFrames = 100;
constexpr uint32_t kRepetitions = 5;

// A failed step ends the process, so no figure is printed for a half-built scene. The calls under
// test are made in the argument itself and run in every build.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::exit(1);
    }
}

// OpenAL reads its configuration once, at its first call: the wave writer, into a scratch file.
void selectWaveWriter()
{
    const std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    const std::string config = folder + "/fmod_bench.alsoft.conf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // ALSOFT_CONF names it.
    std::ofstream(config) << "[general]\ndrivers=wave\nchannels=stereo\n[wave]\nfile=" << folder
                          << "/fmod_bench.wav\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);
}

WaveDescription hum()
{
    WaveDescription wave;
    // One second at 44100 Hz holds exactly 220 cycles of the sine, so the wave loops without a
    // jump.
    wave.samples.resize(44100);
    for (size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] = int16_t(3000.0 * std::sin(2.0 * M_PI * 220.0 * double(i) / 44100.0));
    return wave;
}

FMOD_VECTOR placeOf(int event, int frame)
{
    // The events lie on a circle of radius 20, 0.031 radians apart, so 200 of them span 6.2
    // radians, almost a full turn. Each frame turns the circle by 0.01 radians, about 0.2 units of
    // travel, so every position changes.
    const float angle = float(event) * 0.031f + float(frame) * 0.01f;
    return {20.0f * std::cos(angle), 20.0f * std::sin(angle), 1.0f};
}

double timeEvents()
{
    EventSystem* events = nullptr;
    require(FMOD_EventSystem_Create(&events) == FMOD_OK, "event system");
    require(events->init(64, 0x3000009A, nullptr, 0) == FMOD_OK, "init");
    ProjectDescription description;
    description.name = "bench";
    description.groupName = "all";
    description.categories.push_back({"all", 1.0f});
    description.banks.push_back({"sfx", 0});
    for (int i = 0; i < kEvents; ++i) {
        EventDescription event;
        event.name = "hum" + std::to_string(i);
        event.is3D = true;
        event.loop = true;
        // Bank 0, wave 0; the variant parameter keeps its default kNoVariant, so the layer does
        // not depend on a parameter.
        event.layers.push_back({0, 0});
        description.events.push_back(event);
    }
    Plinth::PSerialization::PByteArray project, bank;
    const WaveDescription waves[] = {hum()};
    require(writeProject(description, project) == Plinth::PE_OK && writeSoundBank(waves, bank) == Plinth::PE_OK,
            "banks");
    FMOD_EVENT_LOADINFO load{};
    load.size = sizeof load;
    // The load takes the bytes through its name argument, so their length has to travel in the
    // load info.
    load.loadFromMemoryLength = project.getCount();
    EventProject* loaded = nullptr;
    require(events->load(reinterpret_cast<const char*>(project.getElements()), &load, &loaded) == FMOD_OK, "load");
    System* system = nullptr;
    events->getSystemObject(&system);
    FMOD_CREATESOUNDEXINFO info{};
    info.size = sizeof info;
    info.length = bank.getCount();
    Sound* sound = nullptr;
    // The preload name must match the bank named in the description. It comes before the events
    // are fetched, because a lookup whose bank is not loaded fails.
    require(system->createSound(reinterpret_cast<const char*>(bank.getElements()), FMOD_OPENMEMORY, &info, &sound) ==
                    FMOD_OK &&
                events->preloadFSB("sfx", 0, sound, false) == FMOD_OK,
            "sound bank");
    std::vector<Event*> playing(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        require(loaded->getEventByProjectID(i, FMOD_EVENT_ERROR_ON_DISKACCESS, &playing[i]) == FMOD_OK, "event");
        playing[i]->start();
    }
    // The counter lives outside the lambda, so each repetition goes on from the last position
    // instead of jumping back to the start.
    int frame = 0;
    const double seconds = Plinth::PBench::bestOf(kRepetitions, [&] {
        for (int f = 0; f < kFrames; ++f, ++frame) {
            for (int i = 0; i < kEvents; ++i) {
                const FMOD_VECTOR position = placeOf(i, frame);
                playing[i]->set3DAttributes(&position, nullptr, nullptr);
            }
            // One update follows all 200 moves, so the measured time holds both the calls on the
            // events and the system's own work.
            events->update();
        }
    });
    // The time is already taken, so the release is not part of it, and it comes before main opens
    // a device for the plain sources.
    events->release();
    return seconds;
}

double timePlainSources()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    require(device != nullptr, "device");
    // Asks for as many mono sources as there are events; the 0 ends the list.
    const ALCint attributes[] = {ALC_MONO_SOURCES, kEvents, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    require(context && alcMakeContextCurrent(context), "context");
    const WaveDescription wave = hum();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, wave.samples.data(), ALsizei(wave.samples.size() * 2), 44100);
    std::vector<ALuint> sources(kEvents);
    alGenSources(kEvents, sources.data());
    // All the sources share one buffer of the same hum and loop it, so they are still playing
    // however long the measurement takes.
    for (ALuint source : sources) {
        alSourcei(source, AL_BUFFER, ALint(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcePlay(source);
    }
    int frame = 0;
    const double seconds = Plinth::PBench::bestOf(kRepetitions, [&] {
        for (int f = 0; f < kFrames; ++f, ++frame) {
            // The baseline makes two OpenAL calls per source, 400 a frame, with the same positions
            // as the events and a constant gain.
            for (int i = 0; i < kEvents; ++i) {
                const FMOD_VECTOR position = placeOf(i, frame);
                alSource3f(sources[i], AL_POSITION, position.x, position.y, position.z);
                alSourcef(sources[i], AL_GAIN, 1.0f);
            }
        }
    });
    // Sources go before the buffer, since OpenAL does not delete a buffer that is in use. The
    // context is made not current before it is destroyed, and the device closes last.
    alDeleteSources(kEvents, sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return seconds;
}

} // namespace

int main()
{
    // This must run before timeEvents, whose calls are the first to reach OpenAL; a later change
    // of the variable would not be read.
    selectWaveWriter();
    Plinth::PBench::printTitle("200 playing 3-D events moved every frame, 100 frames");
    const double events = timeEvents();
    const double plain = timePlainSources();
    Plinth::PBench::printFigure("events moved and updated", events, "plain OpenAL sources", plain,
                                Plinth::PBench::PRatio::MultipleOfTime);
    return 0;
}
