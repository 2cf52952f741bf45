/*
 * Assigns each local player a panel naming his role and runs it through a chain of one-shot
 * timers: fade-in, icon pulse, fade-out. onPlayStarted fills the panels and, at a new at-bat,
 * starts the chains one after another. Fielders and runners also get a greeting binding, which
 * enters the same chain again through fadeIn. hide is the common reset for timers, bindings and
 * windows, and it runs before each new assignment, on every pitch and on destruction.
 */
#include "game/hud/panels/HudRolePanels.h"

#include <vector>

#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputActionRouter.h"
#include "game/input/InputComponent.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/RoleOwners.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"

namespace Vornak::dov {

namespace {

constexpr const char* kContainer = "InGameHUD/RolesContainer";
constexpr const char* kGreetingAction = "MULTIPLAYER_ICON_HELLO";
constexpr int32_t kPulseSound = 180;

// The local players of both sides in slot order, home first.
std::vector<UserSlot*> localPlayers(GameStateTeams& teams)
{
    // The pointers lead into the teams' own slots, so the list is for immediate use. Its order
    // decides who gets which panel.
    std::vector<UserSlot*> players;
    for (GameStateTeamRecord* side : {&teams.getHome(), &teams.getAway()}) {
        if (!side->mTeam)
            continue;
        for (UserSlot& slot : side->mTeam->mSlots) {
            if (!slot.isEmpty())
                players.push_back(&slot);
        }
    }
    return players;
}

} // namespace

// The first match wins, so a user in both the pitching and fielding slots is shown as pitching.
// The last number is the ego label's own index and does not follow the row order.
const std::array<HudRolePanels::Role, kUserRoleCount> HudRolePanels::kRoles = {{
    {UserRole::Pitching, "set:MultiplayerRoles image:Pitching", "pitching", 2},
    {UserRole::Fielding, "set:MultiplayerRoles image:Fielding", "fielding", 3},
    {UserRole::Batting, "set:MultiplayerRoles image:Batting", "batting", 0},
    {UserRole::Baserunning, "set:MultiplayerRoles image:Baserunning", "baserunning", 1},
}};

HudRolePanels::HudRolePanels(const HudMemberContext& context) : mTimers(context.mTimers), mInput(context.mInput)
{
    Gui::Layout& layout = context.mLayout;
    for (uint32_t index = 0; index < kPanelCount; ++index) {
        Panel& panel = mPanels[index];
        const int32_t number = int32_t(index + 1);
        const std::string ego = std::string(kContainer) + "/P" + std::to_string(number) + "Role/EgoControl";
        // The greeting callback lands on the panel, which needs its owner and index to start the
        // fade-in.
        panel.mOwner = this;
        panel.mIndex = index;
        panel.mEgo.setUp(layout, ego.c_str(), EgoLabelMode::Full, EgoLabelStyle::Plain, mEgoConnections);
        panel.mPanel = layout.getWindowFormatted("%s/P%dRole", kContainer, number);
        panel.mLabel = layout.getWindowFormatted("%s/P%dRole/Label", kContainer, number);
        panel.mIcon = layout.getWindowFormatted("%s/P%dRole/Icon", kContainer, number);
    }
    hide();
}

// Timers and greeting bindings point at this object and its panels, so they must go first.
HudRolePanels::~HudRolePanels() { hide(); }

void HudRolePanels::onPlayStarted(const PlayStarted&, bool newAtBat)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    GameStateTeams& teams = root->getTeams();
    const std::vector<UserSlot*> players = localPlayers(teams);
    if (players.size() < 2)
        return;
    // Clears the previous play's timers and greetings, which would otherwise fire alongside the
    // new ones.
    hide();
    bool greeters = false;
    // Players beyond the fourth get no panel.
    for (uint32_t index = 0; index < players.size() && index < kPanelCount; ++index) {
        Panel& panel = mPanels[index];
        UserSlot& player = *players[index];
        // Stays null if the player holds none of the four roles; each use below checks for that.
        const Role* held = nullptr;
        for (const Role& role : kRoles) {
            if (teams.getSlot(role.mRole).mUser == player.mUser) {
                held = &role;
                break;
            }
        }
        // Compared before setSlot is given the new slot, while mSlot still tells whom the label
        // belonged to.
        const bool wasShowing = panel.mEgo.mSlot == &player;
        panel.mEgo.setSlot(&player);
        if (wasShowing)
            panel.mEgo.alignArrows();
        if (held) {
            if (panel.mIcon)
                panel.mIcon->setProperty("Image", held->mIcon);
            if (panel.mLabel)
                panel.mLabel->setText(held->mLabel);
            panel.mEgo.mEgoChoice = held->mEgoIndex;
        }
        // Comes after the ego choice is set, so that the label is refreshed with the new role.
        panel.mEgo.refreshLabel();
        // The panels start 0, 0.75, 1.5 and 2.25 seconds from now. In the middle of an at-bat they
        // are filled but stay hidden, ready for a greeting.
        if (newAtBat)
            mTimers.connectOnce(float(index) * kStagger_s, &HudRolePanels::onFadeInDue, this, false, index);
        if (held && (held->mRole == UserRole::Fielding || held->mRole == UserRole::Baserunning)) {
            panel.mElapsed_s = 0.0f;
            panel.mGreets = true;
            bindGreeting(panel, player.mUser);
            greeters = true;
        }
    }
    // Connected once after the loop, as onFrame serves all panels; one connection per greeter
    // would count the time several times over.
    if (greeters)
        mTimers.connectEveryTick(&HudRolePanels::onFrame, this);
}

void HudRolePanels::onBallPitched(const BallPitched&) { hide(); }

void HudRolePanels::hide()
{
    mTimers.disconnectTick(&HudRolePanels::onFadeInDue, this);
    mTimers.disconnectTick(&HudRolePanels::onPulseDue, this);
    mTimers.disconnectTick(&HudRolePanels::onFadeOutDue, this);
    mTimers.disconnectTick(&HudRolePanels::onFrame, this);
    for (Panel& panel : mPanels) {
        if (panel.mPanel)
            panel.mPanel->hide();
        panel.mGreeting.reset();
        panel.mGreets = false;
    }
}

void HudRolePanels::fadeIn(uint32_t index)
{
    Panel& panel = mPanels[index];
    if (panel.mPanel)
        panel.mPanel->show();
    // The window is shown first because a fade changes only its alpha. The pulse delay runs from
    // the start of the fade, so the pulse begins 0.05 s after the fade ends.
    playAnimationFor(panel.mPanel, "AlphaFadeIn", kFade_s);
    mTimers.connectOnce(kPulseAfter_s, &HudRolePanels::onPulseDue, this, false, index);
}

void HudRolePanels::onFadeInDue(float, uint32_t index) { fadeIn(index); }

void HudRolePanels::onPulseDue(float, uint32_t index)
{
    Panel& panel = mPanels[index];
    // Puts the icon back in its base placement, so that a pulse does not build on what an earlier
    // one left.
    if (panel.mIcon)
        panel.mIcon->restoreBaseSpatialData();
    playAnimationFor(panel.mIcon, "HudPlayerInfoPulse", kPulse_s);
    playInterfaceSound(kPulseSound);
    mTimers.connectOnce(kShown_s, &HudRolePanels::onFadeOutDue, this, false, index);
}

void HudRolePanels::onFadeOutDue(float, uint32_t index)
{
    // Comes 3.3 s after the fade-in began and ends at 3.55 s. The window is only faded here; hide
    // is what really hides it.
    playAnimationFor(mPanels[index].mPanel, "AlphaFadeOut", kFade_s);
}

void HudRolePanels::onFrame(float elapsed_s)
{
    for (Panel& panel : mPanels) {
        if (panel.mGreets)
            panel.mElapsed_s += elapsed_s;
    }
}

void HudRolePanels::bindGreeting(Panel& panel, uint32_t controller)
{
    Input::InputActionRouter* router = mInput ? mInput->getRouter() : nullptr;
    const Input::InputOwnerList* users = findHostLocalUsers();
    Input::InputOwner* user = users ? findJoinedUser(*users, controller) : nullptr;
    // Without an input router or a joined user the panel still works, just without a greeting.
    if (!router || !user)
        return;
    router->connect(user, kGreetingAction, Input::kInputPressed, &Panel::onGreeting, &panel, panel.mGreeting);
}

void HudRolePanels::Panel::onGreeting(const Input::DeviceEvent*)
{
    // The time counts from the play's start or the last accepted greeting, not from the fade-out.
    // Exactly 5.0 s is still too early, and a panel called back this way can return about 1.45 s
    // after it has faded.
    if (!mGreets || mElapsed_s <= kGreetingAfter_s)
        return;
    mElapsed_s = 0.0f;
    mOwner->fadeIn(mIndex);
}

} // namespace Vornak::dov
