#pragma once
// The options screen, on the entity "OptionsMenu": three tabs on the layout "OptionsAdvanced"
// (Graphics, Audio, Input) behind a tab bar, each a state with the four lower buttons Done, Back,
// Defaults and Credits. Graphics edits the process's GraphicsOptions on six spinner rows and applies
// them on Done (a changed resolution asks, with a 15 s countdown, whether to keep it); Audio moves
// the four volume groups at once on held sliders; Input shows the controls list of the screen's own
// copy of the input map, rebinds an action from the next key or mouse button, and edits the two
// mouse sensitivities. The screen opens from the title (front-end form, the opening user alone
// drives it) or from a game's pause menu (in-game form). Leaving stores the options rows and saves
// the game data, with the save overlay showing, when a volume moved by more than 0.0001, a
// sensitivity changed, the input was confirmed or reset, or the graphics were applied; the screen
// then waits for the save before it goes back. It reports each tab it enters, the storing and the
// save's end ("OptionsMenu: entered OptionsMenuStateGraphics"), so that a scripted run can be
// followed.
#include <cstdint>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "engine/input/PInputMap.h"
#include "game/db/UserSettings.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonArray.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/MenuArrow.h"
#include "game/menus/widgets/MenuOption.h"
#include "game/menus/widgets/SpinnerControlOption.h"
#include "game/menus/widgets/TabSelection.h"
#include "game/screens/options/GraphicsChanges.h"
#include "game/screens/options/KeyRebinding.h"
#include "game/screens/options/NumericAccelerationSlider.h"
#include "game/screens/options/OpenOptionsMenu.h"
#include "game/screens/shared/ControlsList.h"

namespace Vornak::Game {
class DbComponent;
class DbQueryResult;
} // namespace Vornak::Game
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

// Leaving stores the options when this holds: a volume moved by more than 0.0001, a sensitivity
// changed, the input tab confirmed or reset, or the graphics were applied.
bool optionsNeedStoring(const db::Options& atOpening, const db::Options& now, bool inputChanged, bool graphicsApplied);

class OptionsMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(OptionsMenu);

    using NumericAccelerationSlider = dov::NumericAccelerationSlider;

    static constexpr const char* kEntityName = kOptionsMenuEntity;
    static constexpr const char* kLayoutName = "OptionsAdvanced";
    static constexpr uint32_t kTabCount = 3;
    static constexpr uint32_t kKeepSettingsSeconds = 15;
    static constexpr int32_t kCaptureSound = 72;
    static constexpr int32_t kCapturedSound = 44;
    static constexpr int32_t kDefaultSensitivity = 50;
    static constexpr float kDefaultVolume01 = 0.8f;
    static constexpr float kVolumeTolerance = 0.0001f;
    static constexpr const char* kKeepSettingsQuestion = "Do you wish to keep the current settings?";
    static constexpr const char* kDefaultInputQuestion = "Are you sure you want to revert to the default input scheme?";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#OptionsMenuLayouts",
        .mStories = "harvo/media/gui/animations/OptionsMenu_Animations.ags#OptionsMenu_anim_stories",
        .mInput = true,
        .mDatabase = true,
        .mHideOnPause = true,
        .mActiveOnAdd = false,
    };

    // Every tab: the layout, the lower buttons bound to their actions while it is entered, and
    // what each button does on it.
    class OptionsMenuStateBase : public State, public MenuOptionGroup {
    public:
        enum Button : uint32_t { kDone = 0, kBack = 1, kDefaults = 2, kCredits = 3, kButtonCount = 4 };

        // The tab's page: the window under the layout shown while it is entered.
        OptionsMenuStateBase(OptionsMenu& menu, const char* page)
            : State(kUseBackground | kSlidingFence), mMenu(menu), mPage(page)
        {
        }

        const char* getLayoutName() const override { return kLayoutName; }
        // The layout as every state shows it; then the buttons' actions for the screen's user.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;

        virtual void onInputAction(NavigationDirection direction) = 0;
        virtual void restoreDefaults() = 0;
        virtual void confirm() {}
        // Every tab goes back the screen's way.
        virtual void goBack();
        // A hold of the tab's rows ends (the screen is leaving).
        virtual void resetInputRows() {}

        void setUpButtons(Gui::Layout& layout);
        // The label's hover look, as the pointer gives it.
        static void hover(Gui::Window* label);
        void showDone(bool shown);
        void onDone(const ButtonEvent* event);
        void onBack(const ButtonEvent* event);
        void onDefaults(const ButtonEvent* event);
        void onCredits(const ButtonEvent* event);

        ButtonControl mButtons[kButtonCount];
        OptionsMenu& mMenu;
        const char* mPage;
    };

    class OptionsMenuStateGraphics final : public OptionsMenuStateBase {
    public:
        static constexpr uint32_t kRowCount = Application::GraphicsOptions::kFieldCount;

        using OptionsMenuStateBase::OptionsMenuStateBase;
        const char* getName() const override { return "OptionsMenuStateGraphics"; }
        void setUp(Gui::Layout& layout);
        // The copy taken, Done hidden and labelled "Apply", the rows showing the options.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // Edits that were not applied are dropped.
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void onInputAction(NavigationDirection direction) override;
        void onOptionChanged(MenuOption* option) override;
        void confirm() override;
        void restoreDefaults() override;
        void goBack() override;
        void onKeepAnswered(bool keep);
        // A click on a row's label makes that row current.
        void onLabelPressed(const ButtonEvent* event);
        // Each row's value and text from the options.
        void refreshRows();

        SpinnerControlOption<int32_t> mRows[kRowCount];
        ButtonArray<kRowCount> mLabels;
        MenuArrow mArrow;
        GraphicsChanges mChanges;
    };

    class OptionsMenuStateAudio final : public OptionsMenuStateBase, public NumericAccelerationSlider::Values {
    public:
        static constexpr uint32_t kRowCount = db::Options::kVolumeCount;

        using OptionsMenuStateBase::OptionsMenuStateBase;
        const char* getName() const override { return "OptionsMenuStateAudio"; }
        void setUp(Gui::Layout& layout);
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void onInputAction(NavigationDirection direction) override;
        // Every volume 0.8, at once.
        void restoreDefaults() override;
        void resetInputRows() override;
        float getSliderValue(uint32_t index) const override;
        void setSliderValue(uint32_t index, float value01) override;
        void onLabelPressed(const ButtonEvent* event);
        // The row highlighted: its label hovered, its value in the label's font, its slider current.
        void highlight(uint32_t index);

        NumericAccelerationSlider mSliders[kRowCount];
        ButtonArray<kRowCount> mLabels;
        MenuArrow mArrow;
        uint32_t mHighlighted = 0;
    };

    class OptionsMenuStateInput final : public OptionsMenuStateBase,
                                        public NumericAccelerationSlider::Values,
                                        public KeyRebinding::InputProbe {
    public:
        static constexpr uint32_t kSliderCount = db::Options::kSensitivityCount;
        static constexpr const char* kCaptureWindow = "OptionsMenu/Content/Input/CaptureBox";

        using OptionsMenuStateBase::OptionsMenuStateBase;
        const char* getName() const override { return "OptionsMenuStateInput"; }
        void setUp(Gui::Layout& layout);
        // The list filled from the screen's map, the sensitivities shown.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void onInputAction(NavigationDirection direction) override;
        // The map given to the game and stored, the sensitivities put in force.
        void confirm() override;
        // Asks first; a yes stores a new default map and sensitivities of 50.
        void restoreDefaults() override;
        void resetInputRows() override;
        void onDefaultsAnswered(bool yes);
        float getSliderValue(uint32_t index) const override;
        void setSliderValue(uint32_t index, float value01) override;
        bool isKeyHeld(int32_t keyCode) override;
        bool isMouseButtonDown(uint32_t button) override;

        // The screen's copy of the map, which the list shows and the rebinding edits.
        void setMapping(Plinth::PInputs::PInputMap* map);
        Plinth::PInputs::PInputMap* getMapping() const { return mMapping.get(); }
        // The list shows the map again at the scroll position it had.
        void refillList();
        // A rebinding of the entry's slot starts: the next key or button pressed binds it.
        void beginCapture(const InputActionHelpEntry& entry);
        // One frame of a running capture.
        void stepCapture(float elapsed_s);
        bool hasInputChanged() const { return mInputChanged; }

        void onSelectionChanged(const CEGUI::EventArgs* args);
        void onListMouseUp(const CEGUI::EventArgs* args);

        InputMappingGrid mControls;
        Plinth::PInputs::PInputMapReference mMapping;
        NumericAccelerationSlider mSliders[kSliderCount];
        int32_t mSliderValues[kSliderCount] = {kDefaultSensitivity, kDefaultSensitivity};
        bool mInputChanged = false;

    private:
        void updateDone();
        void endCapture();
        void storeMapping();

        Event::ConnectionManager mListConnections;
        Gui::Window* mCaptureWindow = nullptr;
        const InputActionHelpEntry* mArmedEntry = nullptr;
        const InputActionHelpEntry* mCaptureEntry = nullptr;
        bool mCapturing = false;
        // The list's map was rebound or cleared since the last Done: Done shows.
        bool mMappingEdited = false;
    };

    OptionsMenu();

    // The state machine's set-up, then each tab's, and the tab bar; Graphics first.
    void initialise() override;
    void release() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // The visit's set-up: the return screen and the form, the user's navigation (alone in the front
    // end), the stored options and mappings asked for, and the Graphics tab first.
    Plinth::PResult open(Plinth::PEntity* returnEntity, Input::InputOwner* user, bool frontEnd);
    // The back steps: unless something needs storing, the screen goes back at once; otherwise it
    // stays, its input suspended, until the options are written and the game data saved.
    Plinth::PResult runOwnBackSteps(bool& closeNow) override;
    // The stored options and input mappings read again from the save database.
    void reloadStoredOptions();

    void onTabChanged(const TabSelection::TabSelectionChanged* changed);
    // "NAV_TAB": forward for a positive value, else back, round the bar.
    void onTabAction(const Input::DeviceEvent* event);
    void onOptionsLoaded(const Game::DbQueryResult* result);
    void onInputMappingsLoaded(const Game::DbQueryResult* result);
    void onOptionsWritten(const Game::DbQueryResult* result);
    void onSaveFinished(bool saved);

    void selectTab(uint32_t index);
    bool isFrontEnd() const { return mFrontEnd; }
    Input::InputOwner* getUser() const { return mUser; }
    const db::Options& getOpenedOptions() const { return mOpenedOptions; }
    // The entity's database component and the save database; false without either.
    bool findDatabase(Game::DbComponent*& component, const Game::DbDescriptor*& database) const;

    // What the tabs show: the volumes' and the sensitivities' sliders, the input tab's copy of
    // the map, and whether the input was confirmed or reset since that tab entered.
    int32_t getShownVolume(uint32_t index) const { return mAudio.mSliders[index].getShownValue(); }
    int32_t getShownSensitivity(uint32_t index) const { return mInput.mSliders[index].getShownValue(); }
    const Plinth::PInputs::PInputMap* getEditedMapping() const { return mInput.getMapping(); }
    bool hasInputChanged() const { return mInput.hasInputChanged(); }

private:
    void showForm();

    OptionsMenuStateGraphics mGraphics{*this, "OptionsMenu/Content/Graphics"};
    OptionsMenuStateAudio mAudio{*this, "OptionsMenu/Content/Audio"};
    OptionsMenuStateInput mInput{*this, "OptionsMenu/Content/Input"};

    Event::ConnectionManager mConnections;
    TabSelection mTabs;
    Event::ConnectionHandle mTabConnection;
    Event::ConnectionHandle mSaveConnection;
    Input::InputOwner* mUser = nullptr;
    bool mFrontEnd = true;
    // The volumes and sensitivities as they were read at opening.
    db::Options mOpenedOptions;
    int32_t mPendingWrites = 0;
    int32_t mPendingSaves = 0;
};

// Finds the options screen of the entity "OptionsMenu" and has it read its stored options again;
// reports "Unable to find options menu.\n" without it.
void reloadOptionsMenuData();

} // namespace Vornak::dov
