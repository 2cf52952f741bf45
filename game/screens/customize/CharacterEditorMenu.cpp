/*
 * Runs the locker-room character editor as two states, browse and edit, that hand over to each
 * other through setState. The menu forwards navigation, look and resume events to whichever state
 * is current. Both states find their character through the camera's ring index, so that index has
 * to be set before a position, preview or card is read from it. initialise builds both states'
 * widgets once, and enter, activate and the input handlers rely on the pointers stored then. The
 * choice lists arrive by database callbacks and are shared with the edit in progress, which works
 * directly on the live preview.
 */
#include "game/screens/customize/CharacterEditorMenu.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <CEGUI/Window.h>

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/characters/appearance/PublishedMaterialSets.h"
#include "game/gui/Animation.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/match/camera/LockerRoomCamera.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/screens/frontend/OpenFrontEndEntry.h"
#include "game/screens/locker/OpenLockerRoom.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/FrontEndMusic.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/screens/shared/SelectablePlayerCard.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/appearance/CharacterEditorModel.h"
#include "game/season/teams/PlayerRecord.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sCharacterEditorMenuClass,
                        Plinth::PCompiledClassDescriptor<CharacterEditorMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("CharacterEditorMenu"));

namespace {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

// Radians of turn per unit of look input, so a full deflection of 1.0 turns the look about 86
// degrees.
constexpr float kLookTurn = 1.5f;
constexpr float kLookDistance = 6.0f;
constexpr float kLookHeight = 2.07f;
// Indexed by role minus one, so the order must match roles 1, 2 and 3 as positionLabel reads them.
constexpr const char* kPitcherRoles[] = {"SP", "RP", "CP"};
constexpr const char* kFrontEndLevel = "harvo/media/FrontEnd.plv.qz";
constexpr const char* kLoadingLevel = "harvo/media/GameEntryLoadingScreen.plv.qz";

// The zoom and look-at height of each framing, by the parts it serves.
struct FramingRow {
    CharacterEditorMenu::Framing mFraming;
    AppearanceKind mParts[6];
    // How many slots of mParts are in use. The slots left over are zero-filled and would otherwise
    // match whichever part has the value zero.
    uint32_t mPartCount;
};
// The parts of the face share a close view and eye colour gets a closer one. A part listed in
// neither row falls back to kBodyFraming, so a new part needs an entry here only if the whole-body
// view does not suit it.
constexpr FramingRow kFramings[] = {
    {{0.27f, 2.0f},
     {AppearanceKind::Head, AppearanceKind::Hair, AppearanceKind::FacialHair, AppearanceKind::HairColor,
      AppearanceKind::EyeConfiguration},
     5},
    {{0.17f, 2.5f}, {AppearanceKind::EyeColor}, 1},
};
constexpr CharacterEditorMenu::Framing kBodyFraming{0.37f, 1.6f};

// Accepts a null menu, so callers can use it ahead of their own null check, as askIfChanged does.
void cancelRepeat(CharacterEditorMenu* menu)
{
    if (menu)
        menu->cancelNavigationRepeat();
}

} // namespace

// Tables.

CharacterEditorMenu::Framing CharacterEditorMenu::framingOf(AppearanceKind part)
{
    // The first row that lists the part wins. EyeColor misses all five parts of the first row and
    // matches the second, giving zoom 0.17 at height 2.5, while SkinTone matches nothing and gets
    // 0.37 at 1.6.
    for (const FramingRow& row : kFramings)
        for (uint32_t i = 0; i < row.mPartCount; ++i)
            if (row.mParts[i] == part)
                return row.mFraming;
    return kBodyFraming;
}

// The character faces down his negative y axis. Centred input gives (0, -6, 2.07), straight ahead
// at head height; x = 1 with y = 0 gives a yaw of 1.5 and roughly (5.99, -0.42, 2.07), almost
// fully to the side. The result is in the character's own frame, and onLook moves it into the
// world.
Vector3 CharacterEditorMenu::lookPoint(float x, float y)
{
    const float yaw = kLookTurn * x;
    const float pitch = kLookTurn * y;
    return Vector3(kLookDistance * std::sin(yaw) * std::cos(pitch), -kLookDistance * std::cos(yaw),
                   kLookDistance * std::cos(yaw) * std::sin(pitch) + kLookHeight);
}

std::string CharacterEditorMenu::positionLabel(const LineupEntry& entry, const Lineup& lineup)
{
    if (entry.isPitcher()) {
        // A pitcher's role is held in the secondary position ID. Values outside 1 to 3 give an
        // empty label, which also keeps the table index in range.
        const int32_t role = entry.mSecondaryPositionID;
        return role >= 1 && role <= 3 ? kPitcherRoles[role - 1] : "";
    }
    // Position 0 counts as having no place in the field, so such an entry reads as bench even when
    // it is flagged as in the line-up.
    if (!entry.mInLineup || entry.mPosition == 0)
        return "bn";
    // A non-pitcher in the pitcher's slot is shown as a pinch hitter, without asking the line-up
    // for an abbreviation.
    const std::string abbreviation =
        entry.mPosition == kPitcherPosition ? "PH" : lineup.getPositionAbbreviation(uint32_t(entry.mPosition));
    char text[64];
    // Third in the order at a position abbreviated SS gives "3 / SS". snprintf cuts an overlong
    // abbreviation to fit the buffer instead of overrunning it.
    std::snprintf(text, sizeof text, "%d / %s", entry.mBattingOrder, abbreviation.c_str());
    return text;
}

// The states' common part.

void CharacterEditorMenu::CharacterEditorState::buildWidgets(CharacterEditorMenu& menu)
{
    // Stored before the layout lookup, so the state knows its menu even when the layout is not
    // found and the window pointers stay null.
    mMenu = &menu;
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return;
    mPlayerCard = layout->findWindow(kPlayerCard);
    mExperienceBar = layout->findWindow(kExperienceBar);
    mPlayerBar = layout->findWindow(kPlayerBar);
    if (mPlayerBar) {
        mPlayerBar->setProperty("BackgroundColours", kPlayerBarColours);
        mPlayerBar->setProperty("CentreText", "");
    }
    showExperienceBar(mExperienceBar, menu.getDrivingUser());
}

// Run on each entry to a state, which refreshes both pointers. They are stored before the combined
// check, so after a false return one of them may still be set; that is why later methods test each
// pointer they use.
bool CharacterEditorMenu::CharacterEditorState::findScene()
{
    mCamera = Application::findLogicByEntityName<LockerRoomCamera>("LockerRoomCamera");
    mLockerRoom = findLockerRoom();
    if (mCamera)
        mCamera->setSoundTarget(getMenuHost().getAudio());
    return mCamera && mLockerRoom;
}

// The camera's ring index doubles as the index into the room's previews, so the two must keep the
// same order. The ring can have more points than there are previews: with 9 previews, index 9 is
// an empty locker and gives null.
BaseballPlayerPreview* CharacterEditorMenu::CharacterEditorState::currentCharacter() const
{
    if (!mCamera || !mLockerRoom)
        return nullptr;
    const auto previews = getLockerRoomPreviews(*mLockerRoom);
    const uint32_t index = mCamera->getRingIndex();
    return index < previews.size() ? previews[index] : nullptr;
}

// Builds a temporary record from the roster entry, lays the edited looks over it and fills the
// card from that, so the roster entry itself is left alone. It is called on entering either state,
// after each walk and whenever the edit reports a change.
void CharacterEditorMenu::CharacterEditorState::refreshPlayerCard()
{
    if (!mPlayerCard)
        return;
    Gui::Layout* layout = mMenu ? layoutOf(*mMenu, getLayoutName()) : nullptr;
    Gui::Window* position = layout ? layout->findWindow(kPositionLabel) : nullptr;
    Gui::Window* jersey = layout ? layout->findWindow(kJerseyLabel) : nullptr;
    const BaseballPlayerPreview* character = currentCharacter();
    const CustomizeTeamInfoRef& team = getSharedMenuData();
    // Without a character or the shared team data the whole card is hidden, so the previous
    // character's details do not linger over an empty locker.
    if (!character || !team) {
        mPlayerCard->hide();
        return;
    }
    mPlayerCard->show();
    // The card shows the names and number as the edit has them.
    PlayerRecord record{.mEntry = character->rosterEntry(), .mPositionAbbreviations = nullptr, .mModifierSlots = {}};
    const CharacterAppearance& looks = character->appearance();
    // An empty text means the looks carry no name of their own, and the roster's name stays. The
    // text is dereferenced unchecked, so attributeText has to return a valid string.
    if (const char* first = attributeText(looks.getEntry(AppearanceKind::FirstName).mName); *first)
        record.mEntry.mFirstName = first;
    if (const char* last = attributeText(looks.getEntry(AppearanceKind::LastName).mName); *last)
        record.mEntry.mLastName = last;
    // Zero or a negative number counts as not set and leaves the roster's number in place.
    if (const int32_t number = looks.getEntry(AppearanceKind::JerseyNumber).mValue; number > 0)
        record.mEntry.mJerseyNumber = number;
    // Escaped after the overrides, so that roster names and typed names are both covered.
    // Otherwise markup characters in a name would be read as formatting by the label.
    record.mEntry.mFirstName = Gui::escapeMarkupUtf8(record.mEntry.mFirstName);
    record.mEntry.mLastName = Gui::escapeMarkupUtf8(record.mEntry.mLastName);
    fillPlayerCardBack(record, *mPlayerCard, false);
    if (position)
        position->setText(positionLabel(record.mEntry, team->mLineup).c_str());
    if (jersey) {
        // The longest int has 11 characters with its sign, so with the hash and the terminator at
        // most 13 bytes are needed.
        char number[16];
        std::snprintf(number, sizeof number, "#%d", record.mEntry.mJerseyNumber);
        jersey->setText(number);
    }
}

// Browsing.

void CharacterEditorMenu::CharactedEditorChooseCharacterState::buildWidgets(CharacterEditorMenu& menu)
{
    // The base version comes first because it stores mMenu and the shared card windows that the
    // rest of the state depends on.
    CharacterEditorState::buildWidgets(menu);
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return;
    mCustomize.initialise(*layout, kCustomizeButton, ControllerButton::A, true, mStateConnections,
                          &CharactedEditorChooseCharacterState::onCustomize, this);
    mBack.initialise(*layout, kBackButton, ControllerButton::B, true, mStateConnections,
                     &CharactedEditorChooseCharacterState::onBack, this);
    mGoLeft = layout->findWindow(kGoLeftButton);
    mGoRight = layout->findWindow(kGoRightButton);
    if (mGoLeft)
        mStateConnections.add(
            Gui::subscribeEvent(*mGoLeft, "MouseClick", &CharactedEditorChooseCharacterState::onGoLeft, this));
    if (mGoRight)
        mStateConnections.add(
            Gui::subscribeEvent(*mGoRight, "MouseClick", &CharactedEditorChooseCharacterState::onGoRight, this));
    // Makes the next entry place the camera at once, as there is no earlier locker to travel from.
    mFirstEntry = true;
}

Plinth::PResult CharacterEditorMenu::CharactedEditorChooseCharacterState::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    if (!findScene())
        return result;
    // The remembered character's locker, else the first.
    uint32_t locker = 0;
    const CustomizeTeamInfoRef& team = getSharedMenuData();
    const auto previews = getLockerRoomPreviews(*mLockerRoom);
    // Players are matched by key instead of by index, so the remembered choice survives a change
    // in the order of the previews. Without team data the loop does not run and locker 0 is used.
    for (uint32_t i = 0; team && i < previews.size(); ++i) {
        if (previews[i]->rosterEntry().getKey().denotesSamePlayer(team->mSelectedPlayer)) {
            locker = i;
            break;
        }
    }
    // Has to precede the camera calls and refreshPlayerCard, since ringPointPosition and
    // currentCharacter both depend on this index.
    mCamera->setRingIndex(locker);
    if (mFirstEntry)
        mCamera->lookAtNow(mCamera->ringPointPosition());
    else
        mCamera->moveTo(mCamera->ringPointPosition());
    // Cleared only once the scene was found, so an entry that failed earlier does not use up the
    // immediate placement.
    mFirstEntry = false;
    bindButtons();
    refreshPlayerCard();
    return result;
}

// Called from enter and again from activate, because activate disconnects all input bindings and
// the buttons would otherwise stay dead. Does nothing until buildWidgets has set mMenu.
void CharacterEditorMenu::CharactedEditorChooseCharacterState::bindButtons()
{
    Game::InputComponent* input = mMenu ? componentOf<Game::InputComponent>(*mMenu) : nullptr;
    if (!input)
        return;
    Input::InputOwner* user = mMenu->getDrivingUser();
    mCustomize.bindInputAction(*input, "NAVPROC", user);
    mBack.bindInputAction(*input, "NAVBACK", user);
}

void CharacterEditorMenu::CharactedEditorChooseCharacterState::onNavigate(NavigationDirection kind)
{
    if (kind == NavigationDirection::Left || kind == NavigationDirection::Right)
        walk(kind == NavigationDirection::Right);
}

// Moves one locker along the ring and brings camera, card and remembered player into step with it.
// Arrow clicks and left or right navigation both end up here.
void CharacterEditorMenu::CharactedEditorChooseCharacterState::walk(bool next)
{
    if (!mCamera || !mLockerRoom)
        return;
    playInterfaceSound(next ? kNextLockerSound : kPreviousLockerSound);
    const uint32_t index = mCamera->getRingIndex();
    const uint32_t last = LockerRoomCamera::kRingPointCount - 1;
    // Wraps by comparison because the index is unsigned: stepping back from 0 gives the last
    // point, and stepping on from the last gives 0. Subtracting 1 from 0 would give a huge index
    // instead.
    mCamera->setRingIndex(next ? (index == last ? 0 : index + 1) : (index == 0 ? last : index - 1));
    mCamera->moveTo(mCamera->ringPointPosition());
    refreshPlayerCard();
    const CustomizeTeamInfoRef& team = getSharedMenuData();
    // An empty locker leaves the last remembered player unchanged, so re-entering the browse state
    // returns to him and not to the empty place.
    if (const BaseballPlayerPreview* character = currentCharacter(); character && team)
        team->mSelectedPlayer = character->rosterEntry().getKey();
}

void CharacterEditorMenu::CharactedEditorChooseCharacterState::onCustomize(const ButtonEvent*)
{
    // A locker without a character has nobody to edit.
    if (mMenu && currentCharacter())
        mMenu->setState(&mMenu->mEdit);
}

void CharacterEditorMenu::CharactedEditorChooseCharacterState::onBack(const ButtonEvent*)
{
    if (mMenu)
        mMenu->saveAndLeave();
}

void CharacterEditorMenu::CharactedEditorChooseCharacterState::onGoLeft(const CEGUI::EventArgs* args)
{
    // A click that another handler has already dealt with is ignored, which prevents one click
    // from having two effects. A call without arguments still walks.
    if (!args || !args->handled)
        walk(false);
}

void CharacterEditorMenu::CharactedEditorChooseCharacterState::onGoRight(const CEGUI::EventArgs* args)
{
    if (!args || !args->handled)
        walk(true);
}

// The rows.

Plinth::PResult CharacterEditorMenu::BodyPartOption::onInput(MenuOptionGroup&, NavigationDirection direction)
{
    if (direction == NavigationDirection::None)
        return Plinth::PE_OK;
    // This comes before the focus and direction checks, so a name row cancels the repeat for up
    // and down as well. A held direction then cannot keep firing while a name is being typed.
    if (mTextPart)
        cancelRepeat(mMenu);
    if (!mFocused || (direction != NavigationDirection::Left && direction != NavigationDirection::Right) || !mMenu)
        return Plinth::PE_OK;
    const bool forward = direction == NavigationDirection::Right;
    // The first mEdit is the edit state and the second is the edit in progress inside it. The
    // change it makes comes back to the card through onCharacterChanged.
    mMenu->mEdit.mEdit.step(mPart, forward, mMenu->getDrivingUser());
    playInterfaceSound(kStepSound);
    // The two arrows belong to the selection box and are shared by all rows, so the direction
    // alone decides which one animates.
    Gui::Window* arrow = forward ? mRightArrow : mLeftArrow;
    if (Gui::Animation* animation =
            arrow ? arrow->getAnimation(forward ? "SpinnerControlArrowRight" : "SpinnerControlArrowLeft") : nullptr) {
        animation->setSpeed(kArrowSpeed);
        animation->startFromBase(true);
    }
    return Plinth::PE_OK;
}

// A click counts as a step to the right. onInput ignores unfocused rows, so the click relies on
// onHovered having focused the row when the mouse entered it.
void CharacterEditorMenu::BodyPartOption::onClicked(const CEGUI::EventArgs*)
{
    if (mGroup)
        onInput(*mGroup, NavigationDirection::Right);
}

void CharacterEditorMenu::BodyPartOption::onHovered(const CEGUI::EventArgs*)
{
    // A row that already has the focus returns early, so moving the mouse back onto it does not
    // restart the camera move.
    if (!mGroup || mFocused)
        return;
    if (mMenu)
        for (BodyPartOption& option : mMenu->mEdit.mOptions)
            mGroup->onOptionUnfocused(&option);
    mGroup->focusOption(this);
}

// Editing.

void CharacterEditorMenu::CharacterEditorEditCharacterState::buildWidgets(CharacterEditorMenu& menu)
{
    CharacterEditorState::buildWidgets(menu);
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return;
    Gui::Window* left = layout->findWindow(kArrowLeft);
    Gui::Window* right = layout->findWindow(kArrowRight);
    for (uint32_t i = 0; i < kOptionCount; ++i) {
        // The subscriptions below keep the address of this row. That works because mOptions is a
        // fixed array inside the menu and its elements do not move.
        BodyPartOption& option = mOptions[i];
        const OptionRow& row = kOptionRows[i];
        option.mGroup = this;
        option.mMenu = &menu;
        option.mPart = row.mPart;
        option.mTextPart = row.mTextPart;
        // The full window name is the prefix plus the row's short name, for example
        // "CharacterEditor/Background/Options/Head". A missing window is tolerated: the row stays
        // in the ring but gets no mouse events.
        option.mWindow = layout->findWindow((std::string(kOptionPrefix) + row.mWindow).c_str());
        option.mLeftArrow = left;
        option.mRightArrow = right;
        // Closes the ring at the end: row 11 gives 12 % 12 = 0.
        option.mNextOption = &mOptions[(i + 1) % kOptionCount];
        // The count is added before subtracting because i is unsigned. Row 0 gives 11 % 12 = 11,
        // whereas 0 - 1 would wrap to 4294967295 and lead to row 3.
        option.mPreviousOption = &mOptions[(i + kOptionCount - 1) % kOptionCount];
        if (option.mWindow) {
            mStateConnections.add(Gui::subscribeEvent(*option.mWindow, "MouseClick", &BodyPartOption::onClicked, &option));
            mStateConnections.add(
                Gui::subscribeEvent(*option.mWindow, "MouseEntersSurface", &BodyPartOption::onHovered, &option));
        }
    }
    // The arrows step whichever row is focused.
    if (left)
        mStateConnections.add(Gui::subscribeEvent(*left, "MouseClick", &CharacterEditorEditCharacterState::onLeftArrow, this));
    if (right)
        mStateConnections.add(
            Gui::subscribeEvent(*right, "MouseClick", &CharacterEditorEditCharacterState::onRightArrow, this));
    mSelectionBox.bind(layout->findWindow(kSelectionBox), mOptions[0].mWindow);
    mAccept.initialise(*layout, kAcceptButton, ControllerButton::A, true, mStateConnections,
                       &CharacterEditorEditCharacterState::onAccept, this);
    mCancel.initialise(*layout, kCancelButton, ControllerButton::B, true, mStateConnections,
                       &CharacterEditorEditCharacterState::onCancel, this);
    mCycleGear.initialise(*layout, kCycleGearButton, ControllerButton::X, true, mStateConnections,
                          &CharacterEditorEditCharacterState::onCycleGear, this);
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onLeftArrow(const CEGUI::EventArgs*)
{
    if (mFocusedOption)
        mFocusedOption->onInput(*this, NavigationDirection::Left);
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onRightArrow(const CEGUI::EventArgs*)
{
    if (mFocusedOption)
        mFocusedOption->onInput(*this, NavigationDirection::Right);
}

// The order matters: the scene has to be found before the character is looked up, and every row
// needs its zoom and target before the first one is focused, because focusOption sends those
// values to the camera.
Plinth::PResult CharacterEditorMenu::CharacterEditorEditCharacterState::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    if (!findScene() || !mMenu)
        return result;
    refreshPlayerCard();
    mCamera->zoomTo(kBrowseZoom);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu)) {
        Input::InputOwner* user = mMenu->getDrivingUser();
        mAccept.bindInputAction(*input, "NAVPROC", user);
        mCancel.bindInputAction(*input, "NAVBACK", user);
        mCycleGear.bindInputAction(*input, "NAVALTERNATE1", user);
    }
    BaseballPlayerPreview* character = currentCharacter();
    if (character) {
        // The edit works on the live preview and picks from the menu's shared choices. The
        // returned connection is what keeps onCharacterChanged being called, and exit drops it
        // again.
        mChangeConnection =
            mEdit.begin(*character, mMenu->mChoices, &CharacterEditorEditCharacterState::onCharacterChanged, this, mMenu);
        // The others are only hidden, and exit makes all of them visible again.
        for (BaseballPlayerPreview* other : getLockerRoomPreviews(*mLockerRoom))
            if (other != character)
                other->setVisible(false, false);
    }
    const Vector3 locker = mCamera->ringPointPosition();
    for (BodyPartOption& option : mOptions) {
        const Framing framing = framingOf(option.mPart);
        option.mZoom = framing.mZoom;
        // All rows look at the same locker and differ only in height, so moving between rows
        // shifts the camera vertically. The targets are worked out on each entry because the
        // locker may be a different one.
        option.mTarget = Vector3(locker.getX(), locker.getY(), framing.mHeight);
        // Puts every row back to unfocused first, since a row may still carry the focus from the
        // previous edit.
        onOptionUnfocused(&option);
    }
    // Restarts the count only and does not change the outfit, so the first press of the gear
    // button selects mode 1.
    mGearMode = 0;
    focusOption(&mOptions[0]);
    return result;
}

Plinth::PResult CharacterEditorMenu::CharacterEditorEditCharacterState::exit(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::exit(menu, time_s);
    // Dropped before anything else is undone, so later changes to the character no longer refresh
    // this state's card.
    mChangeConnection.reset();
    // Camera and room are tested separately because findScene may have found just one of them.
    if (mCamera)
        mCamera->zoomTo(kLeaveZoom);
    if (mLockerRoom)
        for (BaseballPlayerPreview* character : getLockerRoomPreviews(*mLockerRoom))
            character->setVisible(true, false);
    return result;
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onNavigate(NavigationDirection kind)
{
    // Values beyond Right are not directions a row can handle, so they are dropped here.
    if (uint32_t(kind) > uint32_t(NavigationDirection::Right))
        return;
    // handleDirection gets this state as the group, so the row can move the focus to its
    // neighbours or take left and right itself.
    if (mFocusedOption)
        mFocusedOption->handleDirection(*this, kind);
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onLook(float x, float y)
{
    BaseballPlayerBase* character = mEdit.getCharacter();
    if (!character)
        return;
    // Converted as a point and not as a vector, so that the character's position is applied along
    // with his rotation. As a vector the target would stay near the world origin.
    const Point3 world = character->getTransform().getMatrix4() * Point3(lookPoint(x, y));
    mEdit.setLookTarget(Vector3(world));
}

// Equivalent to centred look input, so after a pause he looks straight ahead instead of at the
// last target.
void CharacterEditorMenu::CharacterEditorEditCharacterState::onResume() { onLook(0.0f, 0.0f); }

void CharacterEditorMenu::CharacterEditorEditCharacterState::onOptionUnfocused(MenuOption* option)
{
    // The cast is unchecked and relies on this group holding nothing but BodyPartOption rows. Null
    // passes through and is caught by the test below.
    BodyPartOption* row = static_cast<BodyPartOption*>(option);
    if (!row)
        return;
    row->mFocused = false;
    if (row->mWindow)
        row->mWindow->setProperty("Font", kUnfocusedFont);
}

Plinth::PResult CharacterEditorMenu::CharacterEditorEditCharacterState::focusOption(MenuOption* option)
{
    // Null is passed on to the base group too, but then no row, selection box or camera is
    // touched.
    MenuOptionGroup::focusOption(option);
    BodyPartOption* row = static_cast<BodyPartOption*>(option);
    if (!row)
        return Plinth::PE_OK;
    row->mFocused = true;
    if (row->mWindow) {
        row->mWindow->setProperty("Font", kFocusedFont);
        mSelectionBox.moveTo(*row->mWindow);
    }
    if (mCamera) {
        mCamera->zoomTo(row->mZoom);
        mCamera->moveTo(row->mTarget);
    }
    return Plinth::PE_OK;
}

// Shared by accept and cancel. With changes present it only opens the question and returns;
// editing goes on until the dialog calls the answer method. Without changes there is nothing to
// save or undo, and both buttons do the same thing.
void CharacterEditorMenu::CharacterEditorEditCharacterState::askIfChanged(const char* question,
                                                                          void (CharacterEditorEditCharacterState::*answered)(bool))
{
    cancelRepeat(mMenu);
    if (!mMenu)
        return;
    if (!mEdit.hasChanged()) {
        finishEditing(true);
        return;
    }
    showNamedDialog<ConfirmationDialog>(question, answered, this, mMenu->getDrivingUser(), entityOf(*mMenu));
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onAccept(const ButtonEvent*)
{
    askIfChanged(kSaveQuestion, &CharacterEditorEditCharacterState::onSaveAnswered);
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onSaveAnswered(bool yes)
{
    // Answering no keeps the player in the editor with all changes intact.
    if (!yes || !mMenu)
        return;
    // The row goes to the save through the database thread; the editor does not wait for it.
    Game::DbComponent* database = componentOf<Game::DbComponent>(*mMenu);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (database && save)
        database->query(*save, mEdit.makeUpdate().save(), &CharacterEditorEditCharacterState::onStored, this);
    // Passing false leaves whatever the character is holding as it is; only the unchanged path
    // clears his hands.
    finishEditing(false);
}

// The query takes a callback, but nothing in the editor depends on the answer.
void CharacterEditorMenu::CharacterEditorEditCharacterState::onStored(const Game::DbQueryResult*) {}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onCancel(const ButtonEvent*)
{
    askIfChanged(kUndoQuestion, &CharacterEditorEditCharacterState::onUndoAnswered);
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onUndoAnswered(bool yes)
{
    if (!yes)
        return;
    // Must run before finishEditing: the browse state refreshes its card as it is entered and
    // should read the restored looks.
    mEdit.undo();
    finishEditing(false);
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::finishEditing(bool clearHeldItems)
{
    // The character is taken from the edit in progress and his hands are dealt with before the
    // state changes, while he is still the one being edited.
    if (BaseballPlayerBase* character = mEdit.getCharacter(); character && clearHeldItems)
        character->setHandItems(false, false);
    if (mMenu)
        mMenu->setState(&mMenu->mBrowse);
}

void CharacterEditorMenu::CharacterEditorEditCharacterState::onCycleGear(const ButtonEvent*)
{
    // Runs through 0 to 5 and round again: after mode 5, (5 + 1) % 6 gives 0.
    mGearMode = (mGearMode + 1) % kGearModes;
    if (BaseballPlayerBase* character = mEdit.getCharacter())
        character->setOutfit(mGearMode);
}

// The flag is not needed, because the card is rebuilt from the character's current looks either
// way.
void CharacterEditorMenu::CharacterEditorEditCharacterState::onCharacterChanged(bool) { refreshPlayerCard(); }

// The menu.

CharacterEditorMenu::CharacterEditorMenu() { mCurrentState = &mBrowse; }

// Returns the first slot user that can be resolved, in slot order. Null is a valid answer, which
// activate takes as leave to open navigation to all users.
Input::InputOwner* CharacterEditorMenu::getDrivingUser() const
{
    const CustomizeTeamInfoRef& team = getSharedMenuData();
    if (team && team->mTeam)
        for (const UserSlot& slot : team->mTeam->mSlots)
            if (Input::InputOwner* user = findSlotUser(slot.mUser))
                return user;
    return nullptr;
}

void CharacterEditorMenu::loadResources()
{
    StateMachineMenu::loadResources();
    requestFrontEndMusic(kMusicTrack, kMusicFade_s);
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (!database || !save)
        return;
    // List and step are reset together before the queries go out. onChoicesLoaded uses the step to
    // tell which list an answer belongs to, so a leftover count would file answers under the wrong
    // list.
    mChoices = AppearanceCatalogue();
    mChoiceStep = 0;
    for (uint32_t step = 0; step < CharacterEditorModel::kListQueryCount; ++step)
        database->query(*save, CharacterEditorModel::listQuery(step), &CharacterEditorMenu::onChoicesLoaded, this);
}

// Each answer advances the step, even a null one. If the answer for step 1 is null, that list is
// skipped but the next answer is still read as step 2, and the ranges are still added after the
// last one.
void CharacterEditorMenu::onChoicesLoaded(const Game::DbQueryResult* result)
{
    // The answers come in the order the selects were issued.
    if (result)
        mChoices.loadListAnswer(mChoiceStep, *result);
    // The numeric and name lists follow the selects' lists, the colours as long as the loaded sets.
    if (++mChoiceStep == CharacterEditorModel::kListQueryCount)
        addChoiceRanges(countMaterialSets(PublishedMaterialSets()));
}

// Finds the row by comparing addresses. With nothing focused the loop runs out and returns 12,
// which is not a valid index into mOptions.
uint32_t CharacterEditorMenu::getFocusedRow() const
{
    uint32_t row = 0;
    while (row < kOptionCount && &mEdit.mOptions[row] != mEdit.mFocusedOption)
        ++row;
    return row;
}

// The widgets are built after the base class has initialised and before any state is used, because
// buildWidgets sets the menu pointer that input handling and enter test for.
void CharacterEditorMenu::initialise()
{
    StateMachineMenu::initialise();
    mBrowse.buildWidgets(*this);
    mEdit.buildWidgets(*this);
    mCurrentState = &mBrowse;
}

// These connections call back into this menu and its edit state, so they are cut before the base
// class releases its resources.
void CharacterEditorMenu::release()
{
    mLookBinding.reset();
    mSaveConnection.reset();
    mEdit.mChangeConnection.reset();
    StateMachineMenu::release();
}

void CharacterEditorMenu::activate()
{
    StateMachineMenu::activate();
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    // Clears old bindings so that repeated activation does not stack handlers. Everything the menu
    // listens to must therefore be bound again below.
    input->getBindings().disconnectAll();
    Input::InputOwner* user = getDrivingUser();
    // With a known user the menu is claimed for him alone. Without one, navigation is open to
    // everybody, and the look and button bindings receive a null user.
    if (user)
        bindNavigation(user, InputOwnerMode::Claimed);
    else
        bindNavigationForAllUsers(InputOwnerMode::Open);
    Game::InputBinding::connect2d(*input, mLookBinding, "CHAR_EDIT_LOOKAROUND_X", "CHAR_EDIT_LOOKAROUND_Y",
                                  Input::kInputHeld, user, &CharacterEditorMenu::onLookInput, this);
    mBrowse.bindButtons();
    // When the menu is reactivated in the middle of an edit, the edit state's enter does not run
    // here, so its three buttons are rebound by hand.
    if (mCurrentState == &mEdit) {
        mEdit.mAccept.bindInputAction(*input, "NAVPROC", user);
        mEdit.mCancel.bindInputAction(*input, "NAVBACK", user);
        mEdit.mCycleGear.bindInputAction(*input, "NAVALTERNATE1", user);
    }
}

void CharacterEditorMenu::deactivate()
{
    releaseInputOwners();
    StateMachineMenu::deactivate();
}

void CharacterEditorMenu::resume()
{
    StateMachineMenu::resume();
    // The cast holds because both states of this menu derive from CharacterEditorState. A state
    // added later has to do the same, as onInputAction and onLookInput use the same cast.
    if (CharacterEditorState* state = static_cast<CharacterEditorState*>(getCurrentState()))
        state->onResume();
}

void CharacterEditorMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    if (CharacterEditorState* state = static_cast<CharacterEditorState*>(getCurrentState()))
        state->onNavigate(direction);
}

void CharacterEditorMenu::onLookInput(const Input::DeviceEvent2d* event)
{
    if (CharacterEditorState* state = static_cast<CharacterEditorState*>(getCurrentState()); state && event)
        state->onLook(event->mX, event->mY);
}

// Input goes off first, so a second press cannot start another save or change state while this one
// is under way.
void CharacterEditorMenu::saveAndLeave()
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->deactivateInput();
    // If the save could not be started, the leaving step is called directly, so the menu still
    // goes back to the front end.
    if (requestSaveAndNotify(mSaveConnection, &CharacterEditorMenu::onLeaveSaved, this) != Plinth::PE_OK)
        onLeaveSaved(false);
}

// Saved or not (a failed save has been reported by the save): the team screens come back.
void CharacterEditorMenu::onLeaveSaved(bool)
{
    mSaveConnection.reset();
    // Set before the fade is requested, so the return destination is in place by the time the
    // front-end level is loaded.
    getMatchSetup().mFrontEndReturn = kReturnToMyTeamWithMusic;
    if (BlackScreenTransition* transition = findBlackScreenTransition())
        transition->fadeToLevel(kFrontEndLevel, kLoadingLevel, kLeaveFade_s);
}

} // namespace Vornak::dov
