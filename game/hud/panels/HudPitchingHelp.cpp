/*
 * Guides a human pitcher in choosing a pitch type with the stick. A started play or an on-field
 * substitution runs refresh, which resets the panel, lays it out for the side and the view, and
 * connects update to every tick. From then on update reads the stick from the match controls,
 * lights the two candidate pitches and writes name and speed, until the ball is pitched and the
 * tick is dropped. mVisible marks that span, and mSelectedPitch remembers the last nearer pitch so
 * that only a change makes a sound.
 */
#include "game/hud/panels/HudPitchingHelp.h"

#include <algorithm>
#include <string>

#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/hud/panels/HudPitchReadout.h"
#include "game/match/camera/GameCamera.h"
#include "game/match/computer/PitchSelection.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

constexpr const char* kPanelName = "InGameHUD/PitchingHelp";
constexpr int32_t kSelectionSound = 169;
// The substitution's kind for a new pitcher.
constexpr int32_t kPitcherChange = 0;
// Added to the dim alpha of 0.4, so that full weight reaches 1.
constexpr float kLitRange = 0.6f;
constexpr float kSlowestPitch_mps = 36.5f;
constexpr float kVelocityRange_mps = 9.0f;
// The pairs of pitch windows that trade places when the panel is mirrored.
constexpr std::array<std::pair<uint32_t, uint32_t>, 3> kMirroredPairs{{{0, 4}, {1, 3}, {5, 7}}};

// The last row repeats the first.
int32_t pitchOfRow(int32_t row) { return row == int32_t(kPitchTypeRowCount) - 1 ? 0 : row; }

// Null unless a user is pitching, which makes refresh and update return without doing anything.
const GameStateRoot* pitchingMatch()
{
    const GameStateRoot* root = getGameStateRoot();
    return root && root->getTeams().isUserPlaying(UserRole::Pitching) ? root : nullptr;
}

const LineupEntry* fieldingPitcher(const GameStateRoot& root)
{
    const GameStateTeamRecord& fielding = root.getTeams().getFieldingRecord();
    return fielding.mTeam ? fielding.mTeam->mLineup.findAtPosition(kPitcherPosition) : nullptr;
}

} // namespace

bool isVersusGame()
{
    const GameStateRoot* root = getGameStateRoot();
    return root && root->getTeams().getHome().hasUser() && root->getTeams().getAway().hasUser();
}

std::string helpSpeedText(int32_t pitchType, float velocity)
{
    // The clamp keeps the lookup inside the table. With a factor of 1, a velocity of 0.5 is 36.5 +
    // 4.5 = 41 m/s, shown as "92 mph".
    const float factor = kPitchTypeTable[std::clamp<int32_t>(pitchType, 0, int32_t(kPitchTypeRowCount) - 1)].mSpeedFactor;
    return std::to_string(milesPerHour((kSlowestPitch_mps + kVelocityRange_mps * velocity) * factor)) + " mph";
}

HudPitchingHelp::HudPitchingHelp(const HudMemberContext& context) : mTimers(context.mTimers)
{
    Gui::Layout& layout = context.mLayout;
    mPanel = layout.findWindow(kPanelName);
    if (mPanel)
        mPanel->hide();
    mStick = layout.getWindowFormatted("%s/Stick", kPanelName);
    mBall = layout.getWindowFormatted("%s/Ball", kPanelName);
    mDescription = layout.getWindowFormatted("%s/Description", kPanelName);
    mSpeed = layout.getWindowFormatted("%s/Speed", kPanelName);
    for (uint32_t pitch = 0; pitch < kPitchCount; ++pitch)
        mPitches[pitch] = layout.getWindowFormatted("%s/%u", kPanelName, pitch);
}

// The tick is bound to this object's pointer, so it has to go before the object does.
HudPitchingHelp::~HudPitchingHelp() { mTimers.disconnectTick(&HudPitchingHelp::update, this); }

void HudPitchingHelp::onPlayStarted(const PlayStarted&, HudSide side)
{
    refresh(side);
    mSelectedPitch = -1;
}

void HudPitchingHelp::onSubstitutionMade(const SubstitutionMade& event, HudSide side)
{
    if (!event.onField)
        return;
    refresh(side);
    // Other changes redraw the panel but keep the selection, so an unmoved stick does not sound
    // again.
    if (event.role == kPitcherChange)
        mSelectedPitch = -1;
}

void HudPitchingHelp::onBallPitched(const BallPitched&)
{
    if (!mVisible)
        return;
    mVisible = false;
    playAnimationFor(mPanel, "AlphaFadeOutAndHide", kFadeOut_s);
    mTimers.disconnectTick(&HudPitchingHelp::update, this);
}

void HudPitchingHelp::refresh(HudSide side)
{
    const GameStateRoot* root = pitchingMatch();
    if (!root)
        return;
    const float alpha = isVersusGame() ? 1.0f : kDimAlpha;
    for (Gui::Window* pitch : mPitches) {
        if (pitch)
            pitch->setAlpha(alpha);
    }
    if (mPanel)
        mPanel->show();
    playAnimationFor(mPanel, "AlphaFadeIn", kFadeIn_s);
    if (mStick)
        mStick->restoreBaseSpatialData();
    for (Gui::Window* text : {mDescription, mSpeed}) {
        if (text)
            text->setText("");
    }
    mVisible = true;
    // A substitution can arrive while the tick is connected; dropping it first keeps a repeated
    // refresh from connecting it twice.
    mTimers.disconnectTick(&HudPitchingHelp::update, this);
    mTimers.connectEveryTick(&HudPitchingHelp::update, this);
    if (mPanel) {
        // Back to the base before the shift, or each further refresh would push the panel another
        // 0.697266 to the left.
        mPanel->restoreBaseSpatialData();
        if (side == HudSide::Left) {
            CEGUI::UVector2 position;
            mPanel->getPosition(position);
            position.d_x.d_scale -= kLeftShift;
            mPanel->setPosition(position);
        }
    }
    // Undoes an earlier mirroring, since swapping windows that are already swapped would put them
    // back unmirrored.
    for (Gui::Window* pitch : mPitches) {
        if (pitch)
            pitch->restoreBaseSpatialData();
    }
    if (root->getTeams().mPitchingHandFlag == GameCamera::isViewFromPitcher())
        return;
    for (const auto& [first, second] : kMirroredPairs) {
        if (!mPitches[first] || !mPitches[second])
            continue;
        CEGUI::UVector2 a;
        CEGUI::UVector2 b;
        mPitches[first]->getPosition(a);
        mPitches[second]->getPosition(b);
        mPitches[first]->setPosition(b);
        mPitches[second]->setPosition(a);
    }
}

void HudPitchingHelp::update(float)
{
    const GameStateRoot* root = pitchingMatch();
    if (!root || !mVisible)
        return;
    const GameStateControls& controls = root->getControls();
    const float stickX = controls.mPitchDirection[0];
    const float stickY = controls.mPitchDirection[1];
    const PitchTypeCandidates candidates = pitchTypeCandidates(root->getTeams().mPitchingHandFlag, stickX, stickY);
    const int32_t a = candidates.mFromRow < 0 ? -1 : pitchOfRow(candidates.mFromRow);
    const int32_t b = candidates.mToRow < 0 ? -1 : pitchOfRow(candidates.mToRow);
    const float w = candidates.mBlend;
    const int32_t nearer = w < 0.5f ? a : b;
    if (nearer != mSelectedPitch) {
        playInterfaceSound(kSelectionSound);
        mSelectedPitch = nearer;
    }
    const bool versus = isVersusGame();
    if (!versus && mStick) {
        const bool mirrored = GameCamera::isViewFromPitcher();
        // Offset from the base and not from the current position, so the echo does not drift. The
        // y is negated because CEGUI counts downwards; a stick x of 0.5 moves it 1.5 pixels, or
        // -1.5 in the view from the pitcher.
        const CEGUI::URect& base = mStick->getBaseArea();
        mStick->setPosition(CEGUI::UVector2(
            base.d_min.d_x + CEGUI::UDim(0.0f, stickX * kStickTravel * (mirrored ? -1.0f : 1.0f)),
            base.d_min.d_y + CEGUI::UDim(0.0f, -stickY * kStickTravel)));
    }
    // Everything is dimmed each frame before the pair is lit, so pitches the stick has left go dim
    // again and the early return below leaves none lit.
    for (Gui::Window* pitch : mPitches) {
        if (pitch)
            pitch->setAlpha(kDimAlpha);
    }
    const bool delivering = controls.mPitchPhase == PitchPhase::Delivering || controls.mPitchPhase == PitchPhase::Released;
    if (versus && delivering) {
        for (Gui::Window* text : {mDescription, mSpeed}) {
            if (text)
                text->setText("");
        }
        return;
    }
    const bool pair = a >= 0 && b >= 0 && a != b;
    // At a blend of 0.25 the first gets 0.75 * 0.6 + 0.4 = 0.85 and the second 0.25 * 0.6 + 0.4 =
    // 0.55.
    if (pair) {
        if (mPitches[uint32_t(a)])
            mPitches[uint32_t(a)]->setAlpha(std::clamp((1.0f - w) * kLitRange + kDimAlpha, 0.0f, 1.0f));
        if (mPitches[uint32_t(b)])
            mPitches[uint32_t(b)]->setAlpha(std::clamp(w * kLitRange + kDimAlpha, 0.0f, 1.0f));
    }
    // A pair implies that nearer is not negative, so it can index the table.
    if (mDescription)
        mDescription->setText(pair ? kPitchTypeTable[uint32_t(nearer)].mName.data() : "Meatball");
    const LineupEntry* pitcher = fieldingPitcher(*root);
    // Without a pitcher entry the velocity counts as 0, the slowest. The temporary string lives
    // until setText returns, which keeps its c_str pointer valid.
    if (mSpeed)
        mSpeed->setText(nearer < 0 ? ""
                                   : helpSpeedText(nearer, pitcher ? pitcher->skill(Skill::Velocity) : 0.0f).c_str());
}

} // namespace Vornak::dov
