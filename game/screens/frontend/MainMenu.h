#pragma once
// The game-mode menu after the title, on the entity "MainMenu": its "MainMenu" layout offers
// Exhibition and Season (the pointer arrow beside the highlighted one), heads a small high-score
// window with the leaderboard of the highlighted mode and variant, and has the lower bar's Start,
// Leaderboards and Back prompts (and a sign-in prompt that stays hidden). The shoulder prompts
// step the board's variant. Every 400 s a red runner swipes across the screen. The menu also makes
// the front end's shared overlays when they are not there yet.
#include <cstdint>

#include <CEGUI/EventArgs.h>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonArray.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/MenuArrow.h"
#include "game/screens/leaderboards/LeaderboardControl.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class MainMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(MainMenu);

    static constexpr const char* kEntityName = "MainMenu";
    static constexpr const char* kLayoutName = "MainMenu";
    static constexpr uint32_t kModeCount = 2;
    static constexpr const char* kModeWindows[kModeCount] = {"TitleScreen/MenuContainer/GameModes/Exhibition",
                                                             "TitleScreen/MenuContainer/GameModes/Season"};
    static constexpr const char* kArrowWindow = "TitleScreen/Arrow";
    static constexpr const char* kStartWindow = "TitleScreen/LowerBox_Container/ButtonStart";
    static constexpr const char* kBackWindow = "TitleScreen/LowerBox_Container/ButtonBack";
    static constexpr const char* kSignInWindow = "TitleScreen/LowerBox_Container/ButtonSignIn";
    static constexpr const char* kLeaderboardsWindow = "TitleScreen/LowerBox_Container/ButtonLeaderboards";
    static constexpr const char* kPreviousVariantWindow = "TitleScreen/HighScoreWindow/ScoreGrid/L1";
    static constexpr const char* kNextVariantWindow = "TitleScreen/HighScoreWindow/ScoreGrid/R1";
    static constexpr const char* kTitleLabelWindow = "TitleScreen/HighScoreWindow/LeaderBoardType";
    static constexpr const char* kFilterLabelWindow = "TitleScreen/HighScoreWindow/LeaderBoardType/SubType";
    static constexpr const char* kScoreGridWindow = "TitleScreen/HighScoreWindow/ScoreGrid";
    static constexpr const char* kScoreMessageWindow = "TitleScreen/HighScoreWindow/ScoreGrid/MessageLabel";
    static constexpr uint32_t kHighScoreRows = 5;
    static constexpr float kHighScoreDelay_s = 0.5f;
    static constexpr const char* kFilterText = "Friends";
    static constexpr const char* kRunnerWindow = "TitleScreen/RedRunner_Container";
    static constexpr const char* kRunnerFigureWindow = "TitleScreen/RedRunner_Container/RedRunner";
    static constexpr float kIdlePeriod_s = 400.0f;
    static constexpr int32_t kVariantSound = 3;
    static constexpr int32_t kMusicTrack = 0;
    static constexpr float kMusicFade_s = 0.5f;

    enum class Mode : uint32_t { Exhibition = 0, Season = 1 };

    class GameModeState final : public State {
    public:
        GameModeState() : State(kUseBackground) {}
        const char* getName() const override { return "MainMenuState"; }
        const char* getLayoutName() const override { return kLayoutName; }
        // The layout as every state shows it, then the front end's music, the filter label, the
        // sign-in prompt hidden and the high-score window for the first local user.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The arrow fades out before the layout closes.
        Plinth::PResult finishClose(StateMachineMenu& menu) override;
        // Fully in: the bindings live and the highlighted mode looks hovered again.
        Plinth::PResult resumeConnections(StateMachineMenu& menu) override;
    };

    MainMenu();

    // The front end's shared overlays whose entities are missing: the controller-disconnected
    // overlay, the leaderboards, the season's ego adjustment and the text entry.
    void loadResources() override;
    // The state machine's set-up, every widget on the layout with its presses and input actions,
    // and the 400 s idle timer.
    void initialise() override;
    void release() override;
    // Up and down move the highlight between the two modes.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // What the openers do before the menu comes in (prepareFrontEndScreen).
    Plinth::PResult prepare();
    // The red runner swipes in from the left.
    void playIdleAnimation();

    // The presses.
    void onModePressed(const ButtonEvent* event);
    void onStartPressed(const ButtonEvent* event);
    void onLeaderboardsPressed(const ButtonEvent* event);
    void onBackPressed(const ButtonEvent* event);
    void onSignInPressed(const ButtonEvent*) {}
    void onPreviousVariant(const ButtonEvent* event);
    void onNextVariant(const ButtonEvent* event);
    void onModeHovered(const ButtonArrayHoveredEvent* event);

    // The title of the highlighted mode's board and its friends' scores for the user, fetched
    // half a second after the last change; nothing for a null user.
    void updateHighScoreWindow(Input::InputOwner* user);
    // The delayed fetch: the friends' entries of the selection's board.
    void requestGameModeBoard(float elapsed_s);
    // A click on the scores opens the leaderboards as the button does.
    void onHighScoreGridClicked(const CEGUI::EventArgs* args);
    LeaderboardControl& getHighScoreView() { return mHighScores; }

    Mode getSelectedMode() const { return Mode(mModes.mHoveredIndex); }
    Input::InputOwner* getHighScoreUser() const { return mHighScoreUser; }

private:
    void onIdleTimer(float elapsed_s);
    // The season is set up for the user who chose it.
    void openModeScreen(Mode mode, Input::InputOwner* user);
    void stepVariant(const ButtonEvent* event, int32_t direction);

    GameModeState mGameModeState;
    MenuArrow mModeArrow;
    Event::ConnectionManager mConnections;
    ButtonArray<kModeCount> mModes;
    ButtonControl mStart;
    ButtonControl mBack;
    ButtonControl mSignIn;
    ButtonControl mLeaderboards;
    ButtonControl mPreviousVariant;
    ButtonControl mNextVariant;
    Gui::Window* mTitleLabel = nullptr;
    Gui::Window* mFilterLabel = nullptr;
    Input::InputOwner* mHighScoreUser = nullptr;
    LeaderboardControl mHighScores;
};

} // namespace Vornak::dov
