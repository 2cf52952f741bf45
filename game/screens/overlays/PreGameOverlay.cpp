/*
 * Shows both line-ups while the opening cinematic runs. initialise looks up the windows once, sets
 * up Next and subscribes to the cinematic events. Their handlers switch the entity's
 * ActivateableComponent instead of calling activate or deactivate themselves. activate reads the
 * match set-up anew each time, fills both panels and only then shows the layout. skip posts the
 * event and turns the input off, but leaves hiding to the cinematic's end.
 */
#include "game/screens/overlays/PreGameOverlay.h"

#include <cstdio>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/FrontEndBackdrop.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/shared/session/MatchParticipants.h"
#include "game/screens/shared/session/PlayerLabel.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPreGameOverlayClass,
                        Plinth::PCompiledClassDescriptor<PreGameOverlay, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("PreGameOverlay"));

namespace {

// A position number, compared with both the place a batter fills and his primary position.
constexpr int32_t kPitcherPlace = 1;
constexpr const char* kPinchHitter = "PH";
constexpr const char* kSideLabelFadeIn = "AlphaFade01";

// The side's first seated player; null for a side only the computer plays.
const UserSlot* firstSeat(const MatchTeam* team)
{
    if (!team)
        return nullptr;
    // The list is a local value but holds pointers to the slots, so the returned pointer does not
    // refer to the local. The first element is read only when the count is not zero.
    const MatchTeam::OccupiedSlots occupied = team->occupiedSlots();
    return occupied.mCount ? occupied.mSlots[0] : nullptr;
}

} // namespace

std::vector<std::array<std::string, 3>> PreGameOverlay::battingOrderRows(Lineup& lineup)
{
    std::vector<std::array<std::string, 3>> rows;
    // The entries below are read from this table, so it is rebuilt first. This is also why the
    // line-up cannot be const.
    lineup.rebuildBattingTable();
    for (int32_t order = 1; order <= int32_t(Lineup::kBattingOrderSize); ++order) {
        const LineupEntry* batter = lineup.battingTableEntry(order);
        // A place without a batter adds no row, and later rows move up. If order 4 is empty, the
        // fourth row carries the number 5 and only eight rows come back.
        if (!batter)
            continue;
        // Position 1 with primary position 6 gives "PH"; position 1 with primary position 1 gives
        // the normal abbreviation.
        const bool pinchHitter = batter->mPosition == kPitcherPlace && batter->mPrimaryPositionID != kPitcherPlace;
        rows.push_back({std::to_string(order), batter->mFirstName + " " + batter->mLastName,
                        pinchHitter ? kPinchHitter : lineup.getPositionAbbreviation(uint32_t(batter->mPosition))});
    }
    return rows;
}

void PreGameOverlay::loadResources() { getFrontEndBackdrop().request(kBackdropTarget, kBackdropBlend_s); }

void PreGameOverlay::initialise()
{
    // The layout may be missing. The window pointers then stay null, and the input binding and the
    // subscriptions below are still made.
    mLayout = layoutOf(*this, kLayoutName);
    if (mLayout) {
        mLayout->setVisibility(false);
        for (uint32_t side = 0; side < 2; ++side) {
            const char* panel = side == 0 ? kHomePanel : kAwayPanel;
            ControllerWindows& windows = mControllers[side];
            for (uint32_t k = 0; k < 2; ++k) {
                // Window names count from 1, so k = 0 on the home side looks up
                // "PreGameOverlay/HomeTeam/ControllerIcon1".
                windows.mIcons[k] = mLayout->getWindowFormatted(kControllerIconFormat, panel, k + 1);
                windows.mLabels[k] = mLayout->getWindowFormatted(kControllerLabelFormat, panel, k + 1);
            }
            windows.mSideLabel = mLayout->getWindowFormatted(kSideLabelFormat, panel);
        }
        mNextButton.initialise(*mLayout, kNextWindow, ControllerButton::A, true, mConnections, &PreGameOverlay::skip,
                               this);
    }
    bindNext();
    // Without a game state there is nothing to subscribe to, and no cinematic event will bring the
    // overlay up.
    if (GameStateRoot* root = getGameStateRoot()) {
        mCinematicStarting = root->getComponent().subscribe(&PreGameOverlay::onCinematicStarting, this);
        mCinematicEnding = root->getComponent().subscribe(&PreGameOverlay::onCinematicEnding, this);
    }
}

// Each participant's "NAVPROC" moves on; with none, anyone's.
void PreGameOverlay::bindNext()
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    std::vector<const UserSlot*> slots;
    collectFromTwoSlots(getMatchSetup(), slots);
    bool bound = false;
    for (const UserSlot* slot : slots) {
        // A participant whose user cannot be found is passed over and does not count as bound.
        if (Input::InputOwner* user = findSlotUser(slot->mUser)) {
            mNextButton.bindInputAction(*input, "NAVPROC", user);
            bound = true;
        }
    }
    // The null user stands for anyone. This also covers a match that has participants of whom none
    // could be found, so Next still answers to someone.
    if (!bound)
        mNextButton.bindInputAction(*input, "NAVPROC", nullptr);
}

void PreGameOverlay::release()
{
    // The two cinematic subscriptions are held in their own handles, not in mConnections, so each
    // has to be reset here.
    mCinematicStarting.reset();
    mCinematicEnding.reset();
    mConnections.disconnectAll();
}

void PreGameOverlay::activate()
{
    const MatchSetup& setup = getMatchSetup();
    // A side without a team keeps the logo and row texts it had; its controller windows are
    // updated below all the same.
    if (setup.mHomeTeam)
        fillPanel(kHomePanel, setup.mHomeTeam->mLineup, setup.mHomeTeam->getTeamID());
    if (setup.mAwayTeam)
        fillPanel(kAwayPanel, setup.mAwayTeam->mLineup, setup.mAwayTeam->getTeamID());
    for (uint32_t side = 0; side < 2; ++side)
        updateControllerIcons(side);
    // Needed on every showing, because skip turns the input off.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->activateInput();
    if (mLayout)
        mLayout->setVisibility(true);
}

// Writes the logo and all nine rows of one panel. The longest name built here, such as
// "PreGameOverlay/HomeTeam/Grid/Row9/Column2", has 41 characters and fits the buffer.
void PreGameOverlay::fillPanel(const char* panel, Lineup& lineup, int32_t teamID)
{
    if (!mLayout)
        return;
    char name[96];
    std::snprintf(name, sizeof name, "%s/Logo", panel);
    if (Gui::Window* logo = mLayout->getWindow(name)) {
        char image[48];
        // Team 12 gives "set:TeamLogos image:12".
        std::snprintf(image, sizeof image, "set:TeamLogos image:%d", int(teamID));
        logo->setProperty("Image", image);
    }
    const std::vector<std::array<std::string, 3>> rows = battingOrderRows(lineup);
    // Runs over all nine rows even when fewer came back, so the leftover ones are blanked and keep
    // no text from an earlier showing. Rows are numbered from 1 in the window names, columns from
    // 0.
    for (size_t row = 0; row < Lineup::kBattingOrderSize; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            std::snprintf(name, sizeof name, "%s/Grid/Row%zu/Column%zu", panel, row + 1, column);
            setPlainText(mLayout->getWindow(name), row < rows.size() ? rows[row][column] : std::string());
        }
    }
}

void PreGameOverlay::updateControllerIcons(uint32_t side)
{
    ControllerWindows& windows = mControllers[side];
    const UserSlot* seat = firstSeat(getMatchSetup().side(side));
    std::string controller;
    if (seat) {
        const Input::InputOwner* user = findSlotUser(seat->mUser);
        // A seat whose user cannot be found shows the default name. The glyphs below depend on the
        // seat alone, so they show in that case too.
        controller = user ? playerSlotName(user, EgoLabelStyle::Disciplines) : kDefaultControllerName;
    }
    for (Gui::Window* icon : windows.mIcons)
        if (icon)
            icon->setVisibility(seat != nullptr);
    setPlainText(windows.mLabels[0], std::string());
    setPlainText(windows.mLabels[1], controller);
    // Raised when the glyphs and labels are final but before the team's name is written, so a
    // listener that reads the name label still finds the old text.
    mControllerIconsChanged.raise(side);
    const GameStateRoot* root = getGameStateRoot();
    // The name comes from the running game state, not from the set-up's team, so it is empty while
    // there is no game state.
    setPlainText(windows.mSideLabel,
                 root ? (side == 0 ? root->getTeams().getHome() : root->getTeams().getAway()).mName : std::string());
    playAnimationFor(windows.mSideLabel, kSideLabelFadeIn, kSideLabelFade_s);
}

void PreGameOverlay::deactivate()
{
    if (mLayout)
        mLayout->setVisibility(false);
}

void PreGameOverlay::onCinematicStarting(CinematicStarting event)
{
    // Other cinematics of the match raise the same event and must not bring up the line-ups.
    if (uint32_t(event.kind) != kOpeningCinematic)
        return;
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
}

void PreGameOverlay::onCinematicEnding(CinematicEnding event)
{
    if (uint32_t(event.kind) != kOpeningCinematic)
        return;
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
}

void PreGameOverlay::skip(const ButtonEvent*)
{
    // Only asks for the skip. The overlay stays visible until the ending event arrives.
    if (GameStateRoot* root = getGameStateRoot())
        root->post(CinematicSkipped());
    // Keeps a repeated NAVPROC press from posting the skip again; the next activate turns the
    // input back on.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->deactivateInput();
}

} // namespace Vornak::dov
