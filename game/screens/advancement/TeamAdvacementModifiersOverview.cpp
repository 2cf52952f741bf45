/*
 * Runs the screen that browses modifier groups in tabbed grids and shows the details of the one
 * under the cursor. setUp binds the input, reads the user's level and builds the tiles with the
 * screen itself as listener, so a selection comes back through onModifierGroupSelected, which
 * fills the details and the rank rows. Cursor moves go to the active grid and tab steps to the
 * list's TabSelection, both inside the single browse state. The tile lists last until finishClose
 * empties them, so setUp has to run again before the next showing.
 */
#include "game/screens/advancement/TeamAdvacementModifiersOverview.h"

#include <cstdio>
#include <string>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/advancement/OpenTeamAdvacementModifiersOverview.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/XPDbInteraction.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sTeamAdvacementModifiersOverviewClass,
                        Plinth::PCompiledClassDescriptor<TeamAdvacementModifiersOverview, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "TeamAdvacementModifiersOverview"));

namespace {

using Overview = TeamAdvacementModifiersOverview;

constexpr const char* kSelectionBox = "ModifiersOverview/Background/ModifiersGrid/Fence/GridClipper/SelectionBox";
constexpr const char* kGrids = "ModifiersOverview/Background/ModifiersGrid/Fence/GridClipper/Grid";
constexpr const char* kTemplate = "ModifiersOverview/Background/ModifiersGrid/Fence/Template";
constexpr const char* kBack = "ModifiersOverview/Background/LowerBox_Container/ButtonBack";
constexpr const char* kExperienceBar = "ModifiersOverview/Background/TOP_BAR/PlayerXPControl";
constexpr const char* kPlayerBar = "ModifiersOverview/Background/TOP_BAR/PlayerBar";
constexpr const char* kPlayerBarColours = "tl:112b2b2b tr:112b2b2b bl:442b2b2b br:442b2b2b";
constexpr const char* kIcon = "ModifiersOverview/Background/Details/Fence/ModifierIcon";
constexpr const char* kLocked = "ModifiersOverview/Background/Details/Fence/ModifierIcon/LockedLabel";
constexpr const char* kName = "ModifiersOverview/Background/Details/Fence/ModifierName";
constexpr const char* kDescription = "ModifiersOverview/Background/Details/Fence/Description/Text";
// The number counts from 1 and the string names the child, so row 0 with "Level" gives
// ".../Rank1/Level".
constexpr const char* kRankFormat = "ModifiersOverview/Background/Details/Fence/Rank%u/%s";

// The system's group the tiles show as that record: the list keeps one record per group, in the
// system's order.
const ModifierGroup* systemGroupOf(const ModifierFilterableGridList& list, const ModifierGroupRecord& group)
{
    // The record is found by its address and its index is then used in the system's list, so the
    // caller must pass an element of list.mGroups itself; a copy finds nothing. The index is kept
    // below both sizes, so a system list that is shorter gives null instead of a read past its
    // end.
    const std::vector<ModifierGroup>& groups = ModifierSystem::instance().groups();
    for (size_t place = 0; place < list.mGroups.size() && place < groups.size(); ++place)
        if (&list.mGroups[place] == &group)
            return &groups[place];
    return nullptr;
}

// Without experience data, or without a record for this user, the level counts as 1, the same
// value mLevel starts with.
int32_t accountLevel(const Input::InputOwner* user)
{
    const XPDbInteraction* experience = findExperience();
    const ActorXP* record = experience ? experience->findActorXP(user) : nullptr;
    return record ? int32_t(record->mLevel) : 1;
}

} // namespace

Plinth::PResult Overview::BrowseModifiersState::enter(StateMachineMenu& menu, float& time_s)
{
    // The base state enters first; the card row is then laid out with true, where a cursor move
    // passes false. The result returned is the base's.
    const Plinth::PResult result = State::enter(menu, time_s);
    mList.activeGrid().layoutCardRow(true);
    return result;
}

Plinth::PResult Overview::BrowseModifiersState::finishClose(StateMachineMenu& menu)
{
    // PE_OK converts to false, so this branch is taken on any other result, and the lists then
    // stay filled.
    if (const Plinth::PResult result = State::finishClose(menu))
        return result;
    // The rows go before the tiles, groups and modifiers they were built from. Once mGroups is
    // empty, systemGroupOf finds no group, so a late selection clears the details instead of
    // reading an old record.
    for (SelectableGrid& grid : mList.mGrids)
        grid.mRows.clear();
    mList.mTiles.clear();
    mList.mGroups.clear();
    mList.mModifiers.clear();
    return Plinth::PE_OK;
}

void Overview::BrowseModifiersState::setUp(Overview& menu, Input::InputOwner* user)
{
    // Set before the layout check, so onBack has its menu even if the button could not be set up.
    // Without a layout neither the button nor "NAVBACK" is connected here.
    mMenu = &menu;
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return;
    mBack.initialise(*layout, kBack, ControllerButton::B, true, mStateConnections, &BrowseModifiersState::onBack,
                     this);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu))
        mBack.bindInputAction(*input, "NAVBACK", user);
}

void Overview::BrowseModifiersState::onBack(const ButtonEvent*)
{
    if (mMenu)
        goBack(*mMenu);
}

Overview::TeamAdvacementModifiersOverview() { mCurrentState = &mState; }

Overview::~TeamAdvacementModifiersOverview() = default;

void Overview::initialise()
{
    StateMachineMenu::initialise();
    // Set again after the base has initialised, so the browse state is the current one whatever
    // the base did with the pointer.
    mCurrentState = &mState;
}

void Overview::release()
{
    // The handlers are bound to this object, so they are cut off before the base releases its
    // part.
    mConnections.disconnectAll();
    StateMachineMenu::release();
}

void Overview::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    int32_t rows = 0;
    int32_t columns = 0;
    // Turns the direction into a step of one row or one column. Any other direction returns before
    // the grid is touched, so it makes no sound and leaves the details alone.
    switch (direction) {
    case NavigationDirection::Up:
        rows = -1;
        break;
    case NavigationDirection::Down:
        rows = 1;
        break;
    case NavigationDirection::Left:
        columns = -1;
        break;
    case NavigationDirection::Right:
        columns = 1;
        break;
    default:
        return;
    }
    SelectableGrid& grid = mState.mList.activeGrid();
    // There is no tile to move to, so the cursor and the sound are skipped and the details of an
    // earlier tile are wiped.
    if (grid.mRows.empty()) {
        clearDetails();
        return;
    }
    grid.moveCursor(rows, columns);
    grid.layoutCardRow(false);
    playInterfaceSound(kMoveSound);
}

Plinth::PResult Overview::setUp(Plinth::PEntity* caller, ActivationCondition*& condition, Input::InputOwner* user)
{
    mUser = user;
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    // Must come before bindNavigation and the tab binding below, or it would drop them too. It
    // also keeps a second setUp from leaving the earlier bindings connected beside the new ones.
    if (input)
        input->getBindings().disconnectAll();
    // On failure the caller gets the result at once, and neither the condition nor the tiles have
    // been set.
    if (const Plinth::PResult result = bindNavigation(user, InputOwnerMode::Claimed))
        return result;
    if (input) {
        Event::ConnectionHandle tabs;
        // The handle is kept only if the connection was made, so disconnectAll in release deals
        // with real connections.
        if (Game::InputBinding::connect(*input, tabs, "NAVMODTABS", Input::kInputPressed, user,
                                        &Overview::onTabStep, this) == Plinth::PE_OK)
            mConnections.add(tabs);
    }
    mState.setUp(*this, user);
    // Comes after the bindings are made, so none of them can act before the input is activated
    // again.
    if (input)
        input->deactivateInput();
    mReturnEntity = caller;
    // Read before the build, which marks the tiles by this level, and kept for clearDetails.
    mLevel = accountLevel(user);
    if (Gui::Layout* layout = layoutOf(*this, kLayout)) {
        // The box is bound before its address goes to build, so the list gets one that already has
        // its windows.
        mState.mSelectionBox.bind(layout->getWindow(kSelectionBox), layout->getWindow(kTemplate));
        showExperienceBar(layout->getWindow(kExperienceBar), user);
        if (Gui::Window* bar = layout->getWindow(kPlayerBar)) {
            bar->setProperty("BackgroundColours", kPlayerBarColours);
            bar->setProperty("CentreText", "");
        }
        // Runs before build, because build receives this screen as listener; clearing afterwards
        // would wipe the details of a tile selected during the build.
        clearDetails();
        const ModifierFilterableGridList::Windows windows{.mLayout = layout,
                                                          .mGridsParent = kGrids,
                                                          .mTileTemplate = layout->getWindow(kTemplate),
                                                          .mSelectionBox = &mState.mSelectionBox};
        mState.mList.build(windows, ModifierSystem::instance(), kColumns, kVisibleRows, mLevel, this);
    }
    // The condition handed out is a member of this screen, so the pointer is good only as long as
    // the screen exists.
    mCondition.mDependency = getOwner();
    condition = &mCondition;
    return Plinth::PE_OK;
}

void Overview::onTabStep(const Input::DeviceEvent* event)
{
    // A value of exactly 0 counts as a step back; a null event does nothing.
    if (event)
        stepTab(event->mValue > 0.0f);
}

void Overview::stepTab(bool forward)
{
    TabSelection& tabs = mState.mList.mTabSelection;
    // Before the tabs are built the count is 0, and the remainder below would divide by zero.
    if (tabs.mTabCount == 0)
        return;
    const uint32_t count = tabs.mTabCount;
    // With 5 tabs, forward from 4 gives (4 + 1) % 5 = 0 and back from 0 gives (0 + 5 - 1) % 5 = 4.
    // Adding the count first keeps the unsigned index from dropping below zero.
    tabs.select(forward ? (tabs.mSelectedIndex + 1) % count : (tabs.mSelectedIndex + count - 1) % count);
}

// The record from the tile serves to find the system's group, whose ranks supply everything shown.
// The first rank stands for the whole group: its icon, name, description and required level are
// used. A group that can't be found, or has no ranks, clears the panel so that it doesn't keep
// showing the previous one.
void Overview::onModifierGroupSelected(const ModifierGroupRecord& group, int32_t level)
{
    Gui::Layout* layout = layoutOf(*this, kLayout);
    const ModifierGroup* ranks = systemGroupOf(mState.mList, group);
    if (!layout || !ranks || ranks->empty()) {
        clearDetails();
        return;
    }
    const ModifierRank& first = *ranks->front();
    // Reaching the required level is enough: with 5 required, level 4 is locked and level 5 is
    // not.
    const bool locked = level < int32_t(first.mLevelRequired);
    if (Gui::Window* icon = layout->getWindow(kIcon))
        icon->setProperty("Image", first.iconImage(!locked, false).c_str());
    if (Gui::Window* lock = layout->getWindow(kLocked))
        lock->setVisibility(locked);
    // Escaped so that markup characters in the name or description show as plain text instead of
    // being read as formatting.
    if (Gui::Window* name = layout->getWindow(kName))
        name->setText(Gui::escapeMarkupUtf8(first.mName).c_str());
    if (Gui::Window* description = layout->getWindow(kDescription))
        description->setText(Gui::escapeMarkupUtf8(first.mDescription).c_str());
    // Goes over all kRankRows rows, not just the ranks there are. A group with two ranks passes
    // null for the third row, which blanks what an earlier group left there; a fourth rank would
    // not be shown.
    for (uint32_t row = 0; row < kRankRows; ++row)
        showRank(row, row < ranks->size() ? (*ranks)[row] : nullptr, level);
}

// A null rank empties both labels and puts the level's colour back to full brightness, which is
// how clearDetails and short groups blank a row.
void Overview::showRank(uint32_t row, const ModifierRank* rank, int32_t level)
{
    Gui::Layout* layout = layoutOf(*this, kLayout);
    if (!layout)
        return;
    Gui::Window* levelLabel = layout->getWindowFormatted(kRankFormat, row + 1, "Level");
    Gui::Window* effects = layout->getWindowFormatted(kRankFormat, row + 1, "effect");
    // Starts empty, so a row without a rank gets an empty level text. The longest text, "Level "
    // and ten digits, fits.
    char text[32] = "";
    if (rank)
        std::snprintf(text, sizeof text, "Level %u", rank->mLevelRequired);
    if (levelLabel) {
        levelLabel->setText(text);
        // A rank above the team's level reads greyed.
        const float shade = rank && level < int32_t(rank->mLevelRequired) ? 0.5f : 1.0f;
        levelLabel->setPropertyColour("TextColours", shade, shade, shade, 1.0f);
    }
    if (effects)
        effects->setText(rank ? rank->effectsText(true, false).c_str() : "");
}

void Overview::clearDetails()
{
    Gui::Layout* layout = layoutOf(*this, kLayout);
    if (!layout)
        return;
    for (const char* window : {kName, kDescription})
        if (Gui::Window* label = layout->getWindow(window))
            label->setText("");
    if (Gui::Window* icon = layout->getWindow(kIcon))
        icon->setProperty("Image", "");
    if (Gui::Window* lock = layout->getWindow(kLocked))
        lock->hide();
    // With null ranks the level passed here has no effect on the rows.
    for (uint32_t row = 0; row < kRankRows; ++row)
        showRank(row, nullptr, mLevel);
}

Plinth::PResult openModifiersOverview(StateMachineMenu* caller, Input::InputOwner* user)
{
    // Opening without a caller is allowed and gives setUp a null return entity. The entity is
    // looked up here and captured by value, so the lambda doesn't refer to this function's locals.
    Plinth::PEntity* callerEntity = caller ? entityOf(*caller) : nullptr;
    return openScreen<Overview>(caller, Overview::kEntityName,
                                [callerEntity, user](Overview& screen, ActivationCondition*& condition) {
                                    return screen.setUp(callerEntity, condition, user);
                                });
}

} // namespace Vornak::dov
