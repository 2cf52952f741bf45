#pragma once
// The sound library's bank files, our own format. Every number is a little-endian 32-bit word
// (unsigned, or a float where marked); offsets count from the first byte of the bank, and every
// count, offset and text is checked against the bank's size before anything is used.
//
// Every bank starts with a BankHeader: magic "SBNK", version 1, file type, total byte size.
//
// File type 0, a project: after the header, a ProjectHeader, then its tables at the offsets it
// names. The project has one group holding the events in project-index order, and its categories
// (11 in the game's projects). Texts are NUL-terminated, inside the text block.
//   event:      name, category index, mode (FMOD_2D or FMOD_3D), volume (float, linear), pitch
//               (float, a rate factor), minimum and maximum distance (floats, metres), playbacks
//               (instances, at least 1), steal mode (StealMode), loop (0 or 1), fade-out (float,
//               seconds), first layer and layer count, first parameter and parameter count.
//   layer:      bank reference index, wave index in that bank, variant parameter (index among the
//               event's parameters, or kNoVariant) and its value range [low, high): a layer with a
//               variant plays only when that parameter's value lies in the range at start.
//   parameter:  name, minimum, maximum (floats), the volume curve and the pitch curve (first point,
//               point count; no points: no effect). A curve maps the value to a factor, linearly
//               between points sorted by value, held flat past either end.
//   bank ref:   name (the name the sound bank is preloaded under), maximum streams (the stream
//               instances a streamed bank wants; 0 for a bank held in memory).
//   category:   name, volume (float).
//
// File type 1, a sound bank: after the header, a WaveBankHeader, the wave table, then the sample
// data at a 16-byte aligned offset: signed 16-bit PCM, channels interleaved.
//   wave:       sample rate, channel count (1 or 2), frame count, byte offset inside the sample data.
//
// File type 2 is a sound bank streamed from a file: the file holds a type 1 bank.
#include <cstdint>

namespace FMOD::BankFormat {

constexpr uint32_t kMagic = 0x4B4E4253; // "SBNK"
constexpr uint32_t kVersion = 1;
constexpr uint32_t kFileTypeProject = 0;
constexpr uint32_t kFileTypeSoundBank = 1;
constexpr uint32_t kNoVariant = 0xFFFFFFFF;
constexpr uint32_t kSampleDataAlignment = 16;

enum class StealMode : uint32_t {
    // Take the instance that started first.
    Oldest = 0,
    // Answer FMOD_ERR_EVENT_FAILED.
    Fail = 1,
};

struct BankHeader {
    uint32_t magic;
    uint32_t version;
    uint32_t fileType;
    uint32_t byteSize;
};

struct ProjectHeader {
    uint32_t nameOffset;
    uint32_t groupNameOffset;
    uint32_t categoryCount;
    uint32_t categoryTable;
    uint32_t eventCount;
    uint32_t eventTable;
    uint32_t layerCount;
    uint32_t layerTable;
    uint32_t parameterCount;
    uint32_t parameterTable;
    uint32_t pointCount;
    uint32_t pointTable;
    uint32_t bankCount;
    uint32_t bankTable;
    uint32_t textBlock;
    uint32_t textSize;
};

struct EventRecord {
    uint32_t nameOffset;
    uint32_t category;
    uint32_t mode;
    float volume;
    float pitch;
    float minDistance;
    float maxDistance;
    uint32_t playbacks;
    uint32_t stealMode;
    uint32_t loop;
    float fadeOut_s;
    uint32_t firstLayer;
    uint32_t layerCount;
    uint32_t firstParameter;
    uint32_t parameterCount;
};

struct LayerRecord {
    uint32_t bank;
    uint32_t wave;
    uint32_t variantParameter;
    float variantLow;
    float variantHigh;
};

struct ParameterRecord {
    uint32_t nameOffset;
    float minimum;
    float maximum;
    uint32_t firstVolumePoint;
    uint32_t volumePointCount;
    uint32_t firstPitchPoint;
    uint32_t pitchPointCount;
};

struct CurvePoint {
    float value;
    float factor;
};

struct BankReferenceRecord {
    uint32_t nameOffset;
    uint32_t maxStreams;
};

struct CategoryRecord {
    uint32_t nameOffset;
    float volume;
};

struct WaveBankHeader {
    uint32_t waveCount;
    uint32_t waveTable;
    uint32_t sampleData;
    uint32_t sampleDataSize;
};

struct WaveRecord {
    uint32_t sampleRate;
    uint32_t channels;
    uint32_t frameCount;
    uint32_t byteOffset;
};

static_assert(sizeof(EventRecord) == 60 && sizeof(LayerRecord) == 20 && sizeof(ParameterRecord) == 28);

} // namespace FMOD::BankFormat
