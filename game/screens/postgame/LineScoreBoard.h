#pragma once
// The line score: a row per side with the team's name, its human players and its runs, and ten
// inning columns with the runs of each half-inning (innings past the tenth reuse the columns from
// the left); columns past the later of the innings played and scheduled are hidden, so that a
// short game shows only its own innings. The post-game scoreboard fills it, and the match's overlays can, from the path of
// their "ScoreBoxesContainer" window. A missing window is skipped.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ConnectionManager.h"
#include "game/screens/shared/session/EgoControl.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

inline constexpr uint32_t kLineScoreColumns = 10;

// The ten columns as the board shows them.
struct LineScoreColumns {
    std::array<std::string, kLineScoreColumns> mHeaders;
    std::array<std::string, kLineScoreColumns> mAway;
    std::array<std::string, kLineScoreColumns> mHome;
    // Up to the later of the innings played and scheduled; hidden after.
    std::array<bool, kLineScoreColumns> mShown{};
    // The cell of the half-inning being played: its column, and whether it is the away row's.
    uint32_t mCurrentColumn = 0;
    bool mCurrentIsAway = false;
};

LineScoreColumns lineScoreColumns(const std::vector<uint32_t>& homeRuns, const std::vector<uint32_t>& awayRuns,
                                  uint32_t scheduledInnings);

class LineScoreBoard {
public:
    static constexpr const char* kGoldHeader = "FFffca37";
    // A row is lower than a player label's usual large name: the board's labels name in this font.
    static constexpr const char* kLabelNameFont = "DadizIzero_Tiny_Tight";

    struct Row {
        Gui::Window* mTeam = nullptr;
        std::array<EgoControl, MatchTeam::kSlotCount> mLabels;
        // Both label windows exist.
        bool mHasLabels = false;
        Gui::Window* mTotal = nullptr;
    };

    LineScoreBoard() = default;
    LineScoreBoard(const LineScoreBoard&) = delete;
    LineScoreBoard& operator=(const LineScoreBoard&) = delete;

    // Every window under the prefix; the labels of a row whose two label windows exist.
    void setup(Gui::Layout& layout, const char* prefix);
    // The team's name shown literally, its users on the labels (one alone centred on the name), the
    // runs.
    void fillRow(Row& row, const std::string& teamName, MatchTeam* team, uint32_t runs);
    // The columns; the window of the half-inning being played when asked.
    void fillInnings(const std::vector<uint32_t>& homeRuns, const std::vector<uint32_t>& awayRuns,
                     uint32_t scheduledInnings, Gui::Window** current = nullptr);

    Row mHome;
    Row mAway;
    std::array<Gui::Window*, kLineScoreColumns> mHeaders{};
    std::array<Gui::Window*, kLineScoreColumns> mAwayCells{};
    std::array<Gui::Window*, kLineScoreColumns> mHomeCells{};

private:
    void setupRow(Gui::Layout& layout, const char* prefix, const char* side, Row& row);

    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
