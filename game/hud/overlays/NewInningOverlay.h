#pragma once
// The start of a half-inning, over its cinematic (kind 1), on the entity "NewInningOverlay" and
// the layout "NewInningOverlay": the line score with the half being played marked, the next three
// batters of the side at bat with their games so far, the pitcher on the mound with his game (and
// in season games his ERA), and the notice of innings past the schedule at the top of the first
// of them. Play Ball skips the cinematic, as on the new-batter overlay.
#include <array>
#include <cstdint>
#include <string>

#include "base/ConnectionManager.h"
#include "game/hud/overlays/CinematicOverlay.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/screens/postgame/LineScoreBoard.h"

namespace Vornak::Gui {
class AnimationStoryInstance;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class PitchingStatistics;

// The batting-order slots of the next three batters from `first` (1 to 9), the ninth followed by
// the first.
std::array<uint32_t, 3> nextBattingSlots(uint32_t first);
// "Pitches: %d    Strikeouts: %d    Walks: %d    Hits: %d" of his game, with "    ERA: %.2f" of
// his season line when one is given.
std::string pitcherGameLine(const PitchingStatistics& game, const PitchingStatistics* season);
// The half-inning that opens the first inning past the schedule.
bool opensExtraInnings(uint32_t inning, bool topHalf, uint32_t scheduledInnings);

class NewInningOverlay : public CinematicOverlay {
public:
    PLINTH_REFLECTED_CLASS(NewInningOverlay);

    static constexpr const char* kEntityName = "NewInningOverlay";
    static constexpr const char* kLayoutName = "NewInningOverlay";
    static constexpr const char* kBoardPrefix = "NewInningOverlay/ScoreBoard/ScoreBoxesContainer";
    static constexpr const char* kCurrentMarkerWindow =
        "NewInningOverlay/ScoreBoard/ScoreBoxesContainer/CurrentHalfInning";
    static constexpr const char* kNextBatterFormat = "NewInningOverlay/NextBatterContainer/CharacterNameBox%u/%s";
    static constexpr const char* kPitcherNameWindow = "NewInningOverlay/CurrentPitcher/Name";
    static constexpr const char* kPitcherStatsWindow = "NewInningOverlay/CurrentPitcher/CharacterNameBox1/GameStats";
    static constexpr const char* kPlayBallWindow = "NewInningOverlay/BottomBar/ButtonPlayBall";
    static constexpr const char* kOvertimeWindow = "NewInningOverlay/Quellride";
    static constexpr const char* kOvertimeStory = "NewInningOverlay_ShowQuellride";
    static constexpr int32_t kCinematicKind = 1;
    static constexpr uint32_t kNextBatterRows = 3;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/InGameUI.ags#NewInningOverlayLayouts",
        .mStories = "harvo/media/gui/animations/NewInningOverlayAnimations.ags#NewInningOverlay_anim_stories",
        .mInput = true,
        .mDatabase = true,
        .mHideOnPause = true,
    };

    NewInningOverlay() : CinematicOverlay(kCinematicKind) {}

    void initialise() override;
    void release() override;
    // Line score, next batters, pitcher and the overtime notice filled, then the layout shown.
    void activate() override;
    void deactivate() override;

    LineScoreBoard mBoard;

private:
    struct NextBatterRow {
        Gui::Window* mPosition = nullptr;
        Gui::Window* mName = nullptr;
        Gui::Window* mAverage = nullptr;
    };

    void fillLineScore();
    void fillNextBatters();
    void fillPitcher();

    Gui::Layout* mLayout = nullptr;
    Gui::Window* mCurrentMarker = nullptr;
    std::array<NextBatterRow, kNextBatterRows> mNextBatters;
    Gui::Window* mPitcherName = nullptr;
    Gui::Window* mPitcherStats = nullptr;
    ButtonControl mPlayBall;
    Event::ConnectionManager mConnections;
    Gui::Window* mOvertime = nullptr;
    Gui::AnimationStoryInstance* mOvertimeStory = nullptr;
};

} // namespace Vornak::dov
