// The sound banks' synthesis: recipes render the same samples every time, at their length, audible
// and below full scale, loops join their ends, and bad recipe text is refused at its line. The
// game's audio project, built from its description: an event for every index the game plays, with
// the parameters its callers set and the categories the volumes work on, held in a cluster the
// engine registers; bad project text is refused at its line, and the same text gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudioRecipes.h"
#include "AudioSynthesis.h"
#include "BuiltMedia.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/audio/PAudioBank.h"
#include "engine/audio/PAudioInterface.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "game/characters/StateMachineData.h"
#include "platform/fmod/FMODTesting.h"

using namespace Vornak::Media;

namespace {

// Used for reading and rendering in the direct synthesis tests. Expected values lean on it: half a
// second is 11025 samples, and the frequency limit of 9922.5 in the refusals equals 0.45 of this
// rate. The project tests state their rate in their own text.
constexpr uint32_t kRate = 22050;

// The waves of a recipe text; empty, with the refusal in `error`, when it is refused.
std::vector<WaveRecipe> readRecipes(const std::string& text, std::string* error = nullptr)
{
    // The text is parsed under the name "bad.yaml", which is why the expected refusals begin with
    // it.
    MediaSource source;
    std::vector<WaveRecipe> waves;
    if (!source.parse("bad.yaml", text) || !readWaveRecipes(source, kRate, waves)) {
        // The reader may have added waves before it met the bad one; clearing them lets callers
        // take an empty result as a refusal.
        waves.clear();
        if (error)
            *error = source.error();
    }
    return waves;
}

// Takes one wave as a flow mapping and wraps it into a list of one. A refused recipe fails the
// test here and gives an empty vector, so callers assert the size before they index into it.
std::vector<int16_t> renderOne(const std::string& wave)
{
    const std::vector<WaveRecipe> waves = readRecipes("waves:\n  - " + wave + "\n");
    EXPECT_EQ(waves.size(), 1u) << wave;
    return waves.empty() ? std::vector<int16_t>() : renderWave(waves[0], kRate);
}

// The root mean square of the half-open range from `first` to `last`, as a fraction of full scale:
// 0.01 is -40 dB. An empty range gives 0 and not a division by zero.
double rms(const std::vector<int16_t>& samples, size_t first, size_t last)
{
    double sum = 0.0;
    for (size_t i = first; i < last; ++i)
        sum += double(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / double(last - first)) / 32768.0 : 0.0;
}

// The largest magnitude of either sign, taken in int so that -32768 counts as 32768. No samples
// give 0.
int peak(const std::vector<int16_t>& samples)
{
    int loudest = 0;
    for (const int16_t sample : samples)
        loudest = std::max(loudest, std::abs(int(sample)));
    return loudest;
}

// The largest jump between neighbours within the half-open range. It starts at the second sample,
// so a range of one sample or none gives 0.
size_t largestStep(const std::vector<int16_t>& samples, size_t first, size_t last)
{
    size_t largest = 0;
    for (size_t i = first + 1; i < last; ++i)
        largest = std::max(largest, size_t(std::abs(samples[i] - samples[i - 1])));
    return largest;
}

} // namespace

// The recipes between them cover the four sources (tone, noise, buzz and notes), the three filter
// types, a swell, a loop and a layer that starts late.
TEST(AudioSynthesisTest, EachRecipeRendersItsLengthAudibleAndBelowFullScale)
{
    // Crack alone names its peak: -6 dB expects a loudest sample near 32767 x 10^(-6/20), about
    // 16422. The other recipes are measured against the peak the reader gave them.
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
        // The length is rounded to whole samples: 0.3 s at 22050 is 6615.
        EXPECT_EQ(samples.size(), size_t(std::lround(double(waves[0].mLength_s) * kRate))) << recipe;
        EXPECT_GT(rms(samples, 0, samples.size()), 0.01) << recipe;
        // Normalised to the recipe's peak: audible, never clipped.
        EXPECT_NEAR(peak(samples), 32767.0 * std::pow(10.0, waves[0].mPeak_dB / 20.0), 2.0) << recipe;
        // Not implied by the check above: a peak of 0 dB would meet that one at 32767 and fail
        // here.
        EXPECT_LT(peak(samples), 32767) << recipe;
    }
}

// The same limits on the recipes the game ships, without the check against each recipe's peak. A
// wave added to either file is covered without a change here.
TEST(AudioSynthesisTest, TheGamesRecipesRenderTheirLengthAudibleAndBelowFullScale)
{
    for (const char* file : {"sounds.yaml", "music.yaml"}) {
        MediaSource source;
        std::vector<WaveRecipe> waves;
        // A file that does not load or read ends the test at once, so the second file is not tried
        // after the first has failed.
        ASSERT_TRUE(source.load(std::string(HARVO_MEDIA_SOURCE_DIR "/harvo/audio/") + file)) << source.error();
        ASSERT_TRUE(readWaveRecipes(source, kRate, waves)) << source.error();
        for (const WaveRecipe& wave : waves) {
            const std::vector<int16_t> samples = renderWave(wave, kRate);
            EXPECT_EQ(samples.size(), size_t(std::lround(double(wave.mLength_s) * kRate))) << wave.mName;
            // Louder than -40 dBFS on average, and never at full scale.
            EXPECT_GT(rms(samples, 0, samples.size()), 0.01) << wave.mName;
            EXPECT_LT(peak(samples), 32767) << wave.mName;
        }
    }
}

// The crowd's bed loops for whole innings: played round and round, no half second of it comes
// back nearly the same within 28 seconds (the difference of two stretches at least as loud as each
// of them, less 3 dB; a repeat would be silent).
TEST(AudioSynthesisTest, TheCrowdsBedRepeatsNothingForNearlyHalfAMinute)
{
    MediaSource source;
    std::vector<WaveRecipe> waves;
    ASSERT_TRUE(source.load(HARVO_MEDIA_SOURCE_DIR "/harvo/audio/sounds.yaml")) << source.error();
    ASSERT_TRUE(readWaveRecipes(source, kRate, waves)) << source.error();
    // Found by name, so renaming the wave in sounds.yaml fails the assertion below instead of
    // skipping the check.
    const auto bed = std::find_if(waves.begin(), waves.end(), [](const WaveRecipe& w) { return w.mName == "CrowdBed"; });
    ASSERT_NE(bed, waves.end());
    ASSERT_TRUE(bed->mLoop);
    const std::vector<int16_t> samples = renderWave(*bed, kRate);
    ASSERT_FALSE(samples.empty());
    // Half a second, 11025 samples: both the length of each compared stretch and the step between
    // lags.
    const size_t window = kRate / 2;
    // Wrapping the index plays the bed round and round. A bed of 20 s would therefore meet itself
    // exactly at the lag of 20 s, and the test would fail.
    auto looped = [&](size_t at) { return double(samples[at % samples.size()]); };
    // Starts well above the limit of -3, so only a measured ratio can bring it down that far.
    double closest = 100.0;
    // Lags run from 1 s to 28 s in half seconds, 55 of them, each tried from four starting points
    // at 0, 1, 2 and 3 s.
    for (size_t lag = kRate; lag <= 28 * kRate; lag += window) {
        for (size_t from = 0; from < 4 * kRate; from += kRate) {
            // `own` gathers the energy of the stretch itself, `apart` that of its difference from
            // the stretch one lag later.
            double own = 0.0, apart = 0.0;
            for (size_t i = from; i < from + window; ++i) {
                own += looped(i) * looped(i);
                apart += (looped(i) - looped(i + lag)) * (looped(i) - looped(i + lag));
            }
            // Two unrelated stretches of equal loudness differ by about twice their own energy,
            // near +3 dB, while equal ones differ by 0. The floors of 1 keep the logarithm finite
            // and the division away from zero, even for silence.
            closest = std::min(closest, 10.0 * std::log10(std::max(apart, 1.0) / std::max(own, 1.0)));
        }
    }
    // At -3 dB the difference holds about half the energy of the stretch; the closest pair of all
    // must stay above that.
    EXPECT_GT(closest, -3.0);
}

TEST(AudioSynthesisTest, TheSameRecipeRendersTheSameSamplesAndAnotherSeedOthers)
{
    const std::string bed = "{name: Bed, length: 0.5, loop: true, layers: [{noise: 7, filter: {type: lowpass, "
                            "frequency: 800}, swell: {rate: 3, depth: 0.7, seed: 8}}]}";
    const std::vector<int16_t> first = renderOne(bed);
    ASSERT_FALSE(first.empty());
    // The text is parsed and rendered anew, so this covers the reader as well as the synthesis.
    EXPECT_EQ(renderOne(bed), first);
    std::string reseeded = bed;
    // Only the noise's seed changes, while the swell keeps its seed of 8, so the difference comes
    // from the noise. Should the edited text be refused, renderOne reports it, and an empty result
    // cannot pass unnoticed as a different one.
    reseeded.replace(reseeded.find("noise: 7"), 8, "noise: 9");
    EXPECT_NE(renderOne(reseeded), first);
}

TEST(AudioSynthesisTest, LayersSoundWhereTheirStartAndEnvelopePlaceThem)
{
    // A 1 kHz sine from 0.25 s for 0.25 s, then silence: its crossings count its cycles.
    const std::vector<int16_t> samples =
        renderOne("{name: T, length: 1, layers: [{tone: {frequency: 1000}, start: 0.25, envelope: {hold: 0.25}}]}");
    ASSERT_EQ(samples.size(), size_t(kRate));
    // Rounded down from 5512.5 to 5512, so two quarters end at sample 11024 while half a second is
    // sample 11025. The silence check below starts two samples later, at 11026, to clear the
    // tone's end.
    const size_t quarter = kRate / 4;
    EXPECT_EQ(peak({samples.begin(), samples.begin() + quarter}), 0);
    EXPECT_EQ(peak({samples.begin() + 2 * quarter + 2, samples.end()}), 0);
    size_t crossings = 0;
    // Counts changes of sign, with zero taken as positive. A cycle crosses twice: 1000 Hz for 0.25
    // s is 250 cycles, so 500 crossings, give or take two at the ends. Starting at quarter + 1
    // keeps both samples of each pair out of the silence before the tone.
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
    // The jump heard when the loop starts over, from the last sample back to the first.
    const size_t seam = size_t(std::abs(bed.front() - bed.back()));
    // The seam may be no rougher than the roughest step inside the bed itself, which needs no
    // fixed limit and holds for whatever level the bed is rendered at.
    EXPECT_LE(seam, largestStep(bed, 0, bed.size()));
    // A note that rings past the loop's end is heard over its start.
    const std::vector<int16_t> notes =
        renderOne("{name: Tune, length: 1, loop: true, layers: [{notes: {beat: 0.25, sequence: [[rest, 3], [A4, 1]]}, "
                  "envelope: {release: 0.2}}]}");
    ASSERT_EQ(notes.size(), size_t(kRate));
    // Three beats of rest put A4 at 0.75 s, and it lasts to 1 s, the loop's end. Its release of
    // 0.2 s has nowhere to go but the loop's first 0.2 s, of which the first 0.1 s is measured.
    EXPECT_GT(rms(notes, 0, kRate / 10), 0.01);
    // From 0.25 s to 0.75 s nothing sounds: the wrapped release has ended at 0.2 s and the note
    // has not begun.
    EXPECT_EQ(peak({notes.begin() + kRate / 4, notes.begin() + kRate * 3 / 4}), 0);
}

TEST(AudioSynthesisTest, NoteNamesAreEqualTemperedFromA440)
{
    // Frequencies follow from the semitones to A4: C4 is nine below, 440 x 2^(-9/12) = 261.6256. A
    // frequency of 0 marks a name that is refused, such as an unknown letter, a missing octave, an
    // octave of 9 or a digit too many.
    const std::pair<const char*, float> notes[] = {
        {"A4", 440.0f}, {"C4", 261.6256f}, {"F#3", 184.9972f}, {"Bb5", 932.3275f}, {"A0", 27.5f},
        {"H4", 0.0f},   {"C", 0.0f},       {"C9", 0.0f},       {"C#", 0.0f},       {"C44", 0.0f}};
    for (const auto& [name, frequency] : notes)
        EXPECT_NEAR(noteFrequency(name), frequency, 0.001f) << name;
}

// Each text holds one mistake, and the whole message is compared, line number included. A reworded
// refusal or a shifted line in a text must be matched here.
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
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - noise: 1\n"
         "        filter: {type: notch, frequency: 100}\n",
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
        {"waves:\n  - name: A\n    length: 1\n    layers:\n      - noise: 1\n"
         "        envelope: {attack: 0.6, release: 0.6}\n",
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

namespace {

using Plinth::PAudio::PAudioBank;

// The built project registered on the library's silent device, its streamed bank found in the
// built audio folder.
class AudioProjectTest : public ::testing::Test {
protected:
    // The order matters: the audio library is reset and given its silent device and stepped clock
    // before the interface initialises on it, and the interface must be running before the
    // cluster's banks register.
    void SetUp() override
    {
        FMOD::Testing::reset();
        FMOD::Testing::setDeviceName("No Output");
        FMOD::Testing::useSteppedClock(true);
        ASSERT_EQ(audio().initialize(HARVO_MEDIA_BUILD_DIR "/harvo/media/audio/", nullptr), Plinth::PE_OK);
        // An empty string means the media loaded; otherwise the text appears in the failure.
        ASSERT_EQ(loadBuiltMedia({"audio/harvo.fdp.qz"}, m_clusters), "");
        // Its banks register as the cluster is finished.
        ASSERT_EQ(Plinth::PCluster::finishAssetReferences(*m_clusters[0]), Plinth::PE_OK);
        // The project is taken from the bank of file type 0, the last one if there were several.
        // With none the pointer stays null, and the assertion below ends the test before its body
        // runs.
        for (PAudioBank* bank : allOf<PAudioBank>(*m_clusters[0])) {
            if (bank->getFileType() == 0)
                m_project = bank->m_project;
        }
        ASSERT_NE(m_project, nullptr);
    }
    // The clusters go first, while the audio interface their banks are registered with is still
    // running. The reset then keeps this test's device and clock from reaching the next one.
    void TearDown() override
    {
        m_clusters.clear();
        EXPECT_EQ(audio().shutdown(), Plinth::PE_OK);
        FMOD::Testing::reset();
    }

    // One instance serves the whole process, which is why each test initialises it and shuts it
    // down again.
    static Plinth::PAudio::PAudioInterface& audio() { return Plinth::PAudio::PAudioInterface::GetInstance(); }

    // Fetches the event for its information only, not to play it. A failed lookup is reported with
    // the index, and the pointer is then null.
    FMOD::Event* describe(int index) const
    {
        FMOD::Event* event = nullptr;
        EXPECT_EQ(m_project->getEventByProjectID(index, FMOD_EVENT_INFOONLY, &event), FMOD_OK) << index;
        return event;
    }

    // Gives -1 when the event or its category is not found, which equals none of the categories,
    // as they count from 0.
    int categoryOf(int index) const
    {
        FMOD::Event* event = describe(index);
        FMOD::EventCategory* category = nullptr;
        int number = -1;
        if (event && event->getCategory(&category) == FMOD_OK)
            category->getInfo(&number, nullptr);
        return number;
    }

    // Whether the event plays something: an event without a layer ends at the next update.
    bool sounds(int index) const
    {
        FMOD::Event* event = nullptr;
        FMOD_EVENT_STATE state = 0;
        // The steps run in this order and stop at the first failure. The update has to come
        // between the start and the reading of the state, because an event with nothing to play
        // still counts as started until then.
        if (m_project->getEventByProjectID(index, FMOD_EVENT_DEFAULT, &event) != FMOD_OK || event->start() != FMOD_OK ||
            audio().update() != Plinth::PE_OK || event->getState(&state) != FMOD_OK)
            return false;
        // Stopped at once after its state is read, so that it does not play on into the next
        // check.
        event->stop(true);
        return (state & FMOD_EVENT_STATE_PLAYING) != 0;
    }

    std::vector<std::unique_ptr<Plinth::PCluster>> m_clusters;
    // Not owned: set by SetUp from the project's bank and valid while the clusters are loaded.
    FMOD::EventProject* m_project = nullptr;
};

// Categories by project index, and what plays in them.
enum Category : int { kMusic, kCrowd, kBatAndBall, kAmbience, kMenu, kUmpire, kPlayer, kPresentation, kInterface };

} // namespace

TEST_F(AudioProjectTest, EveryIndexHasItsEventInItsRangesCategory)
{
    struct Range {
        int m_first;
        int m_last;
        int m_category;
    };
    // Both ends of a range belong to it. The ranges leave gaps, such as 90 to 93 and 128 to 145;
    // of these, only 132, 133 and 142 to 145 are checked further down.
    const Range ranges[] = {{0, 89, kMenu},     {94, 110, kUmpire},   {111, 127, kBatAndBall}, {146, 192, kInterface},
                            {196, 224, kPlayer}, {296, 300, kCrowd}, {301, 306, kPresentation}, {307, 324, kMusic}};
    int count = 0;
    ASSERT_EQ(m_project->getNumEvents(&count), FMOD_OK);
    // Indices count from 0, so reaching 324 takes at least 325 events.
    EXPECT_GE(count, 325);
    for (const Range& range : ranges) {
        for (int index = range.m_first; index <= range.m_last; ++index)
            EXPECT_EQ(categoryOf(index), range.m_category) << index;
    }
    EXPECT_EQ(categoryOf(132), kAmbience);
    EXPECT_EQ(categoryOf(133), kAmbience);
    for (int index : {142, 143, 144, 145})
        EXPECT_EQ(categoryOf(index), kPresentation) << index;
}

TEST_F(AudioProjectTest, TheEventsTheGamePlaysSoundWithTheParametersTheirCallersSet)
{
    // A null parameter name asks only that the events sound.
    struct Played {
        int m_first;
        int m_last;
        const char* m_parameter;
    };
    // Ranges may overlap: 207 is checked once for "PitchCaught" and again within 205 to 209, where
    // only its sound matters.
    const Played played[] = {
        {94, 110, "UmpireID"},   {111, 111, "ImpactStrength"}, {112, 113, "Velocity"},     {115, 115, "SwingVelocity"},
        {117, 118, "Velocity"},  {120, 127, "Velocity"},       {202, 202, "ThrowVelocity"}, {207, 207, "PitchCaught"},
        {213, 214, "Velocity"},  {218, 218, "Velocity"},       {297, 300, "Intensity"},     {24, 24, "Fill"},
        {196, 198, nullptr},     {205, 209, nullptr},          {216, 224, nullptr},        {301, 306, nullptr},
        {132, 133, nullptr},     {142, 145, nullptr},          {160, 160, nullptr},        {162, 164, nullptr},
        {187, 192, nullptr},
    };
    for (const Played& range : played) {
        for (int index = range.m_first; index <= range.m_last; ++index) {
            EXPECT_TRUE(sounds(index)) << index;
            FMOD::EventParameter* parameter = nullptr;
            if (range.m_parameter) {
                // The parameter is looked up by its exact name, as a caller would, so renaming it
                // in the project's description fails here.
                EXPECT_EQ(describe(index)->getParameter(range.m_parameter, &parameter), FMOD_OK) << index;
            }
        }
    }
    // The music kinds' events, and a gap between them that stays silent.
    for (int index : {307, 309, 311, 313, 315, 316, 317, 319, 321, 323, 324})
        EXPECT_TRUE(sounds(index)) << index;
    // The index does have an event, as the category test requires for 307 to 324; it just has
    // nothing to play.
    EXPECT_FALSE(sounds(308));
    // The ball's travel sound takes its speed as parameter 0, a pitch's included.
    FMOD::EventParameter* speed = nullptr;
    float minimum = 0.0f, maximum = 0.0f;
    ASSERT_TRUE(sounds(203));
    ASSERT_EQ(describe(203)->getParameterByIndex(0, &speed), FMOD_OK);
    ASSERT_EQ(speed->getRange(&minimum, &maximum), FMOD_OK);
    EXPECT_EQ(minimum, 0.0f);
    // The range may reach beyond 50 but must not end below it, while its minimum has to be exactly
    // 0.
    EXPECT_GE(maximum, 50.0f);
    // The crowd's loop follows its three levels by index.
    int loopParameters = 0;
    ASSERT_TRUE(sounds(296));
    ASSERT_EQ(describe(296)->getNumParameters(&loopParameters), FMOD_OK);
    EXPECT_EQ(loopParameters, 3);
}

// Walks every catalogue of animation clips, so an event added to a clip is checked without a
// change here. A sound shared by several clips is simply played again.
TEST_F(AudioProjectTest, EverySoundTheCharactersAnimationsPlayHasItsEvent)
{
    using Vornak::dov::AnimationEventCategory;
    for (const Vornak::dov::ClipCatalogue* catalogue : Vornak::dov::allCatalogues()) {
        for (const Vornak::dov::CatalogueEvent& entry : catalogue->events) {
            // A tag packs two values, the project index and the category, and each mask picks out
            // its own.
            const int index = int(entry.tag & Vornak::dov::kAnimationEventIndexMask);
            const auto category = AnimationEventCategory(entry.tag & Vornak::dov::kAnimationEventCategoryMask);
            EXPECT_TRUE(sounds(index)) << entry.clip << " " << index;
            FMOD::EventParameter* gender = nullptr;
            // Only voices played at a character have to offer "genderID"; the other categories
            // need no more than a sound.
            if (category == AnimationEventCategory::VoiceAtCharacter) {
                EXPECT_EQ(describe(index)->getParameter("genderID", &gender), FMOD_OK) << entry.clip << " " << index;
            }
        }
    }
}

namespace {

const char* const kProject = R"(
audio:
  name: test
  rate: 22050
  categories: [music, crowd]
  banks:
    - {name: sounds, recipes: Test.waves.yaml}
  placeholders:
    - {first: 0, last: 3, name: Gap, category: crowd}
  events:
    - {index: 1, name: Beep, category: music, waves: [Beep],
       parameters: [{name: Level, range: [0, 1], volume: [[0, 0.5], [1, 1]]}]}
)";

// The recipe files the test projects name: one audible wave, and one whose only layer starts at its end.
const std::pair<const char*, const char*> kRecipeFiles[] = {
    {"Test.waves.yaml", "waves:\n  - {name: Beep, length: 0.05, layers: [{tone: {frequency: 1000}}]}\n"},
    {"Silent.waves.yaml", "waves:\n  - {name: S, length: 0.05, layers: [{tone: {frequency: 100}, start: 0.05}]}\n"},
};

// The saved cluster of a project text over the test waves; empty, with the refusal, when refused.
std::string buildProject(const std::string& text, std::string* error = nullptr)
{
    MediaSource source;
    MediaCluster cluster;
    // Recipe files come from the table above and not from disk. A name the table lacks leaves the
    // contents empty, which is reported as a failed read; the case of "Gone.waves.yaml" relies on
    // it.
    source.setFileReader([](const std::string& path, std::string& contents) {
        for (const auto& [name, text] : kRecipeFiles) {
            if (path == name)
                contents = text;
        }
        return !contents.empty();
    });
    std::string bytes;
    // Saved only after a complete build, so a refused project gives an empty string.
    if (source.parse("bad.yaml", text) && buildAudio(source, cluster)) {
        EXPECT_EQ(cluster.save(bytes), Plinth::PE_OK);
    }
    if (error)
        *error = source.error();
    return bytes;
}

// Changes the first occurrence only. `from` must occur in the text: otherwise the replacement
// starts past the end and throws, so a case that no longer matches kProject cannot pass by
// accident.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

} // namespace

TEST(AudioProjectBuildTest, TheSameDescriptionGivesTheSameBytes)
{
    const std::string first = buildProject(kProject);
    // Without this, two refused builds would compare equal as empty strings and the test would
    // pass.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(buildProject(kProject), first);
}

TEST(AudioProjectBuildTest, BadProjectsAreRefusedAtTheirLine)
{
    const std::pair<std::string, const char*> cases[] = {
        {replaced(kProject, "category: music", "category: jazz"), "bad.yaml:11: unknown category \"jazz\""},
        {replaced(kProject, "waves: [Beep]", "waves: [Boop]"), "bad.yaml:11: no bank holds the wave \"Boop\""},
        {replaced(kProject, "index: 1", "index: 2, mode: 4d"), "bad.yaml:11: \"mode\" is 2d or 3d"},
        {replaced(kProject, "first: 0", "first: 2"), "bad.yaml:11: index 0 has no event and no placeholder"},
        {replaced(kProject, "name: Beep", "name: Gap002"), "bad.yaml:11: a second event named \"Gap002\""},
        {replaced(kProject, "[[0, 0.5], [1, 1]]", "[[1, 0.5], [0, 1]]"),
         "bad.yaml:12: the points' values rise through the parameter's range"},
        {replaced(kProject, "range: [0, 1]", "range: [1, 0]"),
         "bad.yaml:12: a range rises from its minimum to its maximum"},
        {replaced(kProject, "Test.waves.yaml", "Gone.waves.yaml"), "bad.yaml:7: cannot read \"Gone.waves.yaml\""},
        {replaced(kProject, "Test.waves.yaml", "Silent.waves.yaml"), "bad.yaml:7: the wave \"S\" is silent"},
        {replaced(kProject, "  placeholders:\n",
                  "  placeholders:\n    - {first: 3, last: 4, name: More, category: music}\n"),
         "bad.yaml:10: the range overlaps the range from 3"},
        {replaced(kProject, "events:\n", "events:\n    - {index: 1, name: Twin, category: music}\n"),
         "bad.yaml:12: a second event of index 1"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_TRUE(buildProject(text, &error).empty()) << text;
        EXPECT_EQ(error, message) << text;
    }
}
