// The sound banks' synthesis: recipes render the same samples every time, at their length, audible
// and below full scale, loops join their ends, and bad recipe text is refused at its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudioRecipes.h"
#include "AudioSynthesis.h"
#include "MediaSource.h"

using namespace Vornak::Media;

namespace {

constexpr uint32_t kRate = 22050;

// The waves of a recipe text; empty, with the refusal in `error`, when it is refused.
std::vector<WaveRecipe> readRecipes(const std::string& text, std::string* error = nullptr)
{
    MediaSource source;
    std::vector<WaveRecipe> waves;
    if (!source.parse("bad.yaml", text) || !readWaveRecipes(source, kRate, waves)) {
        waves.clear();
        if (error)
            *error = source.error();
    }
    return waves;
}

std::vector<int16_t> renderOne(const std::string& wave)
{
    const std::vector<WaveRecipe> waves = readRecipes("waves:\n  - " + wave + "\n");
    EXPECT_EQ(waves.size(), 1u) << wave;
    return waves.empty() ? std::vector<int16_t>() : renderWave(waves[0], kRate);
}

double rms(const std::vector<int16_t>& samples, size_t first, size_t last)
{
    double sum = 0.0;
    for (size_t i = first; i < last; ++i)
        sum += double(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / double(last - first)) / 32768.0 : 0.0;
}

int peak(const std::vector<int16_t>& samples)
{
    int loudest = 0;
    for (const int16_t sample : samples)
        loudest = std::max(loudest, std::abs(int(sample)));
    return loudest;
}

size_t largestStep(const std::vector<int16_t>& samples, size_t first, size_t last)
{
    size_t largest = 0;
    for (size_t i = first + 1; i < last; ++i)
        largest = std::max(largest, size_t(std::abs(samples[i] - samples[i - 1])));
    return largest;
}

} // namespace

TEST(AudioSynthesisTest, EachRecipeRendersItsLengthAudibleAndBelowFullScale)
{
    const char* const recipes[] = {
        "{name: Click, length: 0.05, layers: [{tone: {frequency: 2000}, envelope: {attack: 0.001, hold: 0.004, "
        "release: 0.02}}]}",
        "{name: Crack, length: 0.3, peak: -6, layers: [{noise: 1, envelope: {hold: 0.002, release: 0.01}}, "
        "{noise: 2, filter: {type: bandpass, frequency: 900, q: 20}, gain: 8, envelope: {release: 0.005}}]}",
        "{name: Bed, length: 1, loop: true, layers: [{noise: 3, filter: {type: lowpass, frequency: 600}, "
        "swell: {rate: 2, depth: 0.5, seed: 4}}]}",
        "{name: Call, length: 0.6, layers: [{buzz: {frequency: 140, glide: 100, vowels: eai}, "
        "envelope: {attack: 0.03, hold: 0.4, release: 0.1}}]}",
        "{name: Sting, length: 1, layers: [{notes: {beat: 0.2, harmonics: [1, 0.5, 0.25], sequence: "
        "[[C4, 1], [[E4, G4], 2], [rest, 1]]}, envelope: {attack: 0.01, release: 0.1}}]}",
        "{name: Glide, length: 0.4, layers: [{tone: {shape: saw, frequency: 200, glide: 60}, "
        "filter: {type: highpass, frequency: 100}}, {tone: {shape: square, frequency: 90}, start: 0.2}]}",
    };
    for (const char* recipe : recipes) {
        const std::vector<WaveRecipe> waves = readRecipes(std::string("waves: [") + recipe + "]");
        ASSERT_EQ(waves.size(), 1u) << recipe;
        const std::vector<int16_t> samples = renderWave(waves[0], kRate);
        EXPECT_EQ(samples.size(), size_t(std::lround(waves[0].mLength_s * kRate))) << recipe;
        EXPECT_GT(rms(samples, 0, samples.size()), 0.01) << recipe;
        // Normalised to the recipe's peak: audible, never clipped.
        EXPECT_NEAR(peak(samples), 32767.0 * std::pow(10.0, waves[0].mPeak_dB / 20.0), 2.0) << recipe;
        EXPECT_LT(peak(samples), 32767) << recipe;
    }
}

TEST(AudioSynthesisTest, TheSameRecipeRendersTheSameSamplesAndAnotherSeedOthers)
{
    const std::string bed = "{name: Bed, length: 0.5, loop: true, layers: [{noise: 7, filter: {type: lowpass, "
                            "frequency: 800}, swell: {rate: 3, depth: 0.7, seed: 8}}]}";
    const std::vector<int16_t> first = renderOne(bed);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(renderOne(bed), first);
    std::string reseeded = bed;
    reseeded.replace(reseeded.find("noise: 7"), 8, "noise: 9");
    EXPECT_NE(renderOne(reseeded), first);
}

TEST(AudioSynthesisTest, LayersSoundWhereTheirStartAndEnvelopePlaceThem)
{
    // A 1 kHz sine from 0.25 s for 0.25 s, then silence: its crossings count its cycles.
    const std::vector<int16_t> samples =
        renderOne("{name: T, length: 1, layers: [{tone: {frequency: 1000}, start: 0.25, envelope: {hold: 0.25}}]}");
    ASSERT_EQ(samples.size(), size_t(kRate));
    const size_t quarter = kRate / 4;
    EXPECT_EQ(peak({samples.begin(), samples.begin() + quarter}), 0);
    EXPECT_EQ(peak({samples.begin() + 2 * quarter + 2, samples.end()}), 0);
    size_t crossings = 0;
    for (size_t i = quarter + 1; i < 2 * quarter; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    EXPECT_NEAR(double(crossings), 500.0, 2.0);
}

TEST(AudioSynthesisTest, ALoopsEndJoinsItsStart)
{
    // Low-passed noise moves by small steps: a seam without its fade would jump anywhere.
    const std::vector<int16_t> bed =
        renderOne("{name: Bed, length: 1, loop: true, layers: [{noise: 5, filter: {type: lowpass, frequency: 200}}]}");
    ASSERT_EQ(bed.size(), size_t(kRate));
    const size_t seam = size_t(std::abs(bed.front() - bed.back()));
    EXPECT_LE(seam, largestStep(bed, 0, bed.size()));
    // A note that rings past the loop's end is heard over its start.
    const std::vector<int16_t> notes =
        renderOne("{name: Tune, length: 1, loop: true, layers: [{notes: {beat: 0.25, sequence: [[rest, 3], [A4, 1]]}, "
                  "envelope: {release: 0.2}}]}");
    ASSERT_EQ(notes.size(), size_t(kRate));
    EXPECT_GT(rms(notes, 0, kRate / 10), 0.01);
    EXPECT_EQ(peak({notes.begin() + kRate / 4, notes.begin() + kRate * 3 / 4}), 0);
}

TEST(AudioSynthesisTest, NoteNamesAreEqualTemperedFromA440)
{
    const std::pair<const char*, float> notes[] = {
        {"A4", 440.0f}, {"C4", 261.6256f}, {"F#3", 184.9972f}, {"Bb5", 932.3275f}, {"A0", 27.5f},
        {"H4", 0.0f},   {"C", 0.0f},       {"C9", 0.0f},       {"C#", 0.0f},       {"C44", 0.0f}};
    for (const auto& [name, frequency] : notes)
        EXPECT_NEAR(noteFrequency(name), frequency, 0.001f) << name;
}

TEST(AudioSynthesisTest, BadRecipesAreRefusedAtTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"sounds: []\n", "bad.yaml:1: missing \"waves\""},
        {"waves:\n  - name: A\n    length: 0\n    layers: []\n", "bad.yaml:3: expected a number from 0.01 to 30"},
        {"waves:\n  - name: A\n    length: 1\n    layers: []\n", "bad.yaml:4: a wave needs a layer"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - gain: 1\n",
         "bad.yaml:5: a layer needs a source: tone, noise, buzz or notes"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - {noise: 1, tone: {frequency: 100}}\n",
         "bad.yaml:5: a layer has one source: tone, noise, buzz or notes"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - tone: {frequency: 20000}\n",
         "bad.yaml:5: expected a number from 20 to 9922.5"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - tone: {shape: wobble, frequency: 100}\n",
         "bad.yaml:5: unknown shape \"wobble\""},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - noise: 1\n        filter: {type: notch, frequency: 100}\n",
         "bad.yaml:6: unknown type \"notch\""},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - buzz: {frequency: 100, vowels: aya}\n",
         "bad.yaml:5: vowels are one or more of a, e, i, o and u"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - notes: {beat: 0.5, sequence: [[C4, 1], [Q4, 1]]}\n",
         "bad.yaml:5: expected a note such as C4, F#3 or Bb5, or rest"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - notes: {beat: 0.5, sequence: [[C4, 1], [C4, 2]]}\n",
         "bad.yaml:5: the layer runs past the wave's end, at 1.5 s"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - noise: 1\n        start: 0.5\n"
         "        envelope: {hold: 0.4, release: 0.2}\n",
         "bad.yaml:5: the layer runs past the wave's end, at 1.1 s"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - noise: 1\n        envelope: {attack: 0.6, release: 0.6}\n",
         "bad.yaml:5: the envelope's attack and release outlast the wave"},
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - tone: {frequency: 100, harmonics: [1, 2]}\n",
         "bad.yaml:5: expected an amplitude from 0 to 1"},
        {"waves:\n  - {name: A, length: 1, layers: [{noise: 1}]}\n  - {name: A, length: 1, layers: [{noise: 2}]}\n",
         "bad.yaml:3: a second wave named \"A\""},
        {"waves:\n  - {name: A, length: 1, loop: sometimes, layers: [{noise: 1}]}\n",
         "bad.yaml:2: \"loop\" must be true or false"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_TRUE(readRecipes(text, &error).empty()) << text;
        EXPECT_EQ(error, message) << text;
    }
}
