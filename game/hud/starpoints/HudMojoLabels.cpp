/*
 * Turns mojo changes and lost catches into short texts that follow a player's head across the
 * screen. Both event handlers end in one routine that claims the next slot, looks up the head
 * joint once and starts the fade. From then on the every-tick update projects that joint, lifts
 * the text and runs its time down. A slot counts as live while its remaining time is above zero.
 */
#include "game/hud/starpoints/HudMojoLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PCamera.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudioSystem.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/players/BaseballPlayerSim.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// The joint of that name in the skeleton's mesh; -1 when it has none.
int32_t findJoint(const Plinth::PRendering::PMeshInstance& skeleton, const char* name)
{
    const Plinth::PGeometry::PMesh* mesh = skeleton.m_mesh;
    if (!mesh)
        return -1;
    // The joint count and the name list are separate sizes, so the smaller one bounds the search.
    // The first match wins.
    const uint32_t joints = std::min(mesh->getJointCount(), mesh->m_matrixNames.getCount());
    for (uint32_t joint = 0; joint < joints; ++joint) {
        const char* jointName = mesh->m_matrixNames[joint].getText();
        if (jointName && std::strcmp(jointName, name) == 0)
            return int32_t(joint);
    }
    return -1;
}

// Null for position 0 as well as for one past the table, so the index below stays in range; the
// entry found may itself be null.
const BaseballPlayerSim* fielderAt(int32_t position)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || position < 1 || position >= int32_t(GameStateDefense::kFielderCount))
        return nullptr;
    return root->getDefense().mFielders[size_t(position)].mPlayer;
}

} // namespace

HudMojoLabels::HudMojoLabels(Gui::Layout& layout, Game::SimulationComponent& timers) : mTimers(timers)
{
    for (uint32_t index = 0; index < kSlotCount; ++index) {
        Slot& slot = mSlots[index];
        slot.mWindow = layout.getWindowFormatted(kWindowFormat, index + 1);
        if (!slot.mWindow)
            continue;
        CEGUI::URect area;
        slot.mWindow->getArea(area);
        // Only the scaled part of the width counts, measured once here: a width of 0.2 gives an
        // offset of -0.1.
        slot.mScreenOffsetX = -0.5f * area.getWidth().d_scale;
        slot.mWindow->hide();
    }
    mTimers.connectEveryTick(&HudMojoLabels::update, this);
}

// Takes back the constructor's connection, so that the timers do not call a destroyed object.
HudMojoLabels::~HudMojoLabels() { mTimers.disconnectTick(&HudMojoLabels::update, this); }

void HudMojoLabels::onPresentMojoResponse(const PresentMojoResponse& event)
{
    // The cast cuts towards zero: 0.009 and -0.009 both become 0 and show nothing, while -0.25
    // becomes -25.
    const int32_t change = int32_t(event.mojoChange * 100.0f);
    if (change == 0)
        return;
    char text[32];
    // The sign is written by hand and the number without its own, so -25 reads "mojo -25" and not
    // "mojo --25".
    std::snprintf(text, sizeof text, "mojo %s%d", change >= 1 ? "+" : "-", std::abs(change));
    showLabel(BaseballPlayerSim::findPlayer(event.player), text, change >= 1);
}

void HudMojoLabels::onCatchMissed(const CatchMissed& event)
{
    if (!event.deflected())
        return;
    const BaseballPlayerSim* fielder = fielderAt(event.position);
    showLabel(fielder, "!", false);
    if (Audio::AudioSystem* audio = getMatchAudio(); audio && fielder)
        audio->playEventAt(kCatchMissedSound, fielder->position());
}

void HudMojoLabels::showLabel(const BaseballPlayerSim* player, const char* text, bool gain)
{
    Slot& slot = mSlots[mNext];
    // The turn moves on even when this slot has no window or no player: 0, 1, 2, then 0 again.
    mNext = (mNext + 1) % kSlotCount;
    slot.mRise = 0.0f;
    slot.mTimeLeft_s = kLifetime_s;
    slot.mSkeleton = player ? player->getSkeleton() : nullptr;
    slot.mHeadBone = slot.mSkeleton ? findJoint(*slot.mSkeleton, kHeadBone) : -1;
    if (!slot.mWindow)
        return;
    slot.mWindow->setProperty("TextColours", gain ? kGainColour : kLossColour);
    slot.mWindow->setText(text);
    playAnimationFor(slot.mWindow, kAnimation, kLifetime_s);
    slot.mWindow->show();
    place(slot);
}

bool HudMojoLabels::labelPosition(const Vectormath::Scalar::Aos::Matrix4& viewProjection, const Vector3& head,
                                  float offsetX, float rise, CEGUI::UVector2& out)
{
    const Vector3 above = head + Vector3(0.0f, 0.0f, kHeadClearance);
    // Tested before projecting, because a point behind the camera can still divide out to a place
    // on the screen. The negated form also turns away a NaN.
    if (!((viewProjection * Vector4(above, 1.0f)).getW() > 0.0f))
        return false;
    bool inQuadrant = false;
    const Vector4 screen = Gui::Window::project(viewProjection, Point3(above), inQuadrant);
    // The projected Z, not Y, is the screen's vertical here. Both values go in as scales with no
    // pixel part.
    out = CEGUI::UVector2(CEGUI::UDim(screen.getX() + offsetX, 0.0f), CEGUI::UDim(screen.getZ() + rise, 0.0f));
    return true;
}

void HudMojoLabels::place(Slot& slot) const
{
    const MatchHost* host = getMatchHost();
    const Plinth::PCameraProjection* camera = host ? host->getActiveCamera() : nullptr;
    if (!slot.mWindow || !camera || !slot.mSkeleton || slot.mHeadBone < 0)
        return;
    const Vector3 head = slot.mSkeleton->getBoneModelMatrix(uint32_t(slot.mHeadBone)).getTranslation();
    CEGUI::UVector2 position;
    if (labelPosition(camera->m_viewProjectionMatrix, head, slot.mScreenOffsetX, slot.mRise, position))
        slot.mWindow->setPosition(position);
}

void HudMojoLabels::update(float elapsed_s)
{
    for (Slot& slot : mSlots) {
        if (slot.mTimeLeft_s <= 0.0f)
            continue;
        // Placed before the rise grows, so each tick draws the rise reached by the one before. A
        // tick of 0.35 s adds 0.04 * 0.35 / 1.4 = 0.01 of the screen's height.
        place(slot);
        slot.mRise -= kRise * elapsed_s / kLifetime_s;
        slot.mTimeLeft_s -= elapsed_s;
        // The tick that uses up the time hides the window; later ticks skip the slot until a new
        // label claims it.
        if (slot.mWindow)
            slot.mWindow->setVisibility(slot.mTimeLeft_s > 0.0f);
    }
}

} // namespace Vornak::dov
