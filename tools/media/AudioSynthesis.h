#pragma once
// The synthesis behind the game's sound banks: a wave is a sum of layers, each a source (tone,
// noise, formant-filtered buzz or a list of notes) shaped by an envelope, an optional filter and
// a slow random swell, normalised to its peak. Everything is plain arithmetic on fixed seeds, so
// the same recipe renders the same samples on every run.
#include <cstdint>
#include <string>
#include <vector>

namespace Vornak::Media {

enum class Shape : uint8_t { Sine, Triangle, Saw, Square };
enum class FilterType : uint8_t { None, Lowpass, Highpass, Bandpass };

struct FilterRecipe {
    FilterType mType = FilterType::None;
    float mFrequency = 1000.0f;
    float mQ = 0.707f;
};

// Attack rises linearly, hold stays at full level, release falls on an exponential curve that
// reaches zero at its end. A negative hold lasts until the end of the wave.
struct EnvelopeRecipe {
    float mAttack_s = 0.0f;
    float mHold_s = -1.0f;
    float mRelease_s = 0.0f;
};

// Amplitude times 1 - depth * m(t), with m a smooth random curve through a new point every
// 1/rate seconds.
struct SwellRecipe {
    float mRate = 0.0f;
    float mDepth01 = 0.0f;
    uint32_t mSeed = 0;
};

// A note of a note list: its pitches (none for a rest) and its length in beats.
struct NoteRecipe {
    std::vector<float> mFrequencies;
    float mBeats = 1.0f;
};

enum class SourceKind : uint8_t { Tone, Noise, Buzz, Notes };

struct LayerRecipe {
    SourceKind mKind = SourceKind::Tone;
    // Tone and notes: the wave shape, or additive harmonics (amplitudes of 1f, 2f, ...) on sines.
    Shape mShape = Shape::Sine;
    std::vector<float> mHarmonics;
    // Tone and buzz: the pitch, gliding to `mGlide` over the layer (0: no glide).
    float mFrequency = 440.0f;
    float mGlide = 0.0f;
    // Noise: white noise from this seed.
    uint32_t mSeed = 0;
    // Buzz: the vowels it passes through, evenly spread over the layer.
    std::vector<char> mVowels;
    // Notes: one beat's length and the notes in order; each note takes the envelope (its hold is the
    // note's length less the attack).
    float mBeat_s = 0.5f;
    std::vector<NoteRecipe> mNotes;

    float mStart_s = 0.0f;
    float mGain = 1.0f;
    EnvelopeRecipe mEnvelope;
    FilterRecipe mFilter;
    SwellRecipe mSwell;
};

struct WaveRecipe {
    std::string mName;
    float mLength_s = 1.0f;
    // The loudest sample's level, in decibels below full scale.
    float mPeak_dB = -3.0f;
    // A loop's end joins its start: layers that sustain to the end cross the seam with a fade, the
    // others (and every note) wrap around onto the start.
    bool mLoop = false;
    std::vector<LayerRecipe> mLayers;
};

// The vowels a buzz can pass through.
bool isVowel(char vowel);
// A note name ("C4", "F#3", "Bb5") as a frequency in equal temperament from A4 = 440 Hz; 0 for
// anything else.
float noteFrequency(const std::string& name);
// How long a layer sounds in a wave of `length_s` seconds.
float layerDuration(const LayerRecipe& layer, float length_s);

// The wave as 16-bit mono samples at `rate`; empty when the layers add up to silence.
std::vector<int16_t> renderWave(const WaveRecipe& wave, uint32_t rate);

} // namespace Vornak::Media
