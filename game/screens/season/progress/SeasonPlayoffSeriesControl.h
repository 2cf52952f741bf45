#pragma once
// One series card of the playoff bracket: its front shows the two logos, the series score and the
// winner's highlight, its back the game log between two scroll arrows. A card turns over on its
// two flip stories, one turn at a time; a click on its logos or its log tells the bracket which
// series was picked. Series 0 is the final, 1 and 2 the semi-finals.
#include <array>
#include <cstdint>
#include <memory>

#include <CEGUI/EventArgs.h>
#include <CEGUI/Rect.h>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "game/menus/framework/NavigateableMenu.h"
#include "game/menus/widgets/GridControl.h"
#include "game/season/records/PlayoffTournament.h"

namespace Vornak::Gui {
class AnimationStoryInstance;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class SeasonPlayoffSeriesControl {
public:
    static constexpr const char* kContainer = "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container";
    static constexpr const char* kLogos = "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container/Logos";
    static constexpr const char* kTeam = "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container/Logos/Team%d";
    static constexpr const char* kRedX = "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container/Logos/Team%d/RedX";
    static constexpr const char* kHighlight =
        "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container/Logos/Team%d/Highlight";
    static constexpr const char* kScore = "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container/Logos/Score";
    static constexpr const char* kGameLog = "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container/GameLog";
    static constexpr const char* kGameLogArrowUp =
        "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container/GameLog/ArrowUp";
    static constexpr const char* kGameLogArrowDown =
        "SeasonPlayoffsBrackets/Content/Bracket/Series%d/Container/GameLog/ArrowDown";
    static constexpr const char* kFlipFrontStory = "SeasonProgressMenu_Playoffs_FlipFront_Series%d";
    static constexpr const char* kFlipBackStory = "SeasonProgressMenu_Playoffs_FlipBack_Series%d";
    static constexpr const char* kNoTeamLogo = "set:HarvoLogo image:Logo";
    static constexpr const char* kUnplayedGame = "scheduled";

    // The windows of the series, its flip stories (bound to the bracket), the log's arrows and the
    // clicks; the front shows.
    void initialise(Gui::Layout& bracket, uint32_t seriesNumber, Gui::AnimationStoryInstance* flipFront,
                    Gui::AnimationStoryInstance* flipBack);
    // The front and the log from the series: both logos, "A - B" and the winner's highlight, one
    // log row a game; a series without teams shows the league's logo twice and no score.
    void fill(const PlayoffSeries& series);

    // Turns the card over unless a turn is running; true when it started.
    bool flip();
    // Turns a card that shows its back to the front.
    void flipSeriesIfIdle();
    bool isFrontShowing() const { return mFrontShowing; }
    bool isFlipping() const { return bool(mFlipEnd); }

    uint32_t getSeriesNumber() const { return mSeriesNumber; }
    Gui::Window* getContainer() const { return mContainer; }

    // The series number of a click on the card.
    Event::ImmediateSource<uint32_t> mClicked;

    Gui::Window* mContainer = nullptr;
    CEGUI::URect mContainerArea;
    std::array<Gui::Window*, 2> mTeams{};
    std::array<Gui::Window*, 2> mRedX{};
    std::array<Gui::Window*, 2> mHighlights{};
    Gui::Window* mScore = nullptr;
    GridControl mGameLog;

private:
    void onClick(const CEGUI::EventArgs* args);
    void onFlipEnded(Gui::AnimationStoryInstance* story);

    uint32_t mSeriesNumber = 0;
    Gui::AnimationStoryInstance* mFlipFront = nullptr;
    Gui::AnimationStoryInstance* mFlipBack = nullptr;
    bool mFrontShowing = true;
    Event::ConnectionHandle mFlipEnd;
    Event::ConnectionManager mConnections;
};

// The bracket's selection: a semi-final (1, 2) or the final (0), and the semi-final it came from.
// Up and down alternate the semi-finals, right goes from a semi-final to a final that has games,
// left from the final back; the interface sound of a move, kNoMove when nothing moved.
inline constexpr int32_t kNoMove = -1;
int32_t navigateBracket(uint32_t& selected, uint32_t& lastSemiFinal, NavigationDirection direction,
                        bool finalHasGames);

// The bracket's three cards from the tournament, the final first; then every card takes the width
// of the widest and every logo the width its image's aspect ratio gives its height (fractions of
// their parents, 0 when a parent has no width), and the logs are fitted.
using SeriesControls = std::array<std::shared_ptr<SeasonPlayoffSeriesControl>, PlayoffTournament::kSeriesCount>;
void fillBracketPanels(const SeriesControls& controls, const PlayoffTournament& tournament);
// The three game logs take one height: what the longest needs to show all its rows, but no more
// than the room each has on its card by the layout, so that only a log longer than that shows its
// arrows.
void fitGameLogs(const SeriesControls& controls);

} // namespace Vornak::dov
