#pragma once
// The HUD's star points, shown in games against the computer: the profile user's name with his
// ego level and two counters of his account score, and a yellow award bar that announces each
// star-point award (description, multiplier, points) and then counts the user's counter up to the
// new account score. Awards that come while one shows wait in a queue; the first of a burst waits
// kFirstAwardDelay_s, each later one follows the bar's story at once. In any other game the three
// containers stay hidden and awards are ignored.
//
// The leaderboard's top entry waits for the platform's leaderboards: until then the top name is
// the user's own and the top counter shows the account score of the last award.
#include <cstdint>
#include <deque>
#include <string>

#include "events/GameEventCodes.h"
#include "events/GameEvents.h"
#include "game/menus/widgets/CountUpDisplay.h"

namespace Vornak::Game {
class SimulationComponent;
}
namespace Vornak::Gui {
class AnimationStoryInstance;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

struct MatchSetup;

// Whom the star points speak to.
struct StarPointsViewer {
    // The landed rule of a match that counts for a human (teamControlFlagsCheck).
    bool mAgainstComputer = false;
    // The profile's user: the first local player of the first side that has one.
    std::string mName;
    // The smallest of his four egos.
    int32_t mEgoLevel = 0;
};
StarPointsViewer starPointsViewerOf(const MatchSetup& setup, bool isSeasonGame);

class HudStarPoints {
public:
    static constexpr const char* kStory = "PlayerStarPoints";
    static constexpr const char* kTopScore = "InGameHUD/TopScoreContainer/AccountScore";
    static constexpr const char* kBottomScore = "InGameHUD/ScoreContainer/AccountScore";
    static constexpr const char* kTopName = "InGameHUD/TopScoreContainer/PlayerName";
    static constexpr const char* kBottomName = "InGameHUD/ScoreContainer/PlayerName";
    static constexpr const char* kBarScore = "InGameHUD/PointsContainer/YellowBar/Score";
    static constexpr const char* kBarMultiplier = "InGameHUD/PointsContainer/YellowBar/Multiplier";
    static constexpr const char* kBarDescription = "InGameHUD/PointsContainer/YellowBar/Description";
    static constexpr const char* kPointsContainer = "InGameHUD/PointsContainer";
    static constexpr const char* kScoreContainer = "InGameHUD/ScoreContainer";
    static constexpr const char* kTopScoreContainer = "InGameHUD/TopScoreContainer";
    static constexpr float kFirstAwardDelay_s = 0.6f;
    static constexpr float kCountDelay_s = 0.9f;

    // The windows of the HUD's layout (a missing one is left out), the HUD's story kStory bound to
    // it, and the HUD's timers, which must outlive the member.
    HudStarPoints(Gui::Layout& layout, Gui::AnimationStoryInstance& story, Game::SimulationComponent& timers,
                  const StarPointsViewer& viewer);
    ~HudStarPoints();
    HudStarPoints(const HudStarPoints&) = delete;
    HudStarPoints& operator=(const HudStarPoints&) = delete;

    void onPlayerScoreUpdated(const PlayerScoreUpdated& event);
    // The containers come in for every at-bat and go for the game-start, inning-start and
    // game-end shots.
    void onAtBatStarting(const AtBatStarting& event);
    void onCinematicStarting(const CinematicStarting& event);

    // The leaderboard entry takes the account score; the top name and counter show the entry.
    void refreshEgo();
    void setContainersVisible(bool visible);

    bool isShowingAward() const { return mShowing; }
    size_t getWaitingAwards() const { return mAwards.size(); }
    int32_t getAccountScore() const { return mAccountScore; }

private:
    // The profile's leaderboard record.
    struct LeaderboardEntry {
        std::string mUserName;
        std::string mDisplayName;
        int32_t mScore = 0;
    };

    void showNextAward();
    void runBarSequence(float);
    void endBar(float);
    void countAccountScore(float);
    void onBottomCountFinished(int32_t shown);

    Game::SimulationComponent& mTimers;
    Gui::AnimationStoryInstance& mStory;
    CountUpDisplay mTopCounter;
    CountUpDisplay mBottomCounter;
    Gui::Window* mTopName;
    Gui::Window* mBottomName;
    Gui::Window* mBarScore;
    Gui::Window* mBarMultiplier;
    Gui::Window* mBarDescription;
    Gui::Window* mPointsContainer;
    Gui::Window* mScoreContainer;
    Gui::Window* mTopScoreContainer;
    Event::ConnectionHandle mBottomFinished;
    std::deque<StarPointAward> mAwards;
    LeaderboardEntry mLeaderboardEntry;
    int32_t mAccountScore = 0;
    bool mAgainstComputer;
    bool mShowing = false;
    bool mFirstOfBurst = true;
};

} // namespace Vornak::dov
