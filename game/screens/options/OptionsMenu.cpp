/*
 * Drives the options screen as a state machine with one state per tab, and carries its data from
 * opening to saving. open records who opened it and in which form, then asks the save database for
 * the options and mappings, whose answers arrive in callbacks. Going back compares the options in
 * force with those at opening; if something changed, it writes them, requests a save and returns
 * to the caller when that ends. mOpenedOptions is the base of that comparison, so it is renewed
 * whenever options are loaded or written.
 */
#include "game/screens/options/OptionsMenu.h"

#include <cmath>
#include <iterator>
#include <string_view>

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/db/InputMappings.h"
#include "game/gui/GameButton.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/credits/OpenCreditsScreen.h"
#include "game/screens/options/OptionsHost.h"
#include "game/screens/shared/session/PlayerLabel.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

// The states and connections are the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sOptionsMenuClass,
                        Plinth::PCompiledClassDescriptor<OptionsMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("OptionsMenu"));

namespace {

// One lower button: its window, the controller button it displays, the input action that presses
// it and the handler both lead to.
struct LowerButtonRow {
    const char* mWindow;
    ControllerButton mKind;
    const char* mAction;
    void (OptionsMenu::OptionsMenuStateBase::*mHandler)(const ButtonEvent*);
};

using Base = OptionsMenu::OptionsMenuStateBase;

// Row i sets up mButtons[i] in setUpButtons and is bound to it in enter, so the order has to match
// the button indices, kDone among them.
constexpr LowerButtonRow kLowerButtons[Base::kButtonCount] = {
    {"OptionsMenu/Content/LowerBox_Container/ButtonDone", ControllerButton::A, "NAVPROC", &Base::onDone},
    {"OptionsMenu/Content/LowerBox_Container/ButtonBack", ControllerButton::B, "NAVBACK", &Base::onBack},
    {"OptionsMenu/Content/LowerBox_Container/ButtonDefaults", ControllerButton::Y, "NAVALTERNATE2", &Base::onDefaults},
    {"OptionsMenu/Content/LowerBox_Container/ButtonCredits", ControllerButton::X, "NAVALTERNATE1", &Base::onCredits},
};

// The order is that of the states array in selectTab; a label moved here alone would open another
// tab's page.
constexpr const char* kTabLabels[OptionsMenu::kTabCount] = {"Graphics", "Audio", "Input"};
constexpr const char* kTabBar = "OptionsMenu/Content/OptionsTab";
constexpr const char* kPlayerBar = "OptionsMenu/Background/TOP_BAR/PlayerBar";
// One colour per corner as alpha, red, green, blue: the same dark grey throughout, with alpha 11
// hex (about 7%) at the top growing to 44 hex (about 27%) at the bottom.
constexpr const char* kPlayerBarColours = "tl:112b2b2b tr:112b2b2b bl:442b2b2b br:442b2b2b";

// Windows shown (true) or hidden in each form, front end first. The credits belong to the front end:
// in a match they would roll over the paused game.
struct FormWindow {
    const char* mName;
    bool mFrontEnd;
    bool mInGame;
};
constexpr FormWindow kFormWindows[] = {
    {"OptionsMenu/Background/TOP_BAR", true, false},
    {"OptionsMenu/Background/FrontEnd", true, false},
    {"OptionsMenu/Background/InGame", false, true},
    {"OptionsMenu/Content/LowerBox_Container/ButtonCredits", true, false},
};

// Each tab's page and the arrow that goes with it, shown only on that tab.
struct TabPage {
    const char* mPage;
    const char* mArrow;
};
constexpr TabPage kTabPages[] = {
    {"OptionsMenu/Content/Graphics", "OptionsMenu/Content/GraphicsArrow"},
    {"OptionsMenu/Content/Audio", "OptionsMenu/Content/AudioArrow"},
    {"OptionsMenu/Content/Input", nullptr},
};

void showPage(Gui::Layout& layout, const char* page)
{
    for (const TabPage& row : kTabPages) {
        // Compares the text and not the pointers, so the state's page name need not be the same
        // literal as the table's. A name missing from the table hides every page.
        const bool shown = std::string_view(row.mPage) == page;
        for (const char* name : {row.mPage, row.mArrow}) {
            if (Gui::Window* window = name ? layout.getWindow(name) : nullptr)
                window->setVisibility(shown);
        }
    }
}

} // namespace

bool optionsNeedStoring(const db::Options& atOpening, const db::Options& now, bool inputChanged, bool graphicsApplied)
{
    for (uint32_t i = 0; i < db::Options::kVolumeCount; ++i) {
        // Volumes are floats, so a difference up to the tolerance counts as unchanged; the
        // sensitivities below are compared exactly.
        if (std::fabs(now.mVolumes01[i] - atOpening.mVolumes01[i]) > OptionsMenu::kVolumeTolerance)
            return true;
    }
    return now.mMouseSensitivities != atOpening.mMouseSensitivities || inputChanged || graphicsApplied;
}

Plinth::PResult Base::enter(StateMachineMenu& menu, float& time_s)
{
    Plinth::PError::report(Plinth::PChannel::Information, "OptionsMenu: entered %s\n", getName());
    if (Gui::Layout* layout = layoutOf(mMenu, kLayoutName)) {
        // The page is switched before State::enter, so it is visible even when entering fails and
        // the bindings below are skipped.
        showPage(*layout, mPage);
    }
    if (const Plinth::PResult result = State::enter(menu, time_s))
        return result;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(mMenu)) {
        // In the front end the buttons answer to the user who opened the screen; in a match they
        // are bound without an owner. Binding at each entry picks up the user of the latest
        // opening.
        Input::InputOwner* user = mMenu.isFrontEnd() ? mMenu.getUser() : nullptr;
        for (uint32_t i = 0; i < kButtonCount; ++i)
            mButtons[i].bindInputAction(*input, kLowerButtons[i].mAction, user);
    }
    return Plinth::PE_OK;
}

void Base::setUpButtons(Gui::Layout& layout)
{
    // Several states connect to the same four windows, so each keeps its connections in its own
    // mStateConnections.
    for (uint32_t i = 0; i < kButtonCount; ++i)
        mButtons[i].initialise(layout, kLowerButtons[i].mWindow, kLowerButtons[i].mKind, true, mStateConnections,
                               kLowerButtons[i].mHandler, this);
}

void Base::showDone(bool shown)
{
    if (mButtons[kDone].mWindow)
        mButtons[kDone].mWindow->setVisibility(shown);
}

void Base::hover(Gui::Window* label)
{
    // A label that is null or not a GameButton is passed over without an effect.
    if (auto* button = label ? dynamic_cast<Gui::GameButton*>(label->getWindow()) : nullptr)
        button->setHovering(true);
}

// The namespace is needed: inside the class this method hides the free function of the same name.
void Base::goBack() { dov::goBack(mMenu); }

void Base::onDone(const ButtonEvent*) { confirm(); }

void Base::onBack(const ButtonEvent*) { goBack(); }

void Base::onDefaults(const ButtonEvent*) { restoreDefaults(); }

void Base::onCredits(const ButtonEvent*) { openCreditsScreen(&mMenu, mMenu.isFrontEnd()); }

OptionsMenu::OptionsMenu() { mCurrentState = &mGraphics; }

void OptionsMenu::initialise()
{
    StateMachineMenu::initialise();
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName)) {
        mAudio.setUp(*layout);
        mGraphics.setUp(*layout);
        mInput.setUp(*layout);
        mTabConnection = mTabs.initialise(*layout, kTabBar, kTabLabels, &OptionsMenu::onTabChanged, this, mConnections);
    }
    // Set outside the layout check, so the screen has a starting state even when no layout was
    // found.
    mCurrentState = &mGraphics;
}

void OptionsMenu::release()
{
    // The connections are dropped before the base class releases, so that no callback reaches a
    // half-released menu.
    mSaveConnection.reset();
    mTabConnection.reset();
    mConnections.disconnectAll();
    StateMachineMenu::release();
}

void OptionsMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    // The cast relies on the three tab states all deriving from OptionsMenuStateBase; without a
    // current state the direction is dropped.
    if (auto* state = static_cast<OptionsMenuStateBase*>(getCurrentState()))
        state->onInputAction(direction);
}

Plinth::PResult OptionsMenu::open(Plinth::PEntity* returnEntity, Input::InputOwner* user, bool frontEnd)
{
    // These three are set first because the steps below read them: the form decides the bindings
    // and the windows shown.
    mReturnEntity = returnEntity;
    mUser = user;
    mFrontEnd = frontEnd;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        bindNavigation(user, frontEnd ? InputOwnerMode::Claimed : InputOwnerMode::Open);
        // The component keeps the binding: the last opening's user alone tabs.
        input->getBindings().disconnect(&OptionsMenu::onTabAction, this);
        Event::ConnectionHandle binding;
        Game::InputBinding::connect(*input, binding, "NAV_TAB", Input::kInputPressed, frontEnd ? user : nullptr,
                                    &OptionsMenu::onTabAction, this);
        input->deactivateInput();
    }
    reloadStoredOptions();
    mTabs.select(0);
    mCurrentState = &mGraphics;
    showForm();
    return Plinth::PE_OK;
}

void OptionsMenu::showForm()
{
    Gui::Layout* layout = layoutOf(*this, kLayoutName);
    if (!layout)
        return;
    for (const FormWindow& row : kFormWindows) {
        if (Gui::Window* window = layout->getWindow(row.mName))
            window->setVisibility(mFrontEnd ? row.mFrontEnd : row.mInGame);
    }
    // The player bar lies inside the top bar, which is hidden in a match, so it needs its colours
    // in the front end only.
    if (Gui::Window* bar = mFrontEnd ? layout->getWindow(kPlayerBar) : nullptr)
        bar->setProperty("BackgroundColours", kPlayerBarColours);
}

void OptionsMenu::selectTab(uint32_t index)
{
    if (index >= kTabCount)
        return;
    mTabs.select(index);
    State* const states[kTabCount] = {&mGraphics, &mAudio, &mInput};
    // Choosing the tab that is already open must not enter its state a second time, which would
    // read its values afresh over the player's edits.
    if (states[index] != getCurrentState())
        setState(states[index]);
}

void OptionsMenu::onTabChanged(const TabSelection::TabSelectionChanged* changed)
{
    if (changed)
        selectTab(changed->mIndex);
}

void OptionsMenu::onTabAction(const Input::DeviceEvent* event)
{
    if (!event || event->mValue == 0.0f)
        return;
    // Stepping back is written as kTabCount - 1 forward, so the unsigned index cannot go below
    // zero: from tab 0 it gives (0 + 2) % 3 = 2, and from tab 2 a step forward gives (2 + 1) % 3 =
    // 0.
    const uint32_t step = event->mValue > 0.0f ? 1 : kTabCount - 1;
    selectTab((mTabs.mSelectedIndex + step) % kTabCount);
}

bool OptionsMenu::findDatabase(Game::DbComponent*& component, const Game::DbDescriptor*& database) const
{
    // Both outputs are written even when the result is false, so one of them may be set; callers
    // have to go by the result.
    component = componentOf<Game::DbComponent>(*this);
    database = getOptionsHost().getSaveDatabase();
    return component && database;
}

void OptionsMenu::reloadStoredOptions()
{
    OptionsHost& host = getOptionsHost();
    mOpenedOptions = host.getUserOptions();
    // A mapping from an earlier opening is kept until the query answers. With no map in force
    // either, the page starts from the default one.
    if (!mInput.getMapping()) {
        // Until the stored mappings answer, the screen edits a copy of the map in force.
        Plinth::PInputs::PInputMapReference copy = db::createDefaultInputMap();
        if (copy && host.getInputMap())
            *copy.get() = *host.getInputMap();
        mInput.setMapping(copy.get());
    }
    Game::DbComponent* component = nullptr;
    const Game::DbDescriptor* database = nullptr;
    if (!findDatabase(component, database))
        return;
    component->query(*database, Game::DbQuery(db::kSelectInputMappings), &OptionsMenu::onInputMappingsLoaded, this);
    component->query(*database, Game::DbQuery(db::kSelectOptions), &OptionsMenu::onOptionsLoaded, this);
}

void OptionsMenu::onOptionsLoaded(const Game::DbQueryResult* result)
{
    OptionsHost& host = getOptionsHost();
    db::Options options = host.getUserOptions();
    // The stored values are read over the options in force; a null result leaves those as they
    // are, and they become the base for the comparison on the way back.
    if (result)
        db::readOptions(*result, options);
    host.setUserOptions(options);
    mOpenedOptions = options;
    for (uint32_t i = 0; i < OptionsMenuStateAudio::kRowCount; ++i)
        mAudio.mSliders[i].showValue(options.mVolumes01[i]);
}

void OptionsMenu::onInputMappingsLoaded(const Game::DbQueryResult* result)
{
    if (!result)
        return;
    // The game plays with one map and the screen edits another of the same rows.
    Plinth::PInputs::PInputMapReference playing = db::loadInputMappings(*result);
    if (playing)
        getOptionsHost().setInputMap(playing.get());
    // Loaded a second time from the same result, because sharing one map would let edits on the
    // input page reach the game before they are confirmed.
    Plinth::PInputs::PInputMapReference edited = db::loadInputMappings(*result);
    if (edited)
        mInput.setMapping(edited.get());
    // Another tab needs no refill now, since the input page fills its list when entered.
    if (getCurrentState() == &mInput)
        mInput.refillList();
}

Plinth::PResult OptionsMenu::runOwnBackSteps(bool& closeNow)
{
    // The state is suspended and the rows reset before the options are read, so a running slider
    // or key capture does not go on while the screen closes.
    suspendCurrentState();
    mGraphics.resetInputRows();
    mAudio.resetInputRows();
    mInput.resetInputRows();
    const db::Options now = getOptionsHost().getUserOptions();
    // True lets the caller close the screen at once: nothing changed, or there is no database to
    // write to. False keeps it open until onSaveFinished returns to the caller.
    closeNow = true;
    if (!optionsNeedStoring(mOpenedOptions, now, mInput.hasInputChanged(), mGraphics.mChanges.wasApplied()))
        return Plinth::PE_OK;
    Game::DbComponent* component = nullptr;
    const Game::DbDescriptor* database = nullptr;
    if (!findDatabase(component, database))
        return Plinth::PE_OK;
    closeNow = false;
    Plinth::PError::report(Plinth::PChannel::Information, "OptionsMenu: storing the options\n");
    // Counted before the write is issued, so that onOptionsWritten finds the right number whenever
    // it is called.
    mPendingWrites = 1;
    component->query(*database, Game::DbQuery(db::kSelectInputMappings), &OptionsMenu::onInputMappingsLoaded, this);
    // The applied mark and the opening options are renewed together, so going back again would not
    // store the same changes twice.
    mGraphics.mChanges.clearApplied();
    mOpenedOptions = now;
    component->query(*database, db::optionsSaveQuery(now), &OptionsMenu::onOptionsWritten, this);
    return Plinth::PE_OK;
}

void OptionsMenu::onOptionsWritten(const Game::DbQueryResult*)
{
    // A failed write counts down too: the save follows all the same.
    if (--mPendingWrites > 0)
        return;
    mPendingSaves = 1;
    // A save that cannot be requested brings no callback, so its end is reported here by hand; the
    // screen would otherwise stay open.
    if (requestSaveAndNotify(mSaveConnection, &OptionsMenu::onSaveFinished, this) != Plinth::PE_OK)
        onSaveFinished(false);
}

void OptionsMenu::onSaveFinished(bool saved)
{
    Plinth::PError::report(Plinth::PChannel::Information, "OptionsMenu: the save %s\n",
                           saved ? "finished" : "was given up");
    mSaveConnection.reset();
    if (--mPendingSaves > 0)
        return;
    // Reached whether or not the save succeeded, so a failed save does not hold the player on the
    // screen.
    returnToCaller(*this);
}

void reloadOptionsMenuData()
{
    OptionsMenu* menu = Application::findLogicByEntityName<OptionsMenu>(OptionsMenu::kEntityName);
    if (!menu) {
        Plinth::PError::report(Plinth::PChannel::Error, "Unable to find options menu.\n");
        return;
    }
    // Starts the same loading as an opening does, but leaves the tab, the user and the form alone.
    // The new values arrive through the query callbacks, not by the time this returns.
    menu->reloadStoredOptions();
}

} // namespace Vornak::dov
