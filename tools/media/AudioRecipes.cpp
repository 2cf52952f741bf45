/*
 * Reads the "waves" of a recipe file into WaveRecipe values, refusing malformed or out-of-range
 * input at the YAML node that holds it. The work goes down from waves to layers, and from a layer
 * to its source, envelope, filter and swell; the bank's rate goes along because it limits the
 * frequencies. A wave's length and loop flag are read before its layers, since each layer is
 * measured against them as its last step. Optional keys that are absent leave the recipe's own
 * defaults in place.
 */
#include "AudioRecipes.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "MediaSource.h"

namespace Vornak::Media {

namespace {

// Bounds a wave's length and also each time of an envelope.
constexpr float kLongest_s = 30.0f;
// Rounding of a layer's end against its wave's, in seconds.
constexpr float kSlack_s = 0.0005f;

// A word of the recipe format and the enum value it selects.
template <class T>
struct Named {
    std::string_view m_name;
    T m_value;
};

constexpr Named<Shape> kShapes[] = {
    {"sine", Shape::Sine}, {"triangle", Shape::Triangle}, {"saw", Shape::Saw}, {"square", Shape::Square}};
constexpr Named<FilterType> kFilters[] = {
    {"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}};
// These words are also the keys that readLayer looks for in a layer, and a kind added here needs
// its case in readSource.
constexpr Named<SourceKind> kSources[] = {
    {"tone", SourceKind::Tone}, {"noise", SourceKind::Noise}, {"buzz", SourceKind::Buzz}, {"notes", SourceKind::Notes}};

// The table's size is deduced from the array, so a new word needs only a new entry. Matching is
// exact, including case.
template <class T, size_t N>
bool readNamed(MediaSource& source, const YAML::Node& map, const char* key, const Named<T> (&table)[N], T& out)
{
    std::string name;
    if (!source.readString(map, key, name))
        return false;
    for (const Named<T>& entry : table) {
        if (entry.m_name == name) {
            out = entry.m_value;
            return true;
        }
    }
    return source.refuse(map[key], "unknown " + std::string(key) + " \"" + name + "\"");
}

bool readFrequency(MediaSource& source, const YAML::Node& map, const char* key, uint32_t rate, float& out)
{
    // Below the bank's Nyquist frequency with room for a filter's slope.
    return source.readFloat(map, key, 20.0f, 0.45f * float(rate), out);
}

// A hold that is given is at least 0, so the negative hold that checkSpan treats as sustaining
// cannot be written in a recipe; it can only be what the envelope held before.
bool readEnvelope(MediaSource& source, const YAML::Node& layer, EnvelopeRecipe& envelope)
{
    const YAML::Node node = layer["envelope"];
    if (!node)
        return true;
    if (!node.IsMap())
        return source.refuse(node, "\"envelope\" must be a mapping");
    return source.readOptionalFloat(node, "attack", 0.0f, kLongest_s, envelope.mAttack_s) &&
           source.readOptionalFloat(node, "hold", 0.0f, kLongest_s, envelope.mHold_s) &&
           source.readOptionalFloat(node, "release", 0.0f, kLongest_s, envelope.mRelease_s);
}

bool readFilter(MediaSource& source, const YAML::Node& layer, uint32_t rate, FilterRecipe& filter)
{
    const YAML::Node node = layer["filter"];
    if (!node)
        return true;
    if (!node.IsMap())
        return source.refuse(node, "\"filter\" must be a mapping");
    // Once "filter" is there, its type and frequency are required and only "q" may be left out.
    return readNamed(source, node, "type", kFilters, filter.mType) &&
           readFrequency(source, node, "frequency", rate, filter.mFrequency) &&
           source.readOptionalFloat(node, "q", 0.1f, 100.0f, filter.mQ);
}

bool readSwell(MediaSource& source, const YAML::Node& layer, SwellRecipe& swell)
{
    const YAML::Node node = layer["swell"];
    if (!node)
        return true;
    if (!node.IsMap())
        return source.refuse(node, "\"swell\" must be a mapping");
    // All three keys are required in a swell; leaving out the whole mapping is the way to have
    // none set.
    return source.readFloat(node, "rate", 0.01f, 50.0f, swell.mRate) &&
           source.readFloat(node, "depth", 0.0f, 1.0f, swell.mDepth01) &&
           source.readUInt(node, "seed", 0, UINT32_MAX, swell.mSeed);
}

// Harmonic amplitudes, or the named shape.
bool readTimbre(MediaSource& source, const YAML::Node& node, LayerRecipe& layer)
{
    // "harmonics" wins when both keys are given, and "shape" is then not even checked. With
    // neither, the layer keeps the shape it has.
    if (const YAML::Node harmonics = node["harmonics"]) {
        if (!harmonics.IsSequence() || harmonics.size() == 0 || harmonics.size() > 32)
            return source.refuse(harmonics, "\"harmonics\" must be a sequence of 1 to 32 amplitudes");
        layer.mHarmonics.resize(harmonics.size());
        for (size_t k = 0; k < harmonics.size(); ++k) {
            // decode reports text that is no number by returning false, and the negated range test
            // refuses NaN as well.
            if (!harmonics[k].IsScalar() || !YAML::convert<float>::decode(harmonics[k], layer.mHarmonics[k]) ||
                !(layer.mHarmonics[k] >= 0.0f && layer.mHarmonics[k] <= 1.0f))
                return source.refuse(harmonics[k], "expected an amplitude from 0 to 1");
        }
        return true;
    }
    return !node["shape"] || readNamed(source, node, "shape", kShapes, layer.mShape);
}

// The glide is a second frequency within the same limits as the first, and may lie above or below
// it.
bool readPitch(MediaSource& source, const YAML::Node& node, uint32_t rate, LayerRecipe& layer)
{
    return readFrequency(source, node, "frequency", rate, layer.mFrequency) &&
           (!node["glide"] || readFrequency(source, node, "glide", rate, layer.mGlide));
}

bool readNotePitches(MediaSource& source, const YAML::Node& pitches, NoteRecipe& note)
{
    const bool chord = pitches.IsSequence();
    // A single pitch is treated as a list of one, so both forms share the checks below.
    for (size_t i = 0; i < (chord ? pitches.size() : 1); ++i) {
        const YAML::Node pitch = chord ? pitches[i] : pitches;
        const std::string name = pitch.IsScalar() ? pitch.Scalar() : std::string();
        // A rest returns without adding a frequency, so the note keeps its beats but has no pitch.
        // Only a lone "rest" counts; in a list it is looked up as a note name.
        if (!chord && name == "rest")
            return true;
        const float frequency = noteFrequency(name);
        if (frequency <= 0.0f)
            return source.refuse(pitch,
                                 "expected a note such as C4, F#3 or Bb5" + std::string(chord ? "" : ", or rest"));
        note.mFrequencies.push_back(frequency);
    }
    return true;
}

// [pitch, beats] pairs, the pitch a note, a list of notes sounding together, or "rest".
bool readNotes(MediaSource& source, const YAML::Node& node, LayerRecipe& layer)
{
    YAML::Node sequence;
    if (!source.readFloat(node, "beat", 0.01f, 10.0f, layer.mBeat_s) ||
        !source.readSequence(node, "sequence", sequence))
        return false;
    if (sequence.size() == 0)
        return source.refuse(sequence, "a note list needs a note");
    for (const YAML::Node& entry : sequence) {
        NoteRecipe note;
        if (!entry.IsSequence() || entry.size() != 2)
            return source.refuse(entry, "expected [pitch, beats]");
        if (!readNotePitches(source, entry[0], note))
            return false;
        if (!entry[1].IsScalar() || !YAML::convert<float>::decode(entry[1], note.mBeats) ||
            !(note.mBeats > 0.0f && note.mBeats <= 64.0f))
            return source.refuse(entry[1], "expected a number of beats above 0, up to 64");
        layer.mNotes.push_back(std::move(note));
    }
    return true;
}

// `layer.mKind` must be set already, as it decides how `node`, the value under the source's key,
// is read.
bool readSource(MediaSource& source, const YAML::Node& node, uint32_t rate, LayerRecipe& layer)
{
    switch (layer.mKind) {
    case SourceKind::Noise:
        // The value is itself the seed, as in "noise: 7", with no mapping around it.
        return source.readUInt(node, 0, UINT32_MAX, layer.mSeed);
    case SourceKind::Tone:
        return node.IsMap() ? readTimbre(source, node, layer) && readPitch(source, node, rate, layer)
                            : source.refuse(node, "\"tone\" must be a mapping");
    case SourceKind::Buzz: {
        std::string vowels;
        if (!node.IsMap())
            return source.refuse(node, "\"buzz\" must be a mapping");
        if (!readPitch(source, node, rate, layer) || !source.readString(node, "vowels", vowels))
            return false;
        // The test for empty comes first because all_of is true for an empty range.
        if (vowels.empty() || !std::all_of(vowels.begin(), vowels.end(), isVowel))
            return source.refuse(node["vowels"], "vowels are one or more of a, e, i, o and u");
        layer.mVowels.assign(vowels.begin(), vowels.end());
        return true;
    }
    case SourceKind::Notes:
        return node.IsMap() ? readTimbre(source, node, layer) && readNotes(source, node, layer)
                            : source.refuse(node, "\"notes\" must be a mapping");
    }
    return false;
}

// Whether the layer fits its wave: a one-shot's layers end by its end; a loop's wrap around, so
// they may last a loop at most, and its notes fill a loop at most.
bool checkSpan(MediaSource& source, const YAML::Node& node, const WaveRecipe& wave, const LayerRecipe& layer)
{
    const EnvelopeRecipe& envelope = layer.mEnvelope;
    // Notes are left out whatever their hold is, since the envelope is not what sets the length of
    // such a layer.
    const bool sustains = layer.mKind != SourceKind::Notes && envelope.mHold_s < 0.0f;
    // A start of 0.5 s, an attack of 0.4 s and a release of 0.3 s need 1.2 s, which a wave of 1 s
    // refuses.
    if (sustains && layer.mStart_s + envelope.mAttack_s + envelope.mRelease_s > wave.mLength_s + kSlack_s)
        return source.refuse(node, "the envelope's attack and release outlast the wave");
    const float duration_s = layerDuration(layer, wave.mLength_s);
    // A loop's last note may ring on over its start.
    const float tail_s = layer.mKind == SourceKind::Notes ? envelope.mRelease_s : 0.0f;
    // The start counts only for a one-shot. A layer of 1 s that starts at 1.5 s in a wave of 2 s
    // ends at 2.5 s and is refused there, while in a loop only its 1 s is measured and it passes.
    const float end_s = wave.mLoop ? duration_s - tail_s : layer.mStart_s + duration_s;
    if (end_s <= wave.mLength_s + kSlack_s)
        return true;
    std::ostringstream message;
    message << "the layer runs past the wave's end, at " << end_s << " s";
    return source.refuse(node, message.str());
}

bool readLayer(MediaSource& source, const YAML::Node& node, uint32_t rate, const WaveRecipe& wave, LayerRecipe& layer)
{
    if (!node.IsMap())
        return source.refuse(node, "a layer must be a mapping");
    const Named<SourceKind>* kind = nullptr;
    for (const Named<SourceKind>& entry : kSources) {
        // The search goes on after a hit, so that a layer with two sources is refused instead of
        // being read by whichever comes first in the table.
        if (node[std::string(entry.m_name)]) {
            if (kind)
                return source.refuse(node, "a layer has one source: tone, noise, buzz or notes");
            kind = &entry;
        }
    }
    if (!kind)
        return source.refuse(node, "a layer needs a source: tone, noise, buzz or notes");
    layer.mKind = kind->m_value;
    // The && runs these in order. The source comes after mKind is set, and checkSpan comes last
    // because it needs the start, the envelope and the notes.
    return readSource(source, node[std::string(kind->m_name)], rate, layer) &&
           source.readOptionalFloat(node, "start", 0.0f, wave.mLength_s, layer.mStart_s) &&
           source.readOptionalFloat(node, "gain", 0.001f, 100.0f, layer.mGain) &&
           readEnvelope(source, node, layer.mEnvelope) &&
           readFilter(source, node, rate, layer.mFilter) && readSwell(source, node, layer.mSwell) &&
           checkSpan(source, node, wave, layer);
}

bool readWave(MediaSource& source, const YAML::Node& node, uint32_t rate, WaveRecipe& wave)
{
    YAML::Node layers;
    if (!node.IsMap())
        return source.refuse(node, "a wave must be a mapping");
    if (!source.readString(node, "name", wave.mName) ||
        !source.readFloat(node, "length", 0.01f, kLongest_s, wave.mLength_s) ||
        !source.readOptionalFloat(node, "peak", -40.0f, -0.1f, wave.mPeak_dB) ||
        !source.readSequence(node, "layers", layers))
        return false;
    // Has to be read before the layers, as checkSpan measures a loop's layers differently.
    if (!source.readOptionalFlag(node, "loop", wave.mLoop))
        return false;
    if (layers.size() == 0)
        return source.refuse(layers, "a wave needs a layer");
    // Sized before the loop so that each layer is read in place. readLayer also gets the
    // unfinished wave, of which only the length and the loop flag are used.
    wave.mLayers.resize(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!readLayer(source, layers[i], rate, wave, wave.mLayers[i]))
            return false;
    }
    return true;
}

} // namespace

// A refusal leaves `waves` at full size with entries unread or read in part, so a caller must not
// use it after a false.
bool readWaveRecipes(MediaSource& source, uint32_t rate, std::vector<WaveRecipe>& waves)
{
    YAML::Node list;
    if (!source.readSequence(source.root(), "waves", list))
        return false;
    std::set<std::string> names;
    waves.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (!readWave(source, list[i], rate, waves[i]))
            return false;
        // Covers this file only; readBank checks the names against those of the other banks.
        if (!names.insert(waves[i].mName).second)
            return source.refuse(list[i]["name"], "a second wave named \"" + waves[i].mName + "\"");
    }
    return true;
}

} // namespace Vornak::Media
