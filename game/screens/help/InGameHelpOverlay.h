#pragma once
// The help screen, on the entity "InGameHelpOverlay". Opened from a menu it shows four tabbed
// topic lists on "TabbedHelpTopics" (the controls' quick reference, the gameplay lessons, the team
// and player pages, the glossary), the first-time view "FirstTimeHelpView" before any lesson was
// seen, and the static help pages; the gameplay lessons play in the story viewer "InGameHelp".
// During play it raises first-time tips by itself: it listens to the match, queues the lessons
// a player meets for the first time and shows them one after the other, holding the input under
// a layer of its own while one shows.
#include <array>
#include <cstdint>
#include <string>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "events/GameEvents.h"
#include "game/input/InputLayerStack.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/GridControl.h"
#include "game/screens/help/HelpSeenStore.h"
#include "game/screens/help/HelpTips.h"
#include "game/screens/help/HelpTopics.h"
#include "game/screens/help/StoryViewerModel.h"

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class GameStateRoot;

class InGameHelpOverlay : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(InGameHelpOverlay);

    static constexpr const char* kEntityName = "InGameHelpOverlay";
    static constexpr const char* kListLayout = "TabbedHelpTopics";
    static constexpr const char* kViewerLayout = "InGameHelp";
    static constexpr const char* kFirstTimeLayout = "FirstTimeHelpView";
    static constexpr int32_t kTipLayerKind = 3;
    static constexpr float kSlide_s = 0.2f;
    static constexpr const char* kTipsSetting = "helptips";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/InMatchMenus.ags#InGameHelpOverlayLayouts",
        .mStories = "harvo/media/gui/InMatchMenus.ags#HelpMenu_anim_stories",
        .mInput = true,
        .mDatabase = true,
        .mHideOnPause = true,
    };

    class HelpState : public State {
    public:
        explicit HelpState(InGameHelpOverlay& overlay) : mOverlay(overlay) {}
        virtual void navigate(help::Direction) {}

    protected:
        InGameHelpOverlay& mOverlay;
    };

    // One topic list: its tab's panel, entries and bottom-bar buttons.
    class HelpListState final : public HelpState {
    public:
        HelpListState(InGameHelpOverlay& overlay, uint32_t tab, const char* name)
            : HelpState(overlay), mTab(tab), mName(name)
        {
        }
        const char* getName() const override { return mName; }
        const char* getLayoutName() const override { return kListLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        void navigate(help::Direction direction) override;
        // The selected entry's picture (the quick reference) and the entry labels.
        void showEntry();
        // Tab 1 plays the entry's lesson, tab 2 shows its page (PE_NOT_FOUND, reported, staying on the
        // list, when the page's layout is missing); the others do nothing.
        Plinth::PResult openEntry(Input::InputOwner* user);

        uint32_t mTab;
        uint32_t mSelected = 0;

    private:
        const char* mName;
    };

    class PageState final : public HelpState {
    public:
        PageState(InGameHelpOverlay& overlay, const char* name, const char* layout)
            : HelpState(overlay), mName(name), mLayout(layout)
        {
        }
        const char* getName() const override { return mName; }
        const char* getLayoutName() const override { return mLayout.c_str(); }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;

        const char* mName;
        std::string mLayout;
    };

    class ViewerState final : public HelpState {
    public:
        using HelpState::HelpState;
        const char* getName() const override { return "InGameHelpOverlayState"; }
        const char* getLayoutName() const override { return kViewerLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
    };

    InGameHelpOverlay();

    // Which stories the players have seen.
    void loadResources() override;
    // The windows of every state, the prompts and the match's events.
    void initialise() override;
    void release() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // The lesson for the user as a tip of its own (the hold-for-help of the pause menu).
    static Plinth::PResult showStory(uint32_t story, Input::InputOwner* user);
    // The browser on the tab for the user, from the calling menu, which closes.
    static Plinth::PResult openFromMenu(StateMachineMenu* menu, Input::InputOwner* user, uint32_t tab, bool vignette);

    // Opened from the menu's entity on the tab: the first-time view before any lesson was seen,
    // else the tab's list.
    void openFor(Plinth::PEntity* menuEntity, Input::InputOwner* user, uint32_t tab, bool vignette);
    // Plays the lesson in the viewer for the user: it counts as seen.
    void startStory(uint32_t story, Input::InputOwner* user);
    // A first-time tip for the user after the delay; see TipQueue.
    void requestTip(const help::TipRequest& tip);
    // The pending start: the first queued tip shows, unless a menu holds the input; while the new
    // batter's or the new inning's overlay is up it waits for that cinematic's end.
    void startNextTip(float elapsed_s = 0.0f);
    // Leaves the viewer: back to the gameplay list when opened from a menu, else the tip's end.
    void closeViewer();
    // Writes the model's page into the viewer's windows.
    void drawViewer();

    // The prompts.
    void onListShow(const ButtonEvent* event);
    void onListBack(const ButtonEvent* event);
    void onListNext(const ButtonEvent* event);
    void onListPrevious(const ButtonEvent* event);
    void onKeyboardMouseSwitch(const ButtonEvent* event);
    void onPageBack(const ButtonEvent* event);
    void onFirstTimeNext(const ButtonEvent* event);
    void onViewerNext(const ButtonEvent* event);
    void onViewerBack(const ButtonEvent* event);
    void onViewerExit(const ButtonEvent* event);
    void onRevealTimer(float elapsed_s);

    HelpListState& list(uint32_t tab) { return *mLists[tab]; }
    bool isOpenFromMenu() const { return mReturnEntity != nullptr; }
    help::Slide getSlide() const { return mSlide; }
    const help::StoryViewerModel& getViewer() const { return mViewer; }
    const help::TipQueue& getTips() const { return mTips; }
    help::HelpSeenStore& getSeen() { return mSeen; }
    // Raised as a tip's viewer closes back to the match (not to a menu).
    Event::ImmediateSource<InGameHelpOverlay*>& closedToMatch() { return mClosedToMatch; }

private:
    void enterTab(uint32_t tab, help::Slide slide);
    void fillGlossary(Gui::Layout& layout);
    void bindPrompt(ButtonControl& button, const char* action);
    void advanceViewer();
    void connectMatch(float elapsed_s);
    bool tipsOff() const;
    void requestTips(const std::vector<help::TipRequest>& tips);
    void onPlayStarting(PlayStarting event);
    void onHitPrediction(HitPredictionAvailable event);
    void onBallFielded(BallFielded event);
    void onPitchPrediction(PitchPredictionAvailable event);
    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);

    bool mKeyboardAndMouse = false;
    Event::ImmediateSource<InGameHelpOverlay*> mClosedToMatch;
    ViewerState mViewerState{*this};
    HelpListState mQuickReference{*this, help::QuickReference, "QuickReferenceHelpListState"};
    HelpListState mSimulation{*this, help::Gameplay, "SimulationHelpListState"};
    HelpListState mMechanics{*this, help::TeamAndPlayer, "MechanicsHelpListState"};
    HelpListState mGlossary{*this, help::Glossary, "GlossaryHelpState"};
    std::array<HelpListState*, help::kTabCount> mLists{&mQuickReference, &mSimulation, &mMechanics, &mGlossary};
    PageState mFirstTime{*this, "FirstTimeHowToPlayState", kFirstTimeLayout};
    PageState mStaticPage{*this, "StaticLayoutHelpState", ""};
    uint32_t mFirstTimeTab = 0;
    help::Slide mSlide = help::Slide::None;
    bool mVignette = false;
    Input::InputOwner* mUser = nullptr;

    ButtonControl mShow;
    ButtonControl mBack;
    ButtonControl mNext;
    ButtonControl mPrevious;
    ButtonControl mKeyboardMouseSwitch;
    ButtonControl mPageBack;
    ButtonControl mFirstTimeNext;
    ButtonControl mViewerNext;
    ButtonControl mViewerBack;
    ButtonControl mViewerExit;

    GridControl mGlossaryGrid;
    help::StoryViewerModel mViewer;
    help::TipQueue mTips;
    help::HelpSeenStore mSeen;
    help::PitchDistanceRing mPitchDistances;
    // A tip's, or the browser's while it is open from a menu.
    Game::InputLayerHandle mInputLayer = Game::kNoInputLayer;
    Event::ConnectionHandle mRevealTimer;
    Event::ConnectionHandle mTipStart;
    Event::ConnectionHandle mMatchWatch;
    Event::ConnectionManager mMatchConnections;
    const GameStateRoot* mWatchedRoot = nullptr;
    // The kind of the between-play cinematic running now (its overlay covers the screen), else 0;
    // and whether a tip's start waits for its end.
    int32_t mOverlayCinematic = 0;
    bool mTipWaitsForCinematic = false;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
