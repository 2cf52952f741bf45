/*
 * Turns a wave's recipe into 16-bit samples. renderWave gives each layer its own buffer, has
 * renderLayer fill it from excite and a Biquad, and adds it into one mix in double precision. The
 * mix is scaled to its peak once at the end, so layer gains only set the balance between layers.
 * The generators and filters carry state from sample to sample, so they are built afresh for each
 * layer or note and must be stepped in time order, one call per sample. The note and vowel helpers
 * and layerDuration answer questions about a recipe without rendering it.
 */
#include "AudioSynthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Vornak::Media {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The longest fade across a loop's seam.
constexpr double kLoopFade_s = 0.25;
// How often a buzz's formant filters follow its vowels.
constexpr uint32_t kFormantStep = 32;

// A small permuted congruential generator: fixed arithmetic, so a seed gives the same noise on every
// machine.
class Random {
public:
    // The multiplier is odd, so different seeds always start from different states, and the added
    // constant keeps seed 0 from starting at state 0.
    explicit Random(uint32_t seed) : m_state(uint64_t(seed) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    // Uniform in [-1, 1).
    double next()
    {
        // The output is mixed from the state before the step, so both must come from the same
        // saved value.
        const uint64_t old = m_state;
        m_state = old * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t shifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        const uint32_t rotation = uint32_t(old >> 59u);
        // The mask keeps the left shift at 0 rather than 32 when the rotation is 0, since shifting
        // a 32-bit value by 32 is undefined.
        const uint32_t bits = (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
        // Dividing by 2^31 maps 0 to -1 and the largest value, 2^32 - 1, to just under 1.
        return double(bits) / 2147483648.0 - 1.0;
    }

private:
    uint64_t m_state;
};

// A second-order section with the usual cookbook coefficients (the band-pass peaks at unity).
class Biquad {
public:
    // Replaces the coefficients but leaves the delay values m_z1 and m_z2 alone, so a filter can
    // be retuned in mid-signal without restarting; FormantVoice does this every few samples.
    void set(FilterType type, double frequency, double q, double rate)
    {
        const double w = kTwoPi * frequency / rate;
        const double c = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        switch (type) {
        case FilterType::Lowpass:
            m_b = {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0};
            break;
        case FilterType::Highpass:
            m_b = {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0};
            break;
        case FilterType::Bandpass:
            m_b = {alpha, 0.0, -alpha};
            break;
        case FilterType::None:
            m_b = {a0, 0.0, 0.0};
            break;
        }
        // The feedback terms below are divided by a0 as well, which lets process leave it out.
        for (double& b : m_b)
            b /= a0;
        m_a1 = -2.0 * c / a0;
        m_a2 = (1.0 - alpha) / a0;
    }

    double process(double x)
    {
        // Transposed direct form II: each delay value already holds the sum the next sample needs,
        // so m_z1 must be updated from the old m_z2 before m_z2 is overwritten.
        const double y = m_b[0] * x + m_z1;
        m_z1 = m_b[1] * x - m_a1 * y + m_z2;
        m_z2 = m_b[2] * x - m_a2 * y;
        return y;
    }

private:
    // These defaults pass a sample through unchanged; renderLayer relies on that when a layer has
    // no filter.
    std::array<double, 3> m_b{1.0, 0.0, 0.0};
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_z1 = 0.0;
    double m_z2 = 0.0;
};

struct Formants {
    char m_vowel;
    std::array<double, 3> m_frequencies;
};

// An adult voice's first three formants.
constexpr Formants kVowels[] = {
    {'a', {730.0, 1090.0, 2440.0}}, {'e', {530.0, 1840.0, 2480.0}}, {'i', {270.0, 2290.0, 3010.0}},
    {'o', {570.0, 840.0, 2410.0}},  {'u', {300.0, 870.0, 2240.0}},
};
// Weights of the first, second and third formant in the sum.
constexpr std::array<double, 3> kFormantGains{1.0, 0.6, 0.3};
// In hertz; follow divides a formant's frequency by its bandwidth to get the filter's Q.
constexpr std::array<double, 3> kFormantBandwidths{90.0, 110.0, 170.0};

const Formants& formantsOf(char vowel)
{
    for (const Formants& entry : kVowels) {
        if (entry.m_vowel == vowel)
            return entry;
    }
    // An unknown letter sounds as 'a'; isVowel tells the two cases apart beforehand.
    return kVowels[0];
}

// The correction that takes the step out of a naive saw or square at each wrap of the phase.
double polyBlep(double phase, double increment)
{
    // Just after the wrap the result climbs from -1 to 0 within one step. Subtracted from a saw
    // that restarts at -1, it gives 0 at phase 0, midway along the jump. An increment of 0 enters
    // neither branch, so nothing is divided by it.
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap it climbs from 0 to 1, bringing a saw near 1 down towards the same
    // midpoint.
    if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A periodic wave with its phase in [0, 1).
class Oscillator {
public:
    // Keeps a reference to the harmonics, so the vector must outlive the oscillator.
    Oscillator(Shape shape, const std::vector<float>& harmonics) : m_shape(shape), m_harmonics(harmonics) {}

    double next(double frequency, double rate)
    {
        // Half a cycle per sample is the highest pitch the rate can carry; faster ones are held
        // there.
        const double increment = std::min(frequency / rate, 0.5);
        double value = 0.0;
        if (!m_harmonics.empty()) {
            // Harmonics at or above half the sampling rate are left out, as they would fold back
            // as false lower pitches. At 48000 Hz a 5000 Hz tone keeps four of them: the fifth, at
            // 25000 Hz, is past 24000.
            for (size_t k = 0; k < m_harmonics.size() && double(k + 1) * increment < 0.5; ++k)
                value += m_harmonics[k] * std::sin(kTwoPi * double(k + 1) * m_phase);
        } else {
            switch (m_shape) {
            case Shape::Sine:
                value = std::sin(kTwoPi * m_phase);
                break;
            case Shape::Triangle:
                value = 1.0 - 4.0 * std::abs(m_phase - 0.5);
                break;
            case Shape::Saw:
                value = 2.0 * m_phase - 1.0 - polyBlep(m_phase, increment);
                break;
            case Shape::Square: {
                // The square also falls in mid-cycle. Shifting the phase by half a cycle puts that
                // edge at 0, where polyBlep expects it, and the sign is reversed because the edge
                // goes down.
                const double half = std::fmod(m_phase + 0.5, 1.0);
                value = (m_phase < 0.5 ? 1.0 : -1.0) + polyBlep(m_phase, increment) - polyBlep(half, increment);
                break;
            }
            }
        }
        m_phase += increment;
        // Keeps the phase in [0, 1), which polyBlep and the shapes need, and stops precision
        // fading over a long wave.
        m_phase -= std::floor(m_phase);
        return value;
    }

private:
    Shape m_shape;
    const std::vector<float>& m_harmonics;
    double m_phase = 0.0;
};

// Level in [0, 1] at t seconds from the start of the layer or note. The hold is passed in because
// the recipe's own may be negative or, for notes, replaced by the note's length. Zero attack or
// release skips its stage before any division.
double envelopeAt(const EnvelopeRecipe& envelope, double hold_s, double t)
{
    if (t < 0.0)
        return 0.0;
    if (t < envelope.mAttack_s)
        return t / envelope.mAttack_s;
    t -= envelope.mAttack_s;
    if (t < hold_s)
        return 1.0;
    t -= hold_s;
    if (t >= envelope.mRelease_s)
        return 0.0;
    // Subtracting this value and rescaling makes the curve run from exactly 1 to exactly 0, where
    // a bare exponential would end with a small step. Halfway through the release the level is
    // about 0.047.
    constexpr double kFloor = 0.0024787521766663585; // e^-6, where the curve is pulled down to zero
    return (std::exp(-6.0 * t / envelope.mRelease_s) - kFloor) / (1.0 - kFloor);
}

// A smooth random curve in [0, 1], through a new point every 1/rate seconds; read in time order.
class Swell {
public:
    explicit Swell(const SwellRecipe& recipe) : m_recipe(recipe), m_random(recipe.mSeed)
    {
        m_from = point();
        m_to = point();
    }

    double gainAt(double t)
    {
        if (m_recipe.mDepth01 <= 0.0f || m_recipe.mRate <= 0.0f)
            return 1.0;
        const double position = t * m_recipe.mRate;
        // Catches up on every point passed since the last call and cannot go back. At a rate of 2,
        // t = 0.75 gives position 1.5: one new point is drawn, and the blend is 0.5 between points
        // 1 and 2.
        while (double(m_index + 1) <= position) {
            m_from = m_to;
            m_to = point();
            ++m_index;
        }
        // The cosine blend is level at both points, so the curve has no corners where its pieces
        // meet.
        const double blend = 0.5 - 0.5 * std::cos(std::numbers::pi * (position - double(m_index)));
        return 1.0 - m_recipe.mDepth01 * (m_from + (m_to - m_from) * blend);
    }

private:
    double point() { return 0.5 * (m_random.next() + 1.0); }

    const SwellRecipe& m_recipe;
    Random m_random;
    double m_from;
    double m_to;
    uint64_t m_index = 0;
};

// The pitch moves by equal ratios in equal times, so it sounds even: from 440 to 880 Hz it is at
// about 622 Hz halfway, not 660. After the duration it stays at the target.
double glideAt(const LayerRecipe& layer, double duration_s, double t)
{
    if (layer.mGlide <= 0.0f || duration_s <= 0.0)
        return layer.mFrequency;
    return layer.mFrequency * std::pow(double(layer.mGlide) / layer.mFrequency, std::min(t / duration_s, 1.0));
}

// A voice's saw through three formant band-passes that move from vowel to vowel.
class FormantVoice {
public:
    FormantVoice(const LayerRecipe& layer, double duration_s, double rate)
        : m_layer(layer), m_duration_s(duration_s), m_rate(rate), m_source(Shape::Saw, kNoHarmonics)
    {
    }

    double next(uint64_t n)
    {
        const double t = double(n) / m_rate;
        // Sample 0 always tunes the filters before they are first used, so n must start at 0 and
        // rise by one each call.
        if (n % kFormantStep == 0)
            follow(t);
        const double buzz = m_source.next(glideAt(m_layer, m_duration_s, t), m_rate);
        double value = 0.0;
        for (size_t k = 0; k < m_filters.size(); ++k)
            value += kFormantGains[k] * m_filters[k].process(buzz);
        return value;
    }

private:
    void follow(double t)
    {
        const std::vector<char>& vowels = m_layer.mVowels;
        // Three vowels over 2 seconds put t = 0.5 at position 0.5, halfway from the first to the
        // second. A single vowel stays at position 0.
        const double position = vowels.size() < 2 ? 0.0
                                                  : std::clamp(t / m_duration_s, 0.0, 1.0) * double(vowels.size() - 1);
        // At the very end the position reaches the last vowel; the limits make both ends of the
        // blend that vowel instead of reading past the list.
        const size_t from = std::min(size_t(position), vowels.size() - 1);
        const size_t to = std::min(from + 1, vowels.size() - 1);
        const double blend = position - double(from);
        for (size_t k = 0; k < m_filters.size(); ++k) {
            const double a = formantsOf(vowels[from]).m_frequencies[k];
            const double b = formantsOf(vowels[to]).m_frequencies[k];
            const double frequency = a + (b - a) * blend;
            // From 'a' to 'e' the first formant is at 630 Hz halfway, giving a Q of 630 / 90 = 7.
            m_filters[k].set(FilterType::Bandpass, frequency, frequency / kFormantBandwidths[k], m_rate);
        }
    }

    // Static because the oscillator keeps a reference to it.
    static inline const std::vector<float> kNoHarmonics;
    const LayerRecipe& m_layer;
    double m_duration_s;
    double m_rate;
    Oscillator m_source;
    std::array<Biquad, 3> m_filters;
};

// The layer's source times its envelope and swell, `count` samples from its start; a note list
// places each note's envelope at the note.
std::vector<double> excite(const LayerRecipe& layer, double hold_s, double rate, size_t count)
{
    std::vector<double> samples(count, 0.0);
    const EnvelopeRecipe& envelope = layer.mEnvelope;
    if (layer.mKind == SourceKind::Notes) {
        double at_s = 0.0;
        for (const NoteRecipe& note : layer.mNotes) {
            const double length_s = note.mBeats * layer.mBeat_s;
            // The attack counts as part of the note's length and the release comes after it. A 0.5
            // s note with 0.01 s attack and 0.2 s release holds for 0.49 s and sounds for 0.7 s,
            // overlapping the next note by 0.2 s.
            const double noteHold_s = std::max(length_s - envelope.mAttack_s, 0.0);
            const double span_s = envelope.mAttack_s + noteHold_s + envelope.mRelease_s;
            // Each start is rounded from the unrounded running time, so rounding errors do not
            // build up over a long tune.
            const size_t first = size_t(std::lround(at_s * rate));
            const size_t last = std::min(count, first + size_t(std::ceil(span_s * rate)));
            // Each pitch of a chord gets its own oscillator from phase 0, and the sums add to
            // earlier notes' releases. A rest has no pitches and only moves the time on.
            for (const float frequency : note.mFrequencies) {
                Oscillator voice(layer.mShape, layer.mHarmonics);
                for (size_t n = first; n < last; ++n) {
                    const double t = double(n - first) / rate;
                    samples[n] += voice.next(frequency, rate) * envelopeAt(envelope, noteHold_s, t);
                }
            }
            at_s += length_s;
        }
        // Returns before the swell is made, so notes are shaped by their envelopes alone.
        return samples;
    }
    const double duration_s = envelope.mAttack_s + hold_s + envelope.mRelease_s;
    // Samples after the span stay zero, which leaves the filter room to ring out.
    const size_t span = std::min(count, size_t(std::ceil(duration_s * rate)));
    Swell swell(layer.mSwell);
    Random noise(layer.mSeed);
    Oscillator tone(layer.mShape, layer.mHarmonics);
    FormantVoice voice(layer, duration_s, rate);
    for (size_t n = 0; n < span; ++n) {
        const double t = double(n) / rate;
        double value = 0.0;
        switch (layer.mKind) {
        case SourceKind::Tone:
            value = tone.next(glideAt(layer, duration_s, t), rate);
            break;
        case SourceKind::Noise:
            value = noise.next();
            break;
        case SourceKind::Buzz:
            value = voice.next(n);
            break;
        case SourceKind::Notes:
            break;
        }
        samples[n] = value * envelopeAt(envelope, hold_s, t) * swell.gainAt(t);
    }
    return samples;
}

// The excitation through the layer's filter, which rings on after it for the rest of the buffer.
std::vector<double> renderLayer(const LayerRecipe& layer, double hold_s, double rate, size_t count)
{
    std::vector<double> samples = excite(layer, hold_s, rate, count);
    Biquad filter;
    if (layer.mFilter.mType != FilterType::None)
        filter.set(layer.mFilter.mType, layer.mFilter.mFrequency, layer.mFilter.mQ, rate);
    // The filter must run over the silent tail too, as its ringing is produced there.
    for (double& sample : samples)
        sample = layer.mGain * filter.process(sample);
    return samples;
}

} // namespace

// Looks in the same table as formantsOf, so a vowel added there is accepted and rendered alike.
bool isVowel(char vowel)
{
    return std::any_of(std::begin(kVowels), std::end(kVowels),
                       [vowel](const Formants& entry) { return entry.m_vowel == vowel; });
}

float noteFrequency(const std::string& name)
{
    constexpr std::array<int, 7> kSemitones{9, 11, 0, 2, 4, 5, 7}; // A to G, from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return 0.0f;
    int semitone = kSemitones[size_t(name[0] - 'A')];
    size_t at = 1;
    if (name[at] == '#' || name[at] == 'b')
        semitone += name[at++] == '#' ? 1 : -1;
    // Exactly one octave digit must end the name; the length is compared first, so "C#" is refused
    // without reading past its letters.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8')
        return 0.0f;
    // A4 gives 12 * 5 + 9 = 69, the key tuned to 440 Hz. A flat C crosses the octave correctly:
    // Cb4 is 59, the same key as B3.
    const int key = 12 * (name[at] - '0' + 1) + semitone;
    return float(440.0 * std::pow(2.0, double(key - 69) / 12.0));
}

float layerDuration(const LayerRecipe& layer, float length_s)
{
    // Tested before the hold, because a note list does not use the envelope's hold and may leave
    // it negative.
    if (layer.mKind == SourceKind::Notes) {
        float beats = 0.0f;
        for (const NoteRecipe& note : layer.mNotes)
            beats += note.mBeats;
        return beats * layer.mBeat_s + layer.mEnvelope.mRelease_s;
    }
    if (layer.mEnvelope.mHold_s < 0.0f)
        return length_s - layer.mStart_s;
    return layer.mEnvelope.mAttack_s + layer.mEnvelope.mHold_s + layer.mEnvelope.mRelease_s;
}

std::vector<int16_t> renderWave(const WaveRecipe& wave, uint32_t rate)
{
    const size_t length = size_t(std::lround(double(wave.mLength_s) * rate));
    // At most a quarter of the wave: a 2 s loop fades over 0.25 s, a 0.8 s loop over 0.2 s.
    const size_t fade = wave.mLoop ? size_t(std::lround(std::min(kLoopFade_s, wave.mLength_s / 4.0) * rate)) : 0;
    std::vector<double> mix(length, 0.0);
    for (const LayerRecipe& layer : wave.mLayers) {
        // Limited to the wave's length so that the subtraction below cannot wrap around.
        const size_t start = std::min(size_t(std::lround(double(layer.mStart_s) * rate)), length);
        const bool sustains = layer.mKind != SourceKind::Notes && layer.mEnvelope.mHold_s < 0.0f;
        size_t count = length - start;
        // A loop's other layers wrap around: the filter rings on for a loop, the last note to its end.
        if (wave.mLoop)
            count = sustains ? length + fade - start
                             : std::max(length, size_t(std::ceil(layerDuration(layer, wave.mLength_s) * rate)));
        // A sustaining layer's hold fills what attack and release leave of its buffer, including
        // the extra fade of a loop, so its release ends with the buffer. If they leave nothing,
        // the hold becomes 0 below.
        const double hold_s = sustains ? double(count) / rate - layer.mEnvelope.mAttack_s - layer.mEnvelope.mRelease_s
                                       : double(layer.mEnvelope.mHold_s);
        const std::vector<double> samples = renderLayer(layer, std::max(hold_s, 0.0), rate, count);
        for (size_t i = 0; i < count; ++i) {
            const size_t at = start + i;
            if (!wave.mLoop || !sustains) {
                // A wave that does not loop never gets past its end here, so the remainder only
                // matters for loops, where a long tail may go round more than once.
                mix[at % length] += samples[i];
            } else if (at >= length) {
                // Past the end it fades out over the loop's start, which fades in.
                mix[at - length] += samples[i] * std::cos(0.5 * std::numbers::pi * double(at - length) / double(fade));
            } else {
                // Sine and cosine squared add up to 1, which keeps the power of unrelated sounds
                // even across the fade. The tail is at full level at the seam while the start is
                // at 0, so the last sample runs on smoothly into the first.
                mix[at] += at < fade ? samples[i] * std::sin(0.5 * std::numbers::pi * double(at) / double(fade))
                                     : samples[i];
            }
        }
    }
    double loudest = 0.0;
    for (const double sample : mix)
        loudest = std::max(loudest, std::abs(sample));
    // Also the result for a wave with no layers; returning here keeps the scale from dividing by
    // nearly zero.
    if (loudest < 1e-9)
        return {};
    // A peak of -6 dB brings the loudest sample to about 16422.
    const double scale = 32767.0 * std::pow(10.0, wave.mPeak_dB / 20.0) / loudest;
    std::vector<int16_t> samples(length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = int16_t(std::clamp(std::lround(mix[i] * scale), -32767l, 32767l));
    return samples;
}

} // namespace Vornak::Media
