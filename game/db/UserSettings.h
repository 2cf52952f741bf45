#pragma once
// The user settings kept in the save database: the six options and which help stories have been
// seen (the saved bindings are in InputMappings.h). Statement builders and answer readers; the
// menus that issue them own the queries.
#include <array>
#include <cstdint>

#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov::db {

constexpr const char* kSelectOptions = "select * from options;";
constexpr const char* kSelectHelpSystemState = "select hasSeen, helpStoryID from help_system_state";

struct Options {
    static constexpr uint32_t kVolumeCount = 4;
    static constexpr uint32_t kSensitivityCount = 2;
    // Stored as 0..100.
    static constexpr int32_t kMaximumStoredValue = 100;

    // Effects, music, umpire and crowd, 0..1.
    std::array<float, kVolumeCount> mVolumes01{1.0f, 1.0f, 1.0f, 1.0f};
    // Reticle and gesture, 0..100.
    std::array<int32_t, kSensitivityCount> mMouseSensitivities{50, 50};
};

// The six writes as one query: a row per option name, keeping the ID of a row that exists; names
// and values are bound.
Game::DbQuery optionsSaveQuery(const Options& options);
// Options named in the rows (names without regard to case) take the stored values; the others
// keep theirs.
void readOptions(const Game::DbQueryResult& result, Options& options);

// Which of the 20 help stories have been seen.
inline constexpr uint32_t kHelpStoryCount = 20;
using HelpSeenFlags = std::array<bool, kHelpStoryCount>;

// Replaces the story's row with a seen one, in one job.
Game::DbQuery helpStorySeenQuery(uint32_t storyId);
// Each row's story (0 to 19; other ids change nothing) is marked seen when its hasSeen is not 0; a
// row never clears a flag. The last row's outcome: its story's flag after the row, or for an
// ignored row whether its hasSeen is not 0; false without rows.
bool readHelpSystemState(const Game::DbQueryResult& result, HelpSeenFlags& seen);

} // namespace Vornak::dov::db
