/*
 * Turns the "audio" mapping of a media source into a project bank and its sound banks, and stores
 * them in a cluster. buildAudio reads in order of dependence: categories and banks come before
 * events, because an event stores indices that are looked up by category name and wave name. The
 * readers fill one shared Project, where events lie at the index they ask for and placeholders
 * later close the gaps. A false from any reader ends the build, so the cluster is first touched
 * when all the input has been read and checked.
 */
#include "MediaBuilders.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AudioRecipes.h"
#include "AudioSynthesis.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/audio/PAudioBank.h"
#include "platform/fmod/SoundBankWriter.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace FMOD::BankFormat;

namespace {

// Indices run to 4095 at most, which also bounds the table that readEvent grows to fit an index.
constexpr uint32_t kMostEvents = 4096;
constexpr uint32_t kMostCategories = 64;
constexpr uint32_t kMostStreams = 16;

// Where a wave lies: its bank and its index there.
struct WavePlace {
    uint32_t m_bank;
    uint32_t m_wave;
};

// A bank as the project names it, with its synthesised waves; streamed from `m_stream` when it
// names a file.
struct Bank {
    std::string m_name;
    std::string m_stream;
    // Stays 0 for a bank held in the cluster; a streamed bank must give a count from 1 to 16.
    uint32_t m_streams = 0;
    std::vector<WaveDescription> m_waves;
};

// Indices from `m_first` to `m_last` without an event of their own are silent events named
// `m_name` and the index, in the category.
struct Placeholders {
    uint32_t m_first;
    // Inclusive: a range from 10 to 12 covers three indices.
    uint32_t m_last;
    std::string m_name;
    uint32_t m_category;
};

// What the readers gather before anything is written. `m_banks` and `m_description.banks` grow in
// step, so a bank has the same index in both, and the indices kept in WavePlace and in an event's
// layers rely on that.
struct Project {
    ProjectDescription m_description;
    uint32_t m_rate = 0;
    std::vector<Bank> m_banks;
    // Names are unique across all the banks, not only within one, since an event names a wave
    // without its bank.
    std::map<std::string, WavePlace> m_waves;
    std::vector<Placeholders> m_placeholders;
    // By project index; an event without a name is not described.
    std::vector<EventDescription> m_events;
};

// Resolves the name to its index in the project's list, so the categories must have been read
// before. `map` has to be the mapping that holds the key itself, as merges are not followed here.
bool readCategory(MediaSource& source, const YAML::Node& map, const Project& project, uint32_t& out)
{
    std::string name;
    if (!source.readString(map, "category", name))
        return false;
    const std::vector<CategoryDescription>& categories = project.m_description.categories;
    for (uint32_t i = 0; i < categories.size(); ++i) {
        if (categories[i].name == name) {
            out = i;
            return true;
        }
    }
    return source.refuse(map["category"], "unknown category \"" + name + "\"");
}

// The order of the list sets the indices that events store, so moving a category renumbers those
// after it.
bool readCategories(MediaSource& source, const YAML::Node& audio, Project& project)
{
    YAML::Node list;
    if (!source.readSequence(audio, "categories", list))
        return false;
    if (list.size() == 0 || list.size() > kMostCategories)
        return source.refuse(list, "expected 1 to " + std::to_string(kMostCategories) + " categories");
    for (const YAML::Node& entry : list) {
        CategoryDescription category;
        if (!entry.IsScalar())
            return source.refuse(entry, "a category is its name");
        category.name = entry.Scalar();
        for (const CategoryDescription& before : project.m_description.categories) {
            if (before.name == category.name)
                return source.refuse(entry, "a second category named \"" + category.name + "\"");
        }
        project.m_description.categories.push_back(category);
    }
    return true;
}

// The bank's waves, rendered from the recipe file it names.
bool readBank(MediaSource& source, const YAML::Node& entry, Project& project)
{
    Bank bank;
    std::string path, text;
    if (!source.readString(entry, "name", bank.m_name) || !source.readString(entry, "recipes", path) ||
        !source.readFile(entry["recipes"], path, text))
        return false;
    if (entry["stream"] && (!source.readString(entry, "stream", bank.m_stream) ||
                            !source.readUInt(entry, "streams", 1, kMostStreams, bank.m_streams)))
        return false;
    // The recipes get a source of their own, located at their own path; refuseAs hands its refusal
    // on to the source that named the file.
    MediaSource recipes;
    std::vector<WaveRecipe> waves;
    if (!recipes.parse(source.locate(path), text) || !readWaveRecipes(recipes, project.m_rate, waves))
        return source.refuseAs(recipes);
    // The index this bank will have once it is pushed below, so every wave placed in the loop
    // already points to it.
    const uint32_t bankIndex = uint32_t(project.m_banks.size());
    for (const WaveRecipe& wave : waves) {
        WaveDescription rendered;
        rendered.sampleRate = project.m_rate;
        rendered.samples = renderWave(wave, project.m_rate);
        if (rendered.samples.empty())
            return source.refuse(entry["recipes"], "the wave \"" + wave.mName + "\" is silent");
        // emplace leaves an existing entry as it is and reports false, so a name used by an
        // earlier bank is refused as well. The wave's index is the number of waves before it, so
        // this has to come before the push: the third wave gets 2.
        if (!project.m_waves.emplace(wave.mName, WavePlace{bankIndex, uint32_t(bank.m_waves.size())}).second)
            return source.refuse(entry["recipes"], "a second wave named \"" + wave.mName + "\"");
        bank.m_waves.push_back(std::move(rendered));
    }
    // Comes before the move on the next line, which takes the bank's name away.
    project.m_description.banks.push_back({bank.m_name, bank.m_streams});
    project.m_banks.push_back(std::move(bank));
    return true;
}

// [[value, factor], ...] with the values rising.
bool readCurve(MediaSource& source, const YAML::Node& parameter, const char* key, const ParameterDescription& range,
               std::vector<CurvePoint>& curve)
{
    const YAML::Node points = parameter[key];
    if (!points)
        return true;
    if (!points.IsSequence() || points.size() == 0)
        return source.refuse(points, std::string("\"") + key + "\" must be a sequence of [value, factor] points");
    for (const YAML::Node& point : points) {
        float pair[2];
        if (!source.readFloats(point, pair))
            return false;
        // Each value is compared with the last accepted one, and equal values are refused too: in
        // a range from 0 to 1, points at 0, 0.5 and 0.5 fail at the third.
        if (pair[0] < range.minimum || pair[0] > range.maximum || (!curve.empty() && pair[0] <= curve.back().value))
            return source.refuse(point, "the points' values rise through the parameter's range");
        if (pair[1] < 0.0f || pair[1] > 8.0f)
            return source.refuse(point, "a factor lies from 0 to 8");
        curve.push_back({pair[0], pair[1]});
    }
    return true;
}

bool readParameters(MediaSource& source, const YAML::Node& event, EventDescription& description)
{
    const YAML::Node list = event["parameters"];
    if (!list)
        return true;
    if (!list.IsSequence())
        return source.refuse(list, "\"parameters\" must be a sequence");
    for (const YAML::Node& entry : list) {
        ParameterDescription parameter;
        float range[2];
        if (!source.readString(entry, "name", parameter.name) || !source.readFloats(entry, "range", range))
            return false;
        // Negated so that a NaN bound is refused along with an empty range such as [1, 1].
        if (!(range[0] < range[1]))
            return source.refuse(entry["range"], "a range rises from its minimum to its maximum");
        // The range is set before the curves are read, since readCurve checks each point against
        // it.
        parameter.minimum = range[0];
        parameter.maximum = range[1];
        for (const ParameterDescription& before : description.parameters) {
            if (before.name == parameter.name)
                return source.refuse(entry, "a second parameter named \"" + parameter.name + "\"");
        }
        if (!readCurve(source, entry, "volume", parameter, parameter.volumeCurve) ||
            !readCurve(source, entry, "pitch", parameter, parameter.pitchCurve))
            return false;
        description.parameters.push_back(std::move(parameter));
    }
    return true;
}

// An event without "waves" gets no layers, and a wave named twice gets two. The layers keep the
// order of the list.
bool readLayers(MediaSource& source, const YAML::Node& event, const Project& project, EventDescription& description)
{
    const YAML::Node waves = event["waves"];
    if (!waves)
        return true;
    if (!waves.IsSequence())
        return source.refuse(waves, "\"waves\" must be a sequence of wave names");
    for (const YAML::Node& wave : waves) {
        // An entry that is no scalar takes the end iterator, so one test refuses both it and an
        // unknown name.
        const auto place = wave.IsScalar() ? project.m_waves.find(wave.Scalar()) : project.m_waves.end();
        if (place == project.m_waves.end())
            return source.refuse(wave, "no bank holds the wave \"" + (wave.IsScalar() ? wave.Scalar() : "") + "\"");
        LayerDescription layer;
        layer.bank = place->second.m_bank;
        layer.wave = place->second.m_wave;
        description.layers.push_back(layer);
    }
    return true;
}

// yaml-cpp leaves YAML's merge key to its reader: a member the mapping lacks is looked up in the
// mapping it merges ("<<"), and on through the mappings those merge. The mapping itself when none
// holds it, so that a refusal names the mapping's line.
YAML::Node holderOf(const YAML::Node& map, const char* key)
{
    // A "<<" that holds anything but a mapping, such as a sequence of mappings, ends the search.
    for (YAML::Node at = map; at.IsMap();) {
        // The const operator[] only looks; the other one can add an entry for a missing key to the
        // mapping.
        if (std::as_const(at)[key])
            return at;
        const YAML::Node merged = std::as_const(at)["<<"];
        if (!merged)
            break;
        // Moves `at` to the other node. Assigning with = would write through to the document and
        // replace the mapping there.
        at.reset(merged);
    }
    return map;
}

// Reads into a local event and stores it at its index only when everything has passed. Keys may
// come from a merged mapping, and the event's own key wins over a merged one.
bool readEvent(MediaSource& source, const YAML::Node& entry, Project& project)
{
    uint32_t index = 0;
    EventDescription event;
    if (!entry.IsMap())
        return source.refuse(entry, "an event must be a mapping");
    // The source's readers look a key up in the mapping they are given, so each is handed the one
    // that holds its key.
    const auto in = [&entry](const char* key) { return holderOf(entry, key); };
    if (!source.readUInt(in("index"), "index", 0, kMostEvents - 1, index) ||
        !source.readString(in("name"), "name", event.name) ||
        !readCategory(source, in("category"), project, event.category))
        return false;
    if (const YAML::Node mode = in("mode")["mode"]) {
        if (!mode.IsScalar() || (mode.Scalar() != "2d" && mode.Scalar() != "3d"))
            return source.refuse(mode, "\"mode\" is 2d or 3d");
        event.is3D = mode.Scalar() == "3d";
    }
    // Starts from the description's own distances, so the check below holds for an event that
    // gives none as well.
    float distances[2] = {event.minDistance, event.maxDistance};
    if (in("distances")["distances"] && !source.readFloats(in("distances"), "distances", distances))
        return false;
    // Equal distances pass; a NaN in either place fails, as the comparison is negated.
    if (!(distances[0] > 0.0f && distances[0] <= distances[1]))
        return source.refuse(in("distances")["distances"], "distances are a minimum above 0 and a maximum beyond it");
    event.minDistance = distances[0];
    event.maxDistance = distances[1];
    bool fails = false;
    if (!source.readOptionalFloat(in("volume"), "volume", 0.0f, 1.0f, event.volume) ||
        !source.readOptionalFloat(in("pitch"), "pitch", 0.125f, 8.0f, event.pitch) ||
        !source.readOptionalFloat(in("fade_out"), "fade_out", 0.0f, 30.0f, event.fadeOut_s) ||
        (in("playbacks")["playbacks"] && !source.readUInt(in("playbacks"), "playbacks", 1, 64, event.playbacks)) ||
        !source.readOptionalFlag(in("loop"), "loop", event.loop) ||
        !source.readOptionalFlag(in("steal_fails"), "steal_fails", fails) ||
        !readLayers(source, in("waves"), project, event) || !readParameters(source, in("parameters"), event))
        return false;
    event.stealMode = fails ? StealMode::Fail : StealMode::Oldest;
    // The table only grows, so events may come in any order: index 5 first makes six entries, and
    // a later index 2 fills a slot that is already there.
    if (index >= project.m_events.size())
        project.m_events.resize(index + 1);
    // An empty name marks a free slot, here and in placeEvents.
    if (!project.m_events[index].name.empty())
        return source.refuse(in("index")["index"], "a second event of index " + std::to_string(index));
    project.m_events[index] = std::move(event);
    return true;
}

bool readPlaceholders(MediaSource& source, const YAML::Node& audio, Project& project)
{
    YAML::Node list;
    if (!source.readSequence(audio, "placeholders", list))
        return false;
    for (const YAML::Node& entry : list) {
        Placeholders range;
        // "first" is read before "last" and is the least value allowed for it, so a range cannot
        // run backwards; the two may be equal for a single index.
        if (!source.readUInt(entry, "first", 0, kMostEvents - 1, range.m_first) ||
            !source.readUInt(entry, "last", range.m_first, kMostEvents - 1, range.m_last) ||
            !source.readString(entry, "name", range.m_name) || !readCategory(source, entry, project, range.m_category))
            return false;
        for (const Placeholders& before : project.m_placeholders) {
            // Inclusive ranges overlap when each begins no later than the other ends: 10 to 20 and
            // 20 to 30 share index 20, while 10 to 19 and 20 to 30 pass. An index therefore lies
            // in one range at most, and the order of the list does not matter to placeEvents.
            if (range.m_first <= before.m_last && before.m_first <= range.m_last)
                return source.refuse(entry, "the range overlaps the range from " + std::to_string(before.m_first));
        }
        project.m_placeholders.push_back(range);
    }
    return true;
}

// Every index up to the last described one: its event, or its range's silent placeholder.
bool placeEvents(MediaSource& source, const YAML::Node& audio, Project& project)
{
    uint32_t count = uint32_t(project.m_events.size());
    // The last index is part of the range, hence the 1: a range that ends at 12 needs 13 entries.
    for (const Placeholders& range : project.m_placeholders)
        count = std::max(count, range.m_last + 1);
    project.m_events.resize(count);
    std::set<std::string> names;
    for (uint32_t index = 0; index < count; ++index) {
        EventDescription& event = project.m_events[index];
        // Only free slots are filled, so a range may span described events, which keep their own
        // name and category.
        if (event.name.empty()) {
            const auto range =
                std::find_if(project.m_placeholders.begin(), project.m_placeholders.end(),
                             [index](const Placeholders& r) { return r.m_first <= index && index <= r.m_last; });
            if (range == project.m_placeholders.end())
                return source.refuse(audio["events"],
                                     "index " + std::to_string(index) + " has no event and no placeholder");
            char suffix[16];
            // Pads to three digits and keeps longer numbers whole: index 7 after "unused_" gives
            // "unused_007", index 1234 gives "unused_1234".
            std::snprintf(suffix, sizeof(suffix), "%03u", index);
            event.name = range->m_name + suffix;
            event.category = range->m_category;
        }
        // Described events and placeholders share one set, since an event may already bear the
        // name that a range makes for another index.
        if (!names.insert(event.name).second)
            return source.refuse(audio["events"], "a second event named \"" + event.name + "\"");
    }
    return true;
}

// The banks as the cluster holds them: the project, then each sound bank held in the cluster or
// streamed from its companion file.
bool writeBanks(MediaSource& source, const YAML::Node& audio, Project& project, MediaCluster& cluster)
{
    // The events leave `m_events` here, so this must follow placeEvents, and nothing may read
    // `m_events` afterwards.
    project.m_description.events = std::move(project.m_events);
    // One more than the sound banks: entry 0 is the project, and the bank at index i lies at i +
    // 1.
    PAudio::PAudioBank* banks = cluster.create<PAudio::PAudioBank>(uint32_t(project.m_banks.size() + 1));
    PSerialization::PByteArray bytes;
    if (!banks || writeProject(project.m_description, bytes) != PE_OK ||
        banks[0].setupFromMemory(project.m_description.name.c_str(), bytes, kFileTypeProject) != PE_OK)
        return source.refuse(audio, "the project cannot be written");
    for (size_t i = 0; i < project.m_banks.size(); ++i) {
        const Bank& bank = project.m_banks[i];
        PAudio::PAudioBank& stored = banks[i + 1];
        if (writeSoundBank(bank.m_waves, bytes) != PE_OK)
            return source.refuse(audio, "the bank \"" + bank.m_name + "\" cannot be written");
        if (bank.m_stream.empty()) {
            if (stored.setupFromMemory(bank.m_name.c_str(), bytes, kFileTypeSoundBank) != PE_OK)
                return source.refuse(audio, "the bank \"" + bank.m_name + "\" cannot be written");
            continue;
        }
        // A streamed bank stores only its names in the cluster. Its bytes go to the companion,
        // added under the same file name that the stream is set up with.
        if (stored.setupStream(bank.m_stream.c_str(), bank.m_name.c_str()) != PE_OK)
            return source.refuse(audio, "the bank \"" + bank.m_name + "\" cannot be written");
        // Built from pointer and count, because the bytes may hold zeros, at which a C string
        // would end.
        cluster.addCompanion(bank.m_stream,
                             std::string(reinterpret_cast<const char*>(bytes.getElements()), bytes.getCount()));
    }
    return true;
}

} // namespace

bool buildAudio(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node audio, banks, events;
    Project project;
    // The rate is read ahead of the banks because readBank renders their waves at it.
    if (!source.readMap(source.root(), "audio", audio) ||
        !source.readString(audio, "name", project.m_description.name) ||
        !source.readUInt(audio, "rate", 8000, 48000, project.m_rate) || !readCategories(source, audio, project) ||
        !source.readSequence(audio, "banks", banks) || !source.readSequence(audio, "events", events))
        return false;
    project.m_description.groupName = project.m_description.name;
    for (const YAML::Node& bank : banks) {
        if (!readBank(source, bank, project))
            return false;
    }
    for (const YAML::Node& event : events) {
        if (!readEvent(source, event, project))
            return false;
    }
    // The && keeps the order and stops at the first refusal: ranges are read, then gaps closed,
    // and only a table without gaps is written.
    return readPlaceholders(source, audio, project) && placeEvents(source, audio, project) &&
           writeBanks(source, audio, project, cluster);
}

} // namespace Vornak::Media
