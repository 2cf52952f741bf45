/*
 * Runs the input page: a list of actions with their keyboard and mouse bindings, and two mouse
 * sensitivity sliders. Edits go into the page's own mapping and slider values, and reach the game
 * and the save database through confirm or an accepted return to defaults. Choosing a binding cell
 * arms its entry, releasing the mouse starts a capture, and a tick callback then polls until an
 * input is taken. During a capture the menu's input and the list's events are switched off, so
 * whatever begins one has to finish through endCapture.
 */
#include <string>
#include <vector>

#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Scrollbar.h>

#include "game/SimulationComponent.h"
#include "game/db/InputMappings.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/options/OptionsHost.h"
#include "game/screens/options/OptionsMenu.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

using Input = OptionsMenu::OptionsMenuStateInput;

namespace {

constexpr const char* kListName = "OptionsMenu/Content/Input/OptionsBox/OptionsGrid";
constexpr const char* kSliderNames[Input::kSliderCount] = {
    "OptionsMenu/Content/Input/OptionsBoxSensitivity/BattingSensitivity",
    "OptionsMenu/Content/Input/OptionsBoxSensitivity/FieldingSensitivity"};
// The list's columns: the action, its bindings and "clear".
constexpr uint32_t kBindingColumn = 1;
constexpr uint32_t kClearColumn = 2;
const CEGUI::Colour kCellColour(1.0f, 1.0f, 1.0f, 1.0f);
const CEGUI::Colour kSelectedCellColour(1.0f, 0.0f, 0.0f, 1.0f);

// The entry of the list row that holds the item: the action cell carries it.
const InputActionHelpEntry* entryOfRow(const CEGUI::MultiColumnList& list, uint32_t row)
{
    const CEGUI::ListboxItem* action = list.getItemAtGridReference(CEGUI::MCLGridRef(row, 0));
    // The user data is cast only for an action cell with this ID; a row without one yields null,
    // and callers skip it.
    if (!action || action->getID() != 2)
        return nullptr;
    return static_cast<const InputActionHelpEntry*>(action->getUserData());
}

// Every action row's binding and "clear" cells white, the selected one of them red.
void refreshBindingColours(CEGUI::MultiColumnList& list)
{
    const CEGUI::ListboxItem* selected = list.getFirstSelectedItem();
    for (uint32_t row = 0; row < list.getRowCount(); ++row) {
        if (!entryOfRow(list, row))
            continue;
        // The action column is left out, so selecting an action cell turns nothing red. With no
        // selection the pointer is null and matches no cell, which leaves them white.
        for (const uint32_t column : {kBindingColumn, kClearColumn}) {
            auto* cell = static_cast<CEGUI::ListboxTextItem*>(list.getItemAtGridReference(CEGUI::MCLGridRef(row, column)));
            if (cell)
                cell->setTextColours(cell == selected ? kSelectedCellColour : kCellColour);
        }
    }
    // Changing an item's colours does not make the list redraw itself, so it is told to.
    list.invalidate();
}

} // namespace

void Input::setUp(Gui::Layout& layout)
{
    setUpButtons(layout);
    mInputChanged = false;
    mControls.mGrid.initialise(layout, kListName, "OptionsMenu/Content/Input/OptionsBox/OptionsGrid/ArrowUp",
                               "OptionsMenu/Content/Input/OptionsBox/OptionsGrid/ArrowDown", mStateConnections);
    for (uint32_t i = 0; i < kSliderCount; ++i)
        mSliders[i].setup(layout, kSliderNames[i], componentOf<Game::SimulationComponent>(mMenu), "%d", i, *this,
                          mStateConnections);
    mCaptureWindow = layout.getWindow(kCaptureWindow);
    if (mCaptureWindow)
        mCaptureWindow->setVisibility(false);
}

Plinth::PResult Input::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = OptionsMenuStateBase::enter(menu, time_s))
        return result;
    mInputChanged = false;
    // The list's events are connected again at each entry; dropping the old connections first
    // keeps a handler from running twice for one click.
    mListConnections.disconnectAll();
    if (Gui::Window* list = mControls.mGrid.mWindow) {
        mListConnections.add(Gui::subscribeEvent(*list, "SelectionChanged", &Input::onSelectionChanged, this));
        mListConnections.add(Gui::subscribeEvent(*list, "MouseButtonUp", &Input::onListMouseUp, this));
    }
    refillList();
    const db::Options options = getOptionsHost().getUserOptions();
    for (uint32_t i = 0; i < kSliderCount; ++i) {
        // The page edits a copy, so moving a slider leaves the sensitivity in force alone until
        // confirm.
        mSliderValues[i] = options.mMouseSensitivities[i];
        mSliders[i].showValue(getSliderValue(i));
    }
    focusOption(&mSliders[0]);
    updateDone();
    // Switched off for this page only; exit turns the navigation sounds back on once State::exit
    // succeeds.
    mMenu.getPrimaryNavigation().mPlaySounds = false;
    return Plinth::PE_OK;
}

Plinth::PResult Input::exit(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::exit(menu, time_s);
    resetInputRows();
    mListConnections.disconnectAll();
    if (result == Plinth::PE_OK)
        mMenu.getPrimaryNavigation().mPlaySounds = true;
    return result;
}

void Input::onInputAction(NavigationDirection) {}

void Input::resetInputRows()
{
    // The sliders stop in any case, but endCapture also wakes the input component and refills the
    // list, so it runs only when a capture is really under way.
    for (NumericAccelerationSlider& slider : mSliders)
        slider.stop();
    if (mCapturing)
        endCapture();
}

void Input::setMapping(Plinth::PInputs::PInputMap* map) { mMapping = Plinth::PInputs::PInputMapReference(map); }

void Input::refillList()
{
    CEGUI::MultiColumnList* list = mControls.mGrid.getMultiColumnList();
    // Populating the list can move its scroll position, so it is read before and put back after;
    // otherwise clearing a binding far down would throw the player back to the top.
    const float scroll = list && list->getVertScrollbar() ? list->getVertScrollbar()->getScrollPosition() : 0.0f;
    ControlsList::populate(mControls, getMapping());
    if (!list)
        return;
    if (list->getVertScrollbar())
        list->getVertScrollbar()->setScrollPosition(scroll);
    refreshBindingColours(*list);
}

float Input::getSliderValue(uint32_t index) const
{
    // Sensitivities are whole hundredths while the slider works from 0 to 1: a stored 45 is shown
    // as 0.45. An index out of range gives 0.
    return index < kSliderCount ? float(mSliderValues[index]) / 100.0f : 0.0f;
}

void Input::setSliderValue(uint32_t index, float value01)
{
    if (index >= kSliderCount)
        return;
    mSliderValues[index] = sliderValueOf(value01);
    updateDone();
}

void Input::updateDone()
{
    const db::Options options = getOptionsHost().getUserOptions();
    // The sliders are compared with the options in force, so moving one back to its old value
    // hides the button again, provided the mapping was not touched.
    bool changed = mInputChanged || mMappingEdited;
    for (uint32_t i = 0; i < kSliderCount; ++i)
        changed = changed || mSliderValues[i] != options.mMouseSensitivities[i];
    showDone(changed);
}

void Input::storeMapping()
{
    if (!mMapping)
        return;
    OptionsHost& host = getOptionsHost();
    // The game plays with a copy: the screen goes on editing its own.
    Plinth::PInputs::PInputMapReference playing = db::createDefaultInputMap();
    // If no map can be made the game keeps the one it has, and the edited mapping is still saved
    // below.
    if (playing) {
        *playing.get() = *mMapping.get();
        host.setInputMap(playing.get());
    }
    Game::DbComponent* component = nullptr;
    const Game::DbDescriptor* database = nullptr;
    // Without a save database the new mapping is in force but not stored.
    if (mMenu.findDatabase(component, database))
        db::saveToDatabase(*mMapping.get(), *component, *database);
}

void Input::confirm()
{
    storeMapping();
    OptionsHost& host = getOptionsHost();
    // Starts from the options in force and replaces only the sensitivities, so volumes set on the
    // audio page are kept.
    db::Options options = host.getUserOptions();
    for (uint32_t i = 0; i < kSliderCount; ++i)
        options.mMouseSensitivities[i] = mSliderValues[i];
    host.setUserOptions(options);
    mMappingEdited = false;
    showDone(false);
    mInputChanged = true;
}

void Input::restoreDefaults()
{
    // Nothing changes until the question is answered; onDefaultsAnswered does the work.
    showNamedDialog<ConfirmationDialog>(OptionsMenu::kDefaultInputQuestion, &Input::onDefaultsAnswered, this,
                                        mMenu.getUser(), entityOf(mMenu));
}

void Input::onDefaultsAnswered(bool yes)
{
    if (!yes)
        return;
    // The mapping has to be replaced first, since storeMapping saves it and refillList displays
    // it.
    setMapping(db::createDefaultInputMap().get());
    storeMapping();
    refillList();
    OptionsHost& host = getOptionsHost();
    db::Options options = host.getUserOptions();
    for (uint32_t i = 0; i < kSliderCount; ++i) {
        mSliderValues[i] = kDefaultSensitivity;
        options.mMouseSensitivities[i] = kDefaultSensitivity;
        mSliders[i].showValue(getSliderValue(i));
    }
    host.setUserOptions(options);
    mMappingEdited = false;
    showDone(false);
    mInputChanged = true;
}

void Input::onSelectionChanged(const CEGUI::EventArgs*)
{
    CEGUI::MultiColumnList* list = mControls.mGrid.getMultiColumnList();
    CEGUI::ListboxItem* selected = list ? list->getFirstSelectedItem() : nullptr;
    // Disarmed before anything else, so that a selection outside the binding column cannot leave
    // an earlier entry waiting for the next mouse release.
    mArmedEntry = nullptr;
    if (list)
        refreshBindingColours(*list);
    if (!selected || !mMapping)
        return;
    const uint32_t row = list->getItemRowIndex(selected);
    const uint32_t column = list->getItemColumnIndex(selected);
    const InputActionHelpEntry* entry = entryOfRow(*list, row);
    if (!entry)
        return;
    if (column == kBindingColumn) {
        // Only armed here: the capture polls the mouse buttons, so it waits for onListMouseUp,
        // when the press that chose the cell is over.
        mArmedEntry = entry;
    } else if (column == kClearColumn) {
        // Clearing takes effect in the page's mapping at once, with no capture. The entry's name
        // is used before refillList, which may rebuild the rows the entry was found through.
        db::clearKeyboardMouseSources(*mMapping.get(), entry->mActionName.c_str());
        mMappingEdited = true;
        refillList();
        updateDone();
    }
}

void Input::onListMouseUp(const CEGUI::EventArgs* args)
{
    // A release that something else has already handled starts no capture; the entry stays armed.
    if (!mArmedEntry || (args && args->handled != 0))
        return;
    beginCapture(*mArmedEntry);
}

void Input::beginCapture(const InputActionHelpEntry& entry)
{
    playInterfaceSound(kCaptureSound);
    // The menu's own input sleeps during the capture, so that the key being bound does not also
    // move or close the menu.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(mMenu))
        input->deactivateInput();
    mListConnections.suspendAll();
    mArmedEntry = nullptr;
    mCaptureEntry = &entry;
    mCapturing = true;
    if (mCaptureWindow)
        mCaptureWindow->setVisibility(true);
    if (Game::SimulationComponent* component = componentOf<Game::SimulationComponent>(mMenu)) {
        // Disconnecting first keeps a single tick connection, even if an earlier one was left; two
        // would poll twice in each tick.
        component->disconnectTick(&Input::stepCapture, this);
        component->connectEveryTick(&Input::stepCapture, this);
    }
}

void Input::stepCapture(float)
{
    // The capture may lose its entry or mapping between ticks; it then ends instead of reading
    // through null.
    if (!mCapturing || !mCaptureEntry || !mMapping) {
        endCapture();
        return;
    }
    // Names of the other actions, handed to the capture along with the mapping. Entries sharing
    // the captured action's name are left out, whichever half they stand for. The pointers reach
    // into mHelpTable, so the table must not be refilled before captureInput returns.
    std::vector<const char*> others;
    for (const InputActionHelpSection& section : mControls.mHelpTable) {
        for (const InputActionHelpEntry& entry : section.mEntries) {
            if (entry.mActionName != mCaptureEntry->mActionName)
                others.push_back(entry.mActionName.c_str());
        }
    }
    // The action's name outlives the list's refill.
    const std::string action = mCaptureEntry->mActionName;
    // False means nothing has been taken yet: the tick stays connected and the next one tries
    // again.
    if (!KeyRebinding::captureInput(action.c_str(), mCaptureEntry->mNegativeHalf, *mMapping.get(), *this, others))
        return;
    playInterfaceSound(kCapturedSound);
    mMappingEdited = true;
    endCapture();
    updateDone();
}

void Input::endCapture()
{
    // Undoes beginCapture step by step, and also serves when the capture is broken off. The tick
    // goes first, so that stepCapture is not called for a capture that is over.
    if (Game::SimulationComponent* component = componentOf<Game::SimulationComponent>(mMenu))
        component->disconnectTick(&Input::stepCapture, this);
    mCapturing = false;
    mCaptureEntry = nullptr;
    if (mCaptureWindow)
        mCaptureWindow->setVisibility(false);
    mListConnections.resumeAll(false);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(mMenu))
        input->activateInput();
    // Comes last, after mCaptureEntry has been cleared, so no pointer to an old entry is held
    // across the refill.
    refillList();
}

bool Input::isKeyHeld(int32_t keyCode) { return getMenuHost().isKeyHeld(keyCode, 0); }

bool Input::isMouseButtonDown(uint32_t button) { return getOptionsHost().isMouseButtonDown(button); }

} // namespace Vornak::dov
