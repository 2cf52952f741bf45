#pragma once
// The menu framework on one screen, on the entity named "MenuShowcase" of its test level, over the
// shared background. Its first state shows a menu of four entries with the pointer arrow, a bar of
// three tabs with a selection box behind the chosen one, and the A, B, X and Y prompts; its second,
// with the sliding fence, two spinner rows, a carousel of three team logos, a grid of forty rows
// with its arrows and a side's pair of ego controls, and the prompts again. The entries ask a
// question, give a notice, ask a timed question and take a name; the prompts choose the entry, run
// the quit flow, switch states, save the save database, open the season's ego adjustment and turn
// the carousel. Every player who joins takes part (is claimed), so that a lost pad holds the screen
// under the controller-disconnected overlay. The screen asks for the save database when it starts,
// and reports every state it enters and every answer it hears ("MenuShowcase: ..."), so that a
// scripted run can be followed from its report.
#include <cstdint>

#include "application/OSKResult.h"
#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonArray.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/GridControl.h"
#include "game/menus/widgets/ImageCarousel.h"
#include "game/menus/widgets/MenuArrow.h"
#include "game/menus/widgets/MenuOption.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/menus/widgets/SpinnerControlOption.h"
#include "game/menus/widgets/TabSelection.h"
#include "game/screens/shared/session/EgoControlPair.h"
#include "game/screens/shared/session/QuitImpl.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class MenuShowcase : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(MenuShowcase);

    static constexpr const char* kEntityName = "MenuShowcase";
    static constexpr const char* kMainLayout = "MenuShowcaseMain";
    static constexpr const char* kWidgetsLayout = "MenuShowcaseWidgets";
    // The season ego the adjustment warns against going below.
    static constexpr uint32_t kShowcaseSeasonEgo = 80;
    static constexpr uint32_t kSaveDataTag = 0;
    static constexpr uint32_t kEntryCount = 4;
    static constexpr uint32_t kTabCount = 3;
    static constexpr uint32_t kTimedQuestionSeconds = 5;
    static constexpr uint32_t kNameCapacity = 16;
    static constexpr uint32_t kGridRows = 40;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/MenuShowcase.ags#MenuShowcaseLayouts",
        .mStories = "harvo/media/gui/MenuShowcase.ags#MenuShowcase_anim_stories",
        .mInput = true,
        .mHideOnPause = true,
        .mActiveOnAdd = true,
    };

    // The menu's entries, in the order the layout stacks them.
    enum class Entry : uint32_t { Question = 0, Notice = 1, TimedQuestion = 2, TextEntry = 3 };

    // One state on its layout, reported as it enters, with the layout's four prompts.
    class ShowcaseState final : public State {
    public:
        using Prepare = void (MenuShowcase::*)();

        ShowcaseState(const char* name, const char* layout, int32_t flags, Prepare prepare)
            : State(flags), mName(name), mLayout(layout), mPrepare(prepare)
        {
        }
        const char* getName() const override { return mName; }
        const char* getLayoutName() const override { return mLayout; }
        // The report and the state's own preparation, then the layout as every state shows it.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;

        ButtonControl mPrompts[4];

    private:
        const char* mName;
        const char* mLayout;
        Prepare mPrepare;
    };

    // The quit flow: its question holds the screen's input, which a no gives back.
    class Quit final : public QuitImpl {
    public:
        explicit Quit(MenuShowcase& screen) : mScreen(screen) {}
        void quitAnswered(bool yes) override;

    private:
        MenuShowcase& mScreen;
    };

    MenuShowcase();

    // The state machine's set-up, then every widget on its layout, the prompts' actions and the
    // states' own bindings for every user, and the save database asked for.
    void initialise() override;
    void release() override;
    // The navigation for every user, who are claimed, then the state machine's activation.
    void activate() override;
    // A player who joins is claimed too.
    void onLocalUserAdded(Input::InputOwner* user) override;
    // Main: up and down move along the entries. Widgets: up and down move between the spinner rows,
    // left and right step the focused one; the alternate stick scrolls the carousel (left, right)
    // and the grid (up, down).
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // The entries and the prompts.
    void onEntry(const ButtonEvent* event);
    void onChoose(const ButtonEvent* event);
    void onQuit(const ButtonEvent* event);
    void onShowWidgets(const ButtonEvent* event);
    void onShowMain(const ButtonEvent* event);
    void onSave(const ButtonEvent* event);
    void onAdjustEgo(const ButtonEvent* event);
    void onEgoAdjusted(Input::InputOwner* user);
    void onNextTeam(const ButtonEvent* event);
    // "NAV_TAB": forward for a positive value, else back, round the bar.
    void onTabAction(const Input::DeviceEvent* event);
    void onTabChanged(const TabSelection::TabSelectionChanged* changed);

    // What the dialogs and the save answer.
    void onQuestionAnswered(bool yes);
    void onNoticeAnswered(bool accepted);
    void onTimedQuestionAnswered(bool yes);
    void onNameEntered(Application::OSKResult result);
    void onSaved(bool saved);

private:
    // Each state's preparation before its layout shows.
    void prepareMain();
    void prepareWidgets();
    void setUpMain(Gui::Layout& layout);
    void setUpWidgets(Gui::Layout& layout);
    void hoverEntry(uint32_t index);
    void selectTab(uint32_t index);
    // The status line of the main state shows the text, markup escaped.
    void showStatus(const char* text);

    ShowcaseState mMain{"Main", kMainLayout, State::kUseBackground, &MenuShowcase::prepareMain};
    ShowcaseState mWidgets{"Widgets", kWidgetsLayout, State::kUseBackground | State::kSlidingFence,
                           &MenuShowcase::prepareWidgets};
    Event::ConnectionManager mConnections;
    ButtonArray<kEntryCount> mEntries;
    MenuArrow mArrow;
    TabSelection mTabs;
    Event::ConnectionHandle mTabConnection;
    SelectionBox mTabBox;
    Gui::Window* mStatus = nullptr;
    MenuOptionGroup mOptionRows;
    SpinnerControlOption<uint32_t> mInningsRow;
    SpinnerControlOption<uint32_t> mDifficultyRow;
    uint32_t mInnings = 8;
    uint32_t mDifficulty = 1;
    ImageCarousel<5> mCarousel;
    GridControl mGrid;
    EgoControlPair mSide;
    MatchTeamRef mSideAssignment{new MatchTeam()};
    Quit mQuit{*this};
    Event::ConnectionHandle mSaveConnection;
    Event::ConnectionHandle mEgoConnection;
    // The typed name, UTF-16, terminated.
    char16_t mName[kNameCapacity + 1] = {};
};

} // namespace Vornak::dov
