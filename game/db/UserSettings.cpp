/*
 * Builds the statements that store the options and the seen help stories, and reads query answers
 * back into the caller's structures. Volumes are floats in memory and whole hundredths in the
 * table, while sensitivities are integers in both. Saving and reading share the two name tables,
 * whose order must match the arrays in Options, because the same index picks the name and the
 * value.
 */
#include "game/db/UserSettings.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "engine/core/containers/PStringBuilder.h"

using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;
using Vornak::Game::DbValue;

namespace Vornak::dov::db {

namespace {

constexpr const char* kVolumeNames[Options::kVolumeCount] = {"EffectsVolume", "MusicVolume", "UmpireVolume",
                                                            "CrowdVolume"};
constexpr const char* kSensitivityNames[Options::kSensitivityCount] = {"MouseSensitivityReticle",
                                                                      "MouseSensitivityGesture"};
// The inner select finds the ID of the row with this name, so the replace hits that row; without
// one it yields null.
constexpr const char* kOptionWrite =
    "insert or replace into options (ID, name, value) values ((select ID from options where Name = :1), :2, :3);";
constexpr const char* kHelpStorySeen = " DELETE FROM help_system_state WHERE helpStoryID = :1; insert into "
                                       "help_system_state (name, hasSeen, helpStoryID) VALUES (\"\", 1, :2);";

// Adding 0.5 before the floor rounds to the nearest hundredth: 0.256 gives 25.6, then 26.1, then
// 26. A volume above 1 is cut to 100.
int32_t storedVolume(float volume01)
{
    return std::min(int32_t(std::floor(volume01 * 100.0f + 0.5f)), Options::kMaximumStoredValue);
}

// The name is added twice because the statement uses it as :1 for the lookup and as :2 for the new
// row.
void addOptionValues(DbQuery& query, const char* name, int32_t value)
{
    query.addValue(name);
    query.addValue(name);
    query.addValue(value);
}

// The cast keeps negative char values away from tolower, which is undefined for them. The final
// comparison is true only if both texts ended together, so "Music" does not match "MusicVolume".
bool equalsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

} // namespace

DbQuery optionsSaveQuery(const Options& options)
{
    Plinth::PStringBuilder text;
    // One copy of the statement per option, six in all with three values each; the loops below add
    // the 18 values in the same order, volumes first.
    for (uint32_t i = 0; i < Options::kVolumeCount + Options::kSensitivityCount; ++i)
        text.append(kOptionWrite);
    DbQuery query(text.getText());
    for (uint32_t i = 0; i < Options::kVolumeCount; ++i)
        addOptionValues(query, kVolumeNames[i], storedVolume(options.mVolumes01[i]));
    for (uint32_t i = 0; i < Options::kSensitivityCount; ++i)
        addOptionValues(query, kSensitivityNames[i], options.mMouseSensitivities[i]);
    return query;
}

void readOptions(const DbQueryResult& result, Options& options)
{
    const int32_t nameColumn = result.getColumnIndex("name");
    const int32_t valueColumn = result.getColumnIndex("value");
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const char* name = result.getValueAt(row, nameColumn).getText();
        // The value is parsed from text: "80" becomes 80, and text that does not start with a
        // number becomes 0.
        const int32_t value = int32_t(std::strtol(result.getValueAt(row, valueColumn).getText(), nullptr, 10));
        for (uint32_t i = 0; i < Options::kVolumeCount; ++i) {
            if (equalsIgnoringCase(name, kVolumeNames[i]))
                options.mVolumes01[i] = float(value) / 100.0f;
        }
        for (uint32_t i = 0; i < Options::kSensitivityCount; ++i) {
            // The cap is applied on reading; optionsSaveQuery writes the sensitivity as it stands.
            if (equalsIgnoringCase(name, kSensitivityNames[i]))
                options.mMouseSensitivities[i] = std::min(value, Options::kMaximumStoredValue);
        }
    }
}

DbQuery helpStorySeenQuery(uint32_t storyId)
{
    return DbQuery(kHelpStorySeen, storyId, storyId);
}

bool readHelpSystemState(const DbQueryResult& result, HelpSeenFlags& seen)
{
    const int32_t seenColumn = result.getColumnIndex("hasSeen");
    const int32_t storyColumn = result.getColumnIndex("helpStoryID");
    bool outcome = false;
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t story = result.getValueAt(row, storyColumn).getInt64();
        const bool rowSeen = result.getValueAt(row, seenColumn).getInt64() != 0;
        // The range is checked on the 64-bit value before it becomes an index, so a negative or
        // huge id cannot reach the array.
        if (story < 0 || story >= int64_t(kHelpStoryCount)) {
            outcome = rowSeen;
            continue;
        }
        // With two rows for story 3, first seen and then not seen, the flag and the outcome both
        // stay true.
        seen[size_t(story)] = seen[size_t(story)] || rowSeen;
        outcome = seen[size_t(story)];
    }
    return outcome;
}

} // namespace Vornak::dov::db
