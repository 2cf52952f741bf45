#pragma once
// Writes the banks of SoundBankFormat.h from descriptions, through the engine's stream writers:
// the media tool and the tests make their banks here, so that what they write is what the library
// reads. The same description gives the same bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/serialization/PByteArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "platform/fmod/SoundBankFormat.h"

namespace Plinth::PSerialization {
class PStreamWriter;
}

namespace FMOD::BankFormat {

struct LayerDescription {
    // Index into ProjectDescription::banks.
    uint32_t bank = 0;
    uint32_t wave = 0;
    // Index into the event's parameters, or kNoVariant; the layer plays when the parameter's value
    // lies in [variantLow, variantHigh) at start.
    uint32_t variantParameter = kNoVariant;
    float variantLow = 0.0f;
    float variantHigh = 0.0f;
};

struct ParameterDescription {
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    // Points sorted by value; empty: the parameter changes nothing (a variant selector).
    std::vector<CurvePoint> volumeCurve;
    std::vector<CurvePoint> pitchCurve;
};

struct EventDescription {
    std::string name;
    uint32_t category = 0;
    bool is3D = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    uint32_t playbacks = 1;
    StealMode stealMode = StealMode::Oldest;
    bool loop = false;
    float fadeOut_s = 0.0f;
    std::vector<LayerDescription> layers;
    std::vector<ParameterDescription> parameters;
};

struct BankReference {
    std::string name;
    // Stream instances of a streamed bank; 0 for a bank held in memory.
    uint32_t maxStreams = 0;
};

struct CategoryDescription {
    std::string name;
    float volume = 1.0f;
};

struct ProjectDescription {
    std::string name;
    std::string groupName;
    std::vector<CategoryDescription> categories;
    std::vector<BankReference> banks;
    // In project-index order.
    std::vector<EventDescription> events;
};

struct WaveDescription {
    uint32_t sampleRate = 44100;
    uint32_t channels = 1;
    // Interleaved frames; the frame count is samples.size() / channels.
    std::vector<int16_t> samples;
};

// The bytes the bank takes.
uint32_t measureProject(const ProjectDescription& project);
uint32_t measureSoundBank(std::span<const WaveDescription> waves);

// PE_OK, PE_INVALID_ARGUMENT for a description that names a bank, wave layer or parameter it does
// not have (a variant parameter past the event's, a wave with 0 or more than 2 channels or samples
// that do not fill whole frames), PE_UNKNOWN_ERROR when the stream refuses a write.
Plinth::PResult writeProject(const ProjectDescription& project, Plinth::PSerialization::PStreamWriter& stream);
Plinth::PResult writeSoundBank(std::span<const WaveDescription> waves, Plinth::PSerialization::PStreamWriter& stream);

// The same into a byte array (replacing its contents); PE_OUT_OF_MEMORY when it cannot be made.
Plinth::PResult writeProject(const ProjectDescription& project, Plinth::PSerialization::PByteArray& bytes);
Plinth::PResult writeSoundBank(std::span<const WaveDescription> waves, Plinth::PSerialization::PByteArray& bytes);

} // namespace FMOD::BankFormat
