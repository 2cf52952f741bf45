/*
 * Joins a player's label, its arrow buttons and an EgoAdjuster to one UserSlot. setUp() looks up
 * the windows and starts over without a slot; setInput(), setSlot() and setAxisAction() each
 * rebind the arrows, which needs an editable control, a slot user and an input at once. A held
 * arrow reaches the adjuster through onHeld(), and the adjuster asks back through adjustedSlot(),
 * adjustedEgo() and adjustArrow(). mSplitMode steers the last two: either one shared arrow pair
 * moves all the egos, or the selected discipline's pair moves one.
 */
#include "game/screens/shared/session/EgoControl.h"

#include <algorithm>

#include <CEGUI/Window.h>

#include "base/TimedParam.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/NavigateableMenu.h"
#include "game/screens/shared/session/PlayerLabel.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

namespace {

constexpr const char* kDisciplineSuffixes[EgoControl::kDisciplineCount] = {
    "__auto_battingEgo", "__auto_baserunningEgo", "__auto_pitchingEgo", "__auto_fieldingEgo"};

constexpr CEGUI::argb_t kEasyColour = 0xFFFFE706;
constexpr CEGUI::argb_t kHardColour = 0xFFFF0000;

constexpr const char* kSelectedFont = "DadizIzero_Small";
constexpr const char* kUnselectedFont = "DadizIzero_Tiny_Tight";
constexpr const char* kSelectedScale = "1";
constexpr const char* kUnselectedScale = "0.75";

void setProperty(Gui::Window* window, const char* property, const char* value)
{
    if (window)
        window->setProperty(property, value);
}

// The ego arrows glow at half a button's radius.
void setUpArrow(RepeatingInputImageButton& button, Gui::Window* window, Event::ConnectionManager& connections,
                EgoControl& owner, bool positive)
{
    button.initialise(window, connections, &EgoControl::onHeld, &EgoControl::onReleased, &owner, positive, true);
    // The amplitude is a share of the offset, so it is worked out after the offset is halved.
    if (TimedSineFloatParam* radius = button.mGlowRadius) {
        radius->mOffset *= 0.5f;
        radius->mAmplitude = GlowingButton::kRadiusAmplitudeShare * radius->mOffset;
    }
}

} // namespace

const char* EgoControl::disciplineSuffix(uint32_t discipline)
{
    return discipline < kDisciplineCount ? kDisciplineSuffixes[discipline] : "";
}

// Part names are the root name, the discipline's suffix and the arrow's suffix joined, as in
// root__auto_pitchingEgo__auto_uparrow.
void EgoControl::RoleControl::setUp(Gui::Layout& layout, const char* rootName, uint32_t discipline,
                                    Event::ConnectionManager& connections, EgoControl& owner)
{
    mDiscipline = discipline;
    mOwner = &owner;
    const char* suffix = disciplineSuffix(discipline);
    // A missing control is reported once, not again for each of its parts.
    mLabel = owner.mLabelWindow ? layout.getWindowFormatted("%s%s", rootName, suffix) : nullptr;
    mUpArrow = mLabel ? layout.getWindowFormatted("%s%s__auto_uparrow", rootName, suffix) : nullptr;
    mDownArrow = mLabel ? layout.getWindowFormatted("%s%s__auto_downarrow", rootName, suffix) : nullptr;
    setVisible(mUpArrow, false);
    setVisible(mDownArrow, false);
    setUpArrow(mUpButton, mUpArrow, connections, owner, true);
    setUpArrow(mDownButton, mDownArrow, connections, owner, false);
    // A repeated setUp() would otherwise subscribe this handler a second time.
    connections.disconnect(&RoleControl::onMouseEnter, this);
    if (mLabel)
        connections.add(Gui::subscribeEvent(*mLabel, "MouseEntersSurface", &RoleControl::onMouseEnter, this));
}

void EgoControl::RoleControl::onMouseEnter(const CEGUI::EventArgs*)
{
    if (mOwner)
        mOwner->selectDiscipline(mDiscipline);
}

void EgoControl::setUp(Gui::Layout& layout, const char* rootName, EgoLabelMode labelMode, EgoLabelStyle style,
                       Event::ConnectionManager& connections)
{
    mDifficultyGradient.clear();
    mDifficultyGradient.addKey(0.0f, CEGUI::Colour(kEasyColour));
    mDifficultyGradient.addKey(1.0f, CEGUI::Colour(kHardColour));
    mLabelMode = labelMode;
    mStyle = style;
    mLabelWindow = layout.getWindow(rootName);
    // The slot is forgotten, so the caller has to give it again with setSlot().
    mSlot = nullptr;
    mSplitIndicatorA = mLabelWindow ? layout.getWindowFormatted("%s__auto_uparrow", rootName) : nullptr;
    mSplitIndicatorB = mLabelWindow ? layout.getWindowFormatted("%s__auto_downarrow", rootName) : nullptr;

    // Every arrow tells the same two handlers: a set-up again replaces their connections.
    connections.disconnect(&EgoControl::onHeld, this);
    connections.disconnect(&EgoControl::onReleased, this);
    connections.disconnect(&EgoControl::onClicked, this);
    setUpArrow(mUpButton, mSplitIndicatorA, connections, *this, true);
    setUpArrow(mDownButton, mSplitIndicatorB, connections, *this, false);
    if (mLabelWindow)
        connections.add(Gui::subscribeEvent(*mLabelWindow, "MouseClick", &EgoControl::onClicked, this));

    mSelectedDiscipline = 0;
    mSplitMode = false;
    mEgoChoice = kSmallestEgo;
    if (mStyle != EgoLabelStyle::Plain) {
        for (uint32_t discipline = 0; discipline < kDisciplineCount; ++discipline) {
            RoleControl& role = mDisciplineLabels[discipline];
            role.setUp(layout, rootName, discipline, connections, *this);
            setVisible(role.mLabel, false);
            setProperty(role.mLabel, "Font", kUnselectedFont);
            // selectDiscipline() does nothing on a control that is not editable, so its labels get
            // the full scale here and only editable ones start small.
            setProperty(role.mLabel, "ImageScale", isEditable() ? kUnselectedScale : kSelectedScale);
        }
    } else if (CEGUI::Window* label = mLabelWindow ? mLabelWindow->getWindow() : nullptr) {
        // A plain label leaves the look's discipline parts, and their arrows, hidden.
        for (const char* suffix : kDisciplineSuffixes)
            if (label->isChild(suffix))
                label->getChild(suffix)->setVisible(false);
    }
    setVisible(mSplitIndicatorA, false);
    setVisible(mSplitIndicatorB, false);
    refreshLabel();
    // With no slot yet this only takes the old bindings off.
    bindNavigation();
}

void EgoControl::setAxisAction(const char* action)
{
    mAxisAction = action;
    bindNavigation();
}

void EgoControl::setInput(Game::InputComponent* input, Game::SimulationComponent* updateSource, uint32_t flags)
{
    // The bindings on the earlier input go with it.
    unbindNavigation();
    mInput = input;
    mUpdateSource = updateSource;
    mFlags = flags;
    bindNavigation();
    alignArrows();
}

// For the Disciplines style the split mode is derived from the slot's egos first, as
// bindNavigation() reads it to decide whether the shared arrows show.
void EgoControl::setSlot(UserSlot* slot)
{
    mSlot = slot;
    if (mLabelWindow)
        alignArrows();
    refreshLabel();
    bindNavigation();
}

// An index that matches no role leaves every discipline unselected. The shared arrows show only
// with a slot user and outside split mode.
void EgoControl::selectDiscipline(uint32_t discipline)
{
    if (!isEditable())
        return;
    mSelectedDiscipline = discipline;
    for (RoleControl& role : mDisciplineLabels) {
        const bool selected = role.mDiscipline == discipline;
        setVisible(role.mUpArrow, selected);
        setVisible(role.mDownArrow, selected);
        setProperty(role.mLabel, "Font", selected ? kSelectedFont : kUnselectedFont);
        setProperty(role.mLabel, "ImageScale", selected ? kSelectedScale : kUnselectedScale);
    }
    const bool showSingleArrows = slotUser() && !mSplitMode;
    setVisible(mSplitIndicatorA, showSingleArrows);
    setVisible(mSplitIndicatorB, showSingleArrows);
    refreshLabel();
}

void EgoControl::setSplitMode(bool split)
{
    // Before the mode changes: the reset unlights the arrows that adjustArrow() names, and that
    // answer depends on mSplitMode.
    stopAdjusting();
    mSplitMode = split;
    if (isEditable())
        selectDiscipline(mSelectedDiscipline);
    else
        refreshLabel();
}

// Equal egos, such as 20, 20, 20, 20, turn split mode off; a single different one turns it on.
// Without a slot the mode stays as it was. The selection then starts at the arrows' end:
// discipline 0 when they are on the left, otherwise the last one.
void EgoControl::alignArrows()
{
    if (mStyle != EgoLabelStyle::Disciplines)
        return;
    if (mSlot) {
        const Egos& egos = mSlot->mEgos;
        mSplitMode = !std::all_of(egos.begin(), egos.end(), [&egos](uint32_t ego) { return ego == egos[0]; });
    }
    if (isEditable())
        selectDiscipline(arrowsOnLeft() ? 0 : kDisciplineCount - 1);
}

// Binding and unbinding both go through here, so the shared pair and each discipline's pair are
// covered alike.
template <class Visit>
void EgoControl::forEachArrowButton(Visit visit)
{
    visit(mUpButton);
    visit(mDownButton);
    for (RoleControl& role : mDisciplineLabels) {
        visit(role.mUpButton);
        visit(role.mDownButton);
    }
}

// Needs mInput and mUpdateSource to be the ones the bindings were made with, which is why
// setInput() calls this before storing new ones. The shared arrows are hidden even without an
// input.
void EgoControl::unbindNavigation()
{
    if (mInput) {
        stopAdjusting();
        forEachArrowButton([this](RepeatingInputImageButton& button) {
            button.unbindInputAxis(*mInput);
            button.mUpdateSource = nullptr;
        });
    }
    setVisible(mSplitIndicatorA, false);
    setVisible(mSplitIndicatorB, false);
    mNavigationBound = false;
}

// Starts from nothing bound each time, so repeated calls do not pile up bindings. On an early
// return the shared arrows remain hidden.
void EgoControl::bindNavigation()
{
    unbindNavigation();
    Input::InputOwner* user = slotUser();
    if (!isEditable() || !user || !mInput)
        return;
    bool bound = true;
    forEachArrowButton([this, user, &bound](RepeatingInputImageButton& button) {
        button.mUpdateSource = mUpdateSource;
        // After the first refusal no further binding is tried, yet the later buttons still receive
        // the update source; unbindNavigation() below clears both.
        bound = bound && button.bindInputAxis(*mInput, mAxisAction, user) == Plinth::PE_OK;
    });
    // A router that refuses one binding takes none.
    if (!bound) {
        unbindNavigation();
        return;
    }
    setVisible(mSplitIndicatorA, !mSplitMode);
    setVisible(mSplitIndicatorB, !mSplitMode);
    mNavigationBound = true;
}

void EgoControl::stopAdjusting()
{
    if (!mUpdateSource)
        return;
    mAdjuster.reset(*this);
    refreshLabel();
}

// Returns false only for a step off the end where the arrows are. With the arrows on the left,
// Left from discipline 0 gives false, while Right from the last discipline gives true and leaves
// the selection alone. A selection out of range counts as one past the last, so Left leads to the
// last discipline.
bool EgoControl::stepDiscipline(NavigationDirection direction)
{
    const int32_t from = mSelectedDiscipline < kDisciplineCount ? int32_t(mSelectedDiscipline) : kDisciplineCount;
    const int32_t to = from + (direction == NavigationDirection::Left ? -1 : 1);
    const bool left = arrowsOnLeft();
    if (to < 0)
        return !left;
    if (to >= int32_t(kDisciplineCount))
        return left;
    selectDiscipline(uint32_t(to));
    return true;
}

void EgoControl::refreshLabel()
{
    buildPlayerLabel(*this);
}

Input::InputOwner* EgoControl::slotUser() const
{
    return mSlot ? findSlotUser(mSlot->mUser) : nullptr;
}

// A choice outside the disciplines hands the slot's egos to smallestEgo(). Without a slot the
// answer is 0.
uint32_t EgoControl::chosenEgo() const
{
    if (!mSlot)
        return 0;
    return mEgoChoice < kDisciplineCount ? mSlot->mEgos[mEgoChoice] : smallestEgo(mSlot->mEgos);
}

// A missing label window, or an alignment other than "Left", counts as arrows on the right.
bool EgoControl::arrowsOnLeft() const
{
    CEGUI::String alignment;
    return mLabelWindow && mLabelWindow->getProperty(alignment, "EgoArrowsHorizontalAlignment") == "Left";
}

void EgoControl::onHeld(const RepeatingInputImageButtonEvent* event)
{
    if (event)
        mAdjuster.onAxis(event->mValue, *this);
}

void EgoControl::onReleased(const RepeatingInputImageButtonEvent*)
{
    mAdjuster.onRelease(*this);
}

void EgoControl::onClicked(const CEGUI::EventArgs*)
{
    // Lives on the stack for the raise alone, so a listener must not keep the pointer.
    const EgoControlClickedEvent clicked{this, getClickUser()};
    mClicked.raise(&clicked);
}

// Asked again on each frame of an adjustment: null, once the control is not editable or the user
// has gone, makes the adjuster stop.
UserSlot* EgoControl::adjustedSlot()
{
    return isEditable() && slotUser() ? mSlot : nullptr;
}

uint32_t EgoControl::adjustedEgo() const
{
    return mSplitMode ? mSelectedDiscipline : EgoAdjuster::kAllEgos;
}

// In split mode with a selection out of range the shared pair answers.
Gui::Window* EgoControl::adjustArrow(bool up)
{
    if (mSplitMode && mSelectedDiscipline < kDisciplineCount) {
        const RoleControl& role = mDisciplineLabels[mSelectedDiscipline];
        return up ? role.mUpArrow : role.mDownArrow;
    }
    return up ? mSplitIndicatorA : mSplitIndicatorB;
}

void EgoControl::playSound(int32_t effectIndex)
{
    playInterfaceSound(effectIndex);
}

} // namespace Vornak::dov
