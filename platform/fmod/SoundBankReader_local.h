#pragma once
// Reading the banks of SoundBankFormat.h: every count, offset and text is checked against the
// bank's size before it is used; a bank that fails a check is refused whole.
#include <cstdint>

#include "platform/fmod/FMODMemory_local.h"
#include "platform/fmod/SoundBankFormat.h"

namespace FMOD::BankFormat {

struct Curve {
    Memory::Vector<CurvePoint> points;
    // 1 without points.
    float factorAt(float value) const;
};

struct Parameter {
    Memory::String name;
    float minimum;
    float maximum;
    Curve volumeCurve;
    Curve pitchCurve;
};

struct Layer {
    uint32_t bank;
    uint32_t wave;
    uint32_t variantParameter;
    float variantLow;
    float variantHigh;
};

struct EventData {
    Memory::String name;
    uint32_t category;
    uint32_t mode;
    float volume;
    float pitch;
    float minDistance;
    float maxDistance;
    uint32_t playbacks;
    StealMode stealMode;
    bool loop;
    float fadeOut_s;
    Memory::Vector<Layer> layers;
    Memory::Vector<Parameter> parameters;
};

struct BankReference {
    Memory::String name;
    uint32_t maxStreams;
};

struct Category {
    Memory::String name;
    float volume;
};

struct ProjectData {
    Memory::String name;
    Memory::String groupName;
    Memory::Vector<Category> categories;
    Memory::Vector<BankReference> banks;
    Memory::Vector<EventData> events;
};

// False for bytes that are not a whole, consistent project.
bool readProject(const uint8_t* bytes, uint32_t size, ProjectData& project);

struct Wave {
    uint32_t sampleRate;
    uint32_t channels;
    uint32_t frameCount;
    // From the start of the bank.
    uint32_t byteOffset;
    double length_s() const { return double(frameCount) / sampleRate; }
};

// The wave table of a sound bank whose first `size` bytes are `bytes` (all of it, or for a
// streamed bank at least its headers and wave table); `bankSize` is the whole bank's size.
// False for a table that does not fit the bank or waves whose samples lie outside it.
bool readWaveTable(const uint8_t* bytes, uint32_t size, uint32_t bankSize, Memory::Vector<Wave>& waves);
// The bytes a sound bank's headers and wave table take, from its first 32 bytes; 0 when they are
// not a sound bank's.
uint32_t measureWaveTable(const uint8_t* headerBytes, uint32_t size, uint32_t* bankSize);

} // namespace FMOD::BankFormat
