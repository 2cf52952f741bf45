// Type lookup by name against a hash map of the same names: 600 registered types named as the
// engine and game name their classes, looked up in random order from texts of the caller's own,
// one lookup in eight for a name that is not registered.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/bench/PCoreBench.h"
#include "engine/core/reflection/PType.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;

namespace {

// Compares the type registry's search by name with a standard hash map holding the same names and
// type pointers. Names prepares the registered names, the absent ones and the full lookup sequence
// before any timing. The entry point then registers a type per name, runs both searches over the
// same sequence, and takes its types out of the registry at the end.
constexpr uint32_t kTypes = 600;
constexpr uint32_t kLookups = 64 * 1024;
constexpr uint32_t kMissEvery = 8;
constexpr uint32_t kRepetitions = 9;

// Class-like names: a prefix and two to four words, in the ways the engine, its namespaces and
// the game spell them.
std::string makeName(PBench::PInputRandom& random)
{
    // Repeated entries weight the draw: the bare "P" fills three of the six places, so about half
    // the names get it.
    static const char* const prefixes[] = {"P", "P", "P", "", "Plinth::P", "Plinth::PRendering::P"};
    static const char* const words[] = {
        "Mesh",     "Instance", "Render",  "Light",     "Animation", "Network", "Node",     "Scene",   "Octree",
        "Material", "Effect",   "Texture", "Buffer",    "Physics",   "Rigid",   "Body",     "Shape",   "Player",
        "Team",     "Season",   "Ball",    "Bat",       "Pitch",     "Batter",  "Fielder",  "Camera",  "Particle",
        "Emitter",  "Channel",  "Clip",    "Blend",     "Target",    "State",   "Modifier", "Overview", "Descriptor",
        "Set",      "List",     "Map",     "Semantic"};
    std::string name = prefixes[random.next() % std::size(prefixes)];
    const uint32_t count = 2 + random.next() % 3;
    for (uint32_t i = 0; i < count; ++i)
        name += words[random.next() % std::size(words)];
    return name;
}

struct Names {
    Names()
    {
        PBench::PInputRandom random(0x853C49E6748FEA9Bull);
        // Shared by both fills, so a name drawn for the registered list can never turn up in the
        // missing one.
        std::unordered_map<std::string, bool> taken;
        auto fill = [&](std::vector<std::string>& names, uint32_t count) {
            while (names.size() < count) {
                std::string name = makeName(random);
                // The second test also rejects names of types registered before this benchmark,
                // which would otherwise make a registration clash or turn a planned miss into a
                // hit.
                if (taken.emplace(name, true).second && !PType::findType(name.c_str()))
                    names.push_back(std::move(name));
            }
        };
        fill(m_registered, kTypes);
        fill(m_missing, kTypes / kMissEvery);
        // The caller's texts are copies, never the registered name's own pointer.
        for (uint32_t i = 0; i < kLookups; ++i) {
            // Indices 0, 8, 16 and so on take a missing name, which makes 65536 / 8 = 8192 misses
            // drawn from 75 names.
            const std::vector<std::string>& from = i % kMissEvery == 0 ? m_missing : m_registered;
            m_lookups.push_back(from[random.next() % from.size()]);
        }
    }

    std::vector<std::string> m_registered;
    std::vector<std::string> m_missing;
    std::vector<std::string> m_lookups;
};

volatile uintptr_t g_sink = 0;

} // namespace

int Plinth::PBench::runTypeLookupBench()
{
    const auto names = std::make_unique<Names>();
    // Held through pointers, so the addresses given to the registry and the map stay valid while
    // the vector grows.
    std::vector<std::unique_ptr<PType>> types;
    // The keys are views into the strings of m_registered, so that list must stay unchanged for as
    // long as the map is used.
    std::unordered_map<std::string_view, PType*> map;
    for (const std::string& name : names->m_registered) {
        types.push_back(std::make_unique<PType>(name.c_str(), 4, 4));
        if (!PType::registerType(types.back().get())) {
            fprintf(stderr, "The type %s could not be registered\n", name.c_str());
            return 1;
        }
        map.emplace(name, types.back().get());
    }

    char title[128];
    snprintf(title, sizeof title, "Type lookup: %u lookups among %u types, one in %u for a name not registered", kLookups,
             kTypes, kMissEvery);
    printTitle(title);
    printFiveRuns("findType", "unordered_map<string_view>", PRatio::MultipleOfTime, [&] {
        const double registry = bestOf(kRepetitions, [&] {
            uintptr_t found = 0;
            // Adding up the addresses makes each result count towards g_sink; a name that is not
            // found adds nothing.
            for (const std::string& name : names->m_lookups)
                found += reinterpret_cast<uintptr_t>(PType::findType(name.c_str()));
            g_sink = found;
        });
        const double hashMap = bestOf(kRepetitions, [&] {
            uintptr_t found = 0;
            for (const std::string& name : names->m_lookups) {
                // Builds the view from the bare C string, so the map has to measure the text's
                // length on each lookup. findType is likewise given only a pointer, and both sides
                // start from the same input.
                const auto entry = map.find(std::string_view(name.c_str()));
                found += reinterpret_cast<uintptr_t>(entry == map.end() ? nullptr : entry->second);
            }
            g_sink = found;
        });
        return PTimedPair{registry, hashMap};
    });

    // The registry was given raw pointers, so each type is removed before the vector destroys it
    // on return.
    for (const std::unique_ptr<PType>& type : types)
        PTypeRegistry::get().remove(*type);
    return 0;
}
