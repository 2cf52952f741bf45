/*
 * Builds a two-page sampler of the menu widgets and dialogs. initialise sets up both layouts and
 * binds the pad actions; each ShowcaseState then runs its own prepare method on entry. What
 * belongs to one page, its prompts and its tab or grid action, hangs on that state's connections,
 * while the other widgets share mConnections. Prompts and entries lead to handlers that switch the
 * state or start a dialog or a save, and the answers come back later to handlers that report them
 * and mostly write a line to mStatus. release drops the connections before the base class lets go.
 */
#include "game/screens/debug/MenuShowcase.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>

#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/text/PUtf8.h"
#include "game/gui/GameButton.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/shared/session/SeasonModeEgoAdjustOverlay.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {

// The widgets and connections are the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sMenuShowcaseClass,
                        Plinth::PCompiledClassDescriptor<MenuShowcase, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("MenuShowcase"));

namespace {

using Prompts = ButtonControl[4];

// A prompt: its window, its pad glyph, the action that presses it and what it does.
struct PromptRow {
    const char* mWindow;
    ControllerButton mKind;
    const char* mAction;
    // Called on the MenuShowcase given to setUpPrompts. The handlers named in the tables below all
    // accept a null event.
    void (MenuShowcase::*mHandler)(const ButtonEvent*);
};

// Both tables use the same four actions, so one press matches a row in each; the state whose
// connections are live decides which handler runs. NAVALTERNATE1, for instance, opens the widgets
// page from here and turns the carousel there.
constexpr PromptRow kMainPrompts[] = {
    {"MenuShowcaseMain/Prompts/Choose", ControllerButton::A, "NAVPROC", &MenuShowcase::onChoose},
    {"MenuShowcaseMain/Prompts/Quit", ControllerButton::B, "NAVBACK", &MenuShowcase::onQuit},
    {"MenuShowcaseMain/Prompts/Widgets", ControllerButton::X, "NAVALTERNATE1", &MenuShowcase::onShowWidgets},
    {"MenuShowcaseMain/Prompts/Save", ControllerButton::Y, "NAVALTERNATE2", &MenuShowcase::onSave},
};
constexpr PromptRow kWidgetsPrompts[] = {
    {"MenuShowcaseWidgets/Prompts/AdjustEgo", ControllerButton::A, "NAVPROC", &MenuShowcase::onAdjustEgo},
    {"MenuShowcaseWidgets/Prompts/Back", ControllerButton::B, "NAVBACK", &MenuShowcase::onShowMain},
    {"MenuShowcaseWidgets/Prompts/NextTeam", ControllerButton::X, "NAVALTERNATE1", &MenuShowcase::onNextTeam},
    {"MenuShowcaseWidgets/Prompts/Save", ControllerButton::Y, "NAVALTERNATE2", &MenuShowcase::onSave},
};

// The order is that of Entry: onEntry casts the index of the pressed window to it, so a window
// moved here without the enum would open another entry's dialog.
constexpr const char* kEntryWindows[MenuShowcase::kEntryCount] = {
    "MenuShowcaseMain/Entries/Question", "MenuShowcaseMain/Entries/Notice", "MenuShowcaseMain/Entries/TimedQuestion",
    "MenuShowcaseMain/Entries/TextEntry"};
constexpr const char* kTabLabels[MenuShowcase::kTabCount] = {"MENUS", "DIALOGS", "OVERLAYS"};
// A spinner's value is an index into its labels, not the number shown: mInnings starts at 8 and
// shows "9", mDifficulty starts at 1 and shows "PRO".
constexpr const char* kInningsLabels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr const char* kDifficultyLabels[] = {"ROOKIE", "PRO", "ALL-STAR", "LEGEND"};
constexpr const char* kTeamLogos[] = {"TeamLogos/1", "TeamLogos/2", "TeamLogos/3"};

constexpr const char* kQuestion = "Do you like what you see?";
constexpr const char* kNotice = "This is a notice: it has nothing to cancel.";
constexpr const char* kTimedQuestion = "Keep these settings? They go back by themselves.";
// UTF-16, like the mName buffer that goes to the same dialog.
constexpr char16_t kNamePrompt[] = u"ENTER YOUR NAME";

// The attribute has the compiler check the values, from argument 2 on, against the format in
// argument 1, as it does for printf.
__attribute__((format(printf, 1, 2))) void report(const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    // A longer text is cut to 255 characters and the terminator, so a long name shortens the
    // report and cannot overrun the buffer.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Plinth::PError::report(Plinth::PChannel::Information, "MenuShowcase: %s\n", text);
}

// Who a report names: a pad by its number, the keyboard, or anyone.
std::string describeUser(const Input::InputOwner* user)
{
    // Null has to be told first, as both lines below read the user's pad index.
    if (!user)
        return "anyone";
    if (user->mPadIndex == Input::InputOwner::kKeyboardAndMouse)
        return "the keyboard";
    return "pad " + std::to_string(user->mPadIndex);
}

const char* yesOrNo(bool yes) { return yes ? "yes" : "no"; }

// The prompts' presses and clicks join the state's connections: the two states share handlers, and
// each state's prompts answer only while it is entered.
void setUpPrompts(MenuShowcase& showcase, Prompts& prompts, Gui::Layout& layout, const PromptRow (&rows)[4],
                  Event::ConnectionManager& connections)
{
    // The parameter types fix four controls and four rows at compile time, so a table of another
    // length does not build.
    for (uint32_t i = 0; i < 4; ++i)
        prompts[i].initialise(layout, rows[i].mWindow, rows[i].mKind, true, connections, rows[i].mHandler, &showcase);
}

// Any user's press; a binding that fails leaves that prompt to the pointer.
void bindPrompts(Prompts& prompts, Game::InputComponent& input, const PromptRow (&rows)[4])
{
    for (uint32_t i = 0; i < 4; ++i)
        prompts[i].bindInputAction(input, rows[i].mAction, nullptr);
}

// N is taken from the label array, so the range check below follows the table by itself. The row
// keeps pointers to value and group, which therefore have to live as long as the row; here all
// three are members of the same menu.
template <uint32_t N>
void setUpRow(SpinnerControlOption<uint32_t>& row, Gui::Layout& layout, const char* spinner, uint32_t& value,
              const char* const (&labels)[N], MenuOptionGroup& group, Event::ConnectionManager& connections)
{
    row.initialise(layout, spinner, connections);
    row.mRowWindow = row.mSpinner.mWindow;
    row.mLabelWindow = row.mSpinner.mWindow;
    row.mValue = &value;
    row.mLabels.assign(std::begin(labels), std::end(labels));
    row.mGroup = &group;
    // The first text is written from the starting value; a value outside the table leaves the
    // window's text as it is.
    if (row.mLabelWindow && value < N)
        row.mLabelWindow->setText(labels[value]);
}

} // namespace

// The cast is unchecked. It holds because both ShowcaseState objects are members of a
// MenuShowcase, which is the menu that enters them.
Plinth::PResult MenuShowcase::ShowcaseState::enter(StateMachineMenu& menu, float& time_s)
{
    report("entered %s", mName);
    (static_cast<MenuShowcase&>(menu).*mPrepare)();
    return State::enter(menu, time_s);
}

// The machine starts on the main page. The pointer leads into the object itself, as does the
// reference in mQuit, so a copied or moved menu would still refer to the old one.
MenuShowcase::MenuShowcase() { mCurrentState = &mMain; }

// A layout that is not found is passed over. The layouts go before the input bindings, because
// bindPrompts works on controls that setUpPrompts has already given their windows and handlers.
void MenuShowcase::initialise()
{
    StateMachineMenu::initialise();
    if (Gui::Layout* main = layoutOf(*this, kMainLayout))
        setUpMain(*main);
    if (Gui::Layout* widgets = layoutOf(*this, kWidgetsLayout))
        setUpWidgets(*widgets);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        bindPrompts(mMain.mPrompts, *input, kMainPrompts);
        bindPrompts(mWidgets.mPrompts, *input, kWidgetsPrompts);
        // One handle serves both bindings in turn: it is handed to a state's connections before
        // the next connect fills it again. The tab action goes with the main page and the grid
        // action with the widgets page, so neither answers on the other.
        Event::ConnectionHandle binding;
        if (Game::InputBinding::connect(*input, binding, "NAV_TAB", Input::kInputPressed, nullptr,
                                        &MenuShowcase::onTabAction, this) == Plinth::PE_OK)
            mMain.mStateConnections.add(binding);
        if (Game::InputBinding::connect(*input, binding, "NAV_GRID_SCOLL", Input::kInputPressed, nullptr,
                                        &GridControl::onScrollAction, &mGrid) == Plinth::PE_OK)
            mWidgets.mStateConnections.add(binding);
    }
    getMenuHost().requestSaveDataLoad(kSaveDataTag);
}

void MenuShowcase::setUpMain(Gui::Layout& layout)
{
    mEntries.initialise(layout, kEntryWindows, &MenuShowcase::onEntry, this, mConnections);
    // The arrow starts at the first entry and becomes the entries' highlight only if its set-up
    // worked.
    if (mArrow.setUp(layout.getWindow("MenuShowcaseMain/Arrow"), mEntries.mWindows[0]) == Plinth::PE_OK)
        mEntries.mHighlight = &mArrow;
    mTabConnection = mTabs.initialise(layout, "MenuShowcaseMain/Tabs", kTabLabels, &MenuShowcase::onTabChanged, this,
                                      mConnections);
    // Guards the index 0 below: a bar that found no tabs leaves the box unbound.
    if (mTabs.mTabs.getCount() > 0)
        mTabBox.bind(layout.getWindow("MenuShowcaseMain/TabBox"), mTabs.mTabs[0]);
    // May be null; showStatus tests it at each use.
    mStatus = layout.getWindow("MenuShowcaseMain/Status");
    setUpPrompts(*this, mMain.mPrompts, layout, kMainPrompts, mMain.mStateConnections);
}

void MenuShowcase::setUpWidgets(Gui::Layout& layout)
{
    setUpRow(mInningsRow, layout, "MenuShowcaseWidgets/Rows/Innings", mInnings, kInningsLabels, mOptionRows,
             mConnections);
    setUpRow(mDifficultyRow, layout, "MenuShowcaseWidgets/Rows/Difficulty", mDifficulty, kDifficultyLabels,
             mOptionRows, mConnections);
    // Round the two rows either way.
    mInningsRow.mNextOption = mInningsRow.mPreviousOption = &mDifficultyRow;
    mDifficultyRow.mNextOption = mDifficultyRow.mPreviousOption = &mInningsRow;
    // Without a focused option onInputAction would drop the four plain directions on this page.
    mOptionRows.focusOption(&mInningsRow);

    // The logos go in before initialise and updateSlots, so the first painting already finds all
    // three.
    for (const char* logo : kTeamLogos) {
        CarouselItem item;
        item.mImage.set(logo);
        mCarousel.mItems.add(item);
    }
    mCarousel.mEntity = entityOf(*this);
    if (mCarousel.initialise(layout, "MenuShowcaseWidgets/Teams", mConnections, 0.0f, 0.25f) == Plinth::PE_OK)
        mCarousel.updateSlots(ImageCarousel<5>::kAllSlotParts);

    mGrid.initialise(layout, "MenuShowcaseWidgets/Grid", "MenuShowcaseWidgets/GridUp", "MenuShowcaseWidgets/GridDown",
                     mConnections);
    // Without a list there is nowhere to put columns or cells, and the grid is left unfilled.
    if (CEGUI::MultiColumnList* list = mGrid.getMultiColumnList()) {
        // The fractions add up to 0.95 of the list, leaving a twentieth free. The numbers returned
        // here are kept because placeCell needs them to put a cell in the right column.
        const uint32_t number = addGoldColumn(mGrid, "#", CEGUI::UDim(0.15f, 0.0f));
        const uint32_t name = addGoldColumn(mGrid, "PLAYER", CEGUI::UDim(0.55f, 0.0f));
        const uint32_t average = addGoldColumn(mGrid, "AVG", CEGUI::UDim(0.25f, 0.0f));
        for (uint32_t i = 0; i < kGridRows; ++i) {
            const uint32_t row = addListRow(mGrid);
            char text[32];
            // The longest text is "Player 40", nine characters and a terminator, well inside the
            // buffer.
            std::snprintf(text, sizeof text, "Player %u", i + 1);
            placeCell(*list, makeCountItem(i + 1), number, row);
            placeCell(*list, makeColouredText(text, CEGUI::Colour(1.0f, 1.0f, 1.0f)), name, row);
            // The averages climb by 0.004 a row, from 0.200 in the first to 0.356 in the fortieth,
            // so no two rows are alike.
            placeCell(*list, makeAverageItem(0.2f + 0.004f * float(i)), average, row);
        }
        // Comes after the filling, as the indicators have to reflect the finished rows.
        updateScrollIndicators(mGrid);
    }

    // The pair gets a plain pointer; mSideAssignment is what holds the team, and prepareWidgets
    // later writes the players into that same object.
    mSide.setAssignment(mSideAssignment.get());
    mSide.setUp(layout, "MenuShowcaseWidgets/Side/EgoControl1", "MenuShowcaseWidgets/Side/EgoControl2",
                EgoLabelMode::Full, EgoLabelStyle::Disciplines, mConnections);
    setUpPrompts(*this, mWidgets.mPrompts, layout, kWidgetsPrompts, mWidgets.mStateConnections);
}

void MenuShowcase::release()
{
    // A save may still be running when the menu goes; with its handle reset, onSaved is not called
    // on a released menu.
    mSaveConnection.reset();
    mTabConnection.reset();
    mConnections.disconnectAll();
    StateMachineMenu::release();
}

void MenuShowcase::activate()
{
    bindNavigationForAllUsers(InputOwnerMode::Claimed);
    StateMachineMenu::activate();
}

void MenuShowcase::onLocalUserAdded(Input::InputOwner* user)
{
    if (!user)
        return;
    report("%s joined", describeUser(user).c_str());
    setInputOwner(*user, true);
}

// Puts the hover and the selection box back at the remembered indices, so a player who returns
// from the widgets page finds the same entry and tab.
void MenuShowcase::prepareMain()
{
    hoverEntry(mEntries.mHoveredIndex);
    selectTab(mTabs.mSelectedIndex);
}

void MenuShowcase::prepareWidgets()
{
    // The side's slots hold the first two players.
    const Input::InputOwnerList::Users users = getActiveLocalUsers();
    // With one player, slot 0 is filled and the second control gets null; players beyond the slot
    // count have no place on the side.
    for (uint32_t slot = 0; slot < MatchTeam::kSlotCount; ++slot) {
        UserSlot& player = mSideAssignment->mSlots[slot];
        Input::InputOwner* user = slot < users.getCount() ? users[slot] : nullptr;
        player.mUser = slotUserWord(user);
        // The egos are read again from the player's settings at each entry and replace what the
        // slot held. An empty slot keeps its old numbers, but its control is given no slot to read
        // them from.
        if (user)
            player.mEgos = egoSettingsFor(player.mUser);
        mSide.mControls[slot].setSlot(user ? &player : nullptr);
    }
    updateScrollIndicators(mGrid);
}

// The user is ignored: every player moves the same focus.
void MenuShowcase::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    if (getCurrentState() == &mMain) {
        // Adding the count before taking one away keeps the unsigned index from going below zero:
        // up from entry 0 gives (0 + 4 - 1) % 4 = 3, and down from 3 gives 0.
        if (direction == NavigationDirection::Up)
            hoverEntry((mEntries.mHoveredIndex + kEntryCount - 1) % kEntryCount);
        else if (direction == NavigationDirection::Down)
            hoverEntry((mEntries.mHoveredIndex + 1) % kEntryCount);
        // The other directions do nothing on this page.
        return;
    }
    switch (direction) {
    case NavigationDirection::Up:
    case NavigationDirection::Down:
    case NavigationDirection::Left:
    case NavigationDirection::Right:
        // The option gets the group as well as the direction, so that it can hand the focus to its
        // neighbour and not just step its own value.
        if (mOptionRows.mFocusedOption)
            mOptionRows.mFocusedOption->handleDirection(mOptionRows, direction);
        break;
    case NavigationDirection::AlternateLeft:
        mCarousel.queueScroll(ImageCarousel<5>::kBackward);
        break;
    case NavigationDirection::AlternateRight:
        mCarousel.queueScroll(ImageCarousel<5>::kForward);
        break;
    case NavigationDirection::AlternateUp:
    case NavigationDirection::AlternateDown:
        mGrid.scrollSteps(direction == NavigationDirection::AlternateUp ? -1.0f : 1.0f);
        break;
    case NavigationDirection::None:
        break;
    }
}

// The index has to be below kEntryCount, as it is not checked. mHoveredIndex is read in this class
// but not written: a step takes hold when the entries follow the hover look set here. A missing
// window, or one that is not a GameButton, leaves the hover where it was.
void MenuShowcase::hoverEntry(uint32_t index)
{
    // The entry's hover look moves the arrow, as the pointer would.
    if (auto* button = mEntries.mWindows[index] ? dynamic_cast<Gui::GameButton*>(mEntries.mWindows[index]->getWindow())
                                                : nullptr)
        button->setHovering(true);
}

// Both ways of changing tab end here, the pad's through onTabAction and the bar's own through
// onTabChanged, so the box follows the bar either way.
void MenuShowcase::selectTab(uint32_t index)
{
    mTabs.select(index);
    if (index < mTabs.mTabs.getCount() && mTabs.mTabs[index])
        mTabBox.moveTo(*mTabs.mTabs[index]);
}

void MenuShowcase::onTabAction(const Input::DeviceEvent* event)
{
    // A value of zero has no direction, and the sign test below would take it for a step back.
    if (!event || event->mValue == 0.0f)
        return;
    // A step back is written as kTabCount - 1 to stay unsigned: from tab 0 it gives (0 + 2) % 3 =
    // 2, and a step forward from tab 2 gives 0.
    const uint32_t step = event->mValue > 0.0f ? 1 : kTabCount - 1;
    selectTab((mTabs.mSelectedIndex + step) % kTabCount);
    // Read after the selection, so the report names the new tab, counted from 1.
    report("tab %u", mTabs.mSelectedIndex + 1);
}

void MenuShowcase::onTabChanged(const TabSelection::TabSelectionChanged* changed)
{
    if (changed)
        selectTab(changed->mIndex);
}

// A null event counts as the first entry, asked for by anyone. An index beyond the four entries
// matches no case and opens nothing.
void MenuShowcase::onEntry(const ButtonEvent* event)
{
    Input::InputOwner* user = event ? event->mUser : nullptr;
    const Plinth::PEntity* entity = entityOf(*this);
    switch (Entry(event ? event->mIndex : 0)) {
    case Entry::Question:
        report("showing the question to %s", describeUser(user).c_str());
        showNamedDialog<ConfirmationDialog>(kQuestion, &MenuShowcase::onQuestionAnswered, this, user, entity);
        break;
    case Entry::Notice:
        report("showing the notice to %s", describeUser(user).c_str());
        showNamedDialog<ConfirmationDialog>(kNotice, &MenuShowcase::onNoticeAnswered, this, user, entity, true);
        break;
    case Entry::TimedQuestion:
        report("showing the timed question to %s", describeUser(user).c_str());
        ConfirmationDialog::showTimed(kTimedQuestionSeconds, kTimedQuestion, &MenuShowcase::onTimedQuestionAnswered,
                                      this, user, entity);
        break;
    case Entry::TextEntry:
        report("showing the text entry to %s", describeUser(user).c_str());
        // onNameEntered reads the typed text from mName. The capacity passed is 16 while the
        // buffer has 17 units, which leaves room for the terminator.
        showNamedDialog<SteamKeyboardEntryDialog>(&MenuShowcase::onNameEntered, this, user, entity, kNamePrompt,
                                                  mName, mName, kNameCapacity);
        break;
    }
}

// The prompt does not say which entry is meant, so a new event is made from the pressing user and
// the hovered entry, and it goes the same way as a click on that entry.
void MenuShowcase::onChoose(const ButtonEvent* event)
{
    const ButtonEvent chosen{event ? event->mUser : nullptr, mEntries.mHoveredIndex};
    onEntry(&chosen);
}

void MenuShowcase::onQuit(const ButtonEvent* event)
{
    report("asking to quit");
    const Plinth::PEntity* entity = entityOf(*this);
    // The input is suspended only once the question is up. Its no is what brings the input back,
    // in quitAnswered; suspending after a failed request would leave the screen deaf.
    if (mQuit.confirmQuit(entity, event ? event->mUser : nullptr) == Plinth::PE_OK)
        suspendInputOf(entity);
}

void MenuShowcase::Quit::quitAnswered(bool yes)
{
    report("the quit question was answered %s", yesOrNo(yes));
    // A yes leaves the input suspended. Null stands for that case as well as for a screen without
    // an input component.
    if (Game::InputComponent* input = yes ? nullptr : componentOf<Game::InputComponent>(mScreen))
        input->activateInput();
}

void MenuShowcase::onShowWidgets(const ButtonEvent*) { setState(&mWidgets); }

void MenuShowcase::onShowMain(const ButtonEvent*) { setState(&mMain); }

void MenuShowcase::onSave(const ButtonEvent*)
{
    // The result tells only whether the request was taken; how the save ended comes later, to
    // onSaved.
    const Plinth::PResult result = requestSaveAndNotify(mSaveConnection, &MenuShowcase::onSaved, this);
    if (result == Plinth::PE_OK)
        report("saving");
    else
        report("the save was refused: %s", Plinth::PError::getErrorString(result));
}

void MenuShowcase::onAdjustEgo(const ButtonEvent* event)
{
    Input::InputOwner* user = event ? event->mUser : nullptr;
    report("showing the ego adjustment to %s", describeUser(user).c_str());
    // The side's first slot is the one the dialog edits: the pressing player's.
    mSideAssignment->mSlots[0].mUser = slotUserWord(user);
    showNamedDialog<SeasonModeEgoAdjustOverlay>(mEgoConnection, &MenuShowcase::onEgoAdjusted, this, user,
                                                entityOf(*this), mSideAssignment, kShowcaseSeasonEgo);
}

// A null user means the dialog was cancelled. Either way prepareWidgets gives slot 0 back to the
// first player, since onAdjustEgo may have lent it to another, and reads the egos again.
void MenuShowcase::onEgoAdjusted(Input::InputOwner* user)
{
    report("the ego adjustment was %s", user ? "accepted" : "cancelled");
    prepareWidgets();
}

void MenuShowcase::onNextTeam(const ButtonEvent*) { mCarousel.queueScroll(ImageCarousel<5>::kForward); }

void MenuShowcase::onQuestionAnswered(bool yes)
{
    report("the question was answered %s", yesOrNo(yes));
    showStatus(yes ? "The question was answered yes." : "The question was answered no.");
}

void MenuShowcase::onNoticeAnswered(bool) { report("the notice was taken"); }

// The answer changes nothing but the report and the status line; no settings are held behind this
// question.
void MenuShowcase::onTimedQuestionAnswered(bool yes)
{
    report("the timed question was answered %s", yesOrNo(yes));
    showStatus(yes ? "The settings stay." : "The settings went back.");
}

void MenuShowcase::onNameEntered(Application::OSKResult result)
{
    std::string name;
    Plinth::utf16ToUtf8(mName, name);
    if (!result.mAccepted) {
        report("the text entry was cancelled");
        return;
    }
    report("the name is \"%s\"", name.c_str());
    // The joined string is a temporary that lives until showStatus returns, so the pointer is good
    // for this call only.
    showStatus(("Hello, " + name + "!").c_str());
}

void MenuShowcase::onSaved(bool saved)
{
    report("%s", saved ? "saved" : "the save was given up");
    showStatus(saved ? "The game was saved." : "The game was not saved.");
}

void MenuShowcase::showStatus(const char* text)
{
    // The text can hold a name a player typed, and a square bracket in it would otherwise be read
    // as a CEGUI tag.
    if (mStatus)
        mStatus->setPropertyByName("Text", Gui::escapeMarkup(Gui::fromUtf8(text)));
}

} // namespace Vornak::dov
