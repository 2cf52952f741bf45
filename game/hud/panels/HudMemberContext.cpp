/*
 * Gives HUD labels a varying tilt and pins windows to points in the 3D scene; both functions leave
 * the window untouched when something they need is absent.
 */
#include "game/hud/panels/HudMemberContext.h"

#include <CEGUI/Quaternion.h>
#include <CEGUI/Window.h>

#include "engine/scene/PCamera.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchHost.h"
#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {

namespace {

constexpr float kTiltRange_deg = 18.0f;
constexpr float kTiltLeast_deg = 5.0f;

} // namespace

void tiltLabel(Gui::Window* label, bool negate)
{
    if (!label || !label->getWindow())
        return;
    // Drawn only after the null checks, so a missing label does not advance the shared counter; a
    // fraction of 0.5 gives 0.5 * 18 + 5 = 14 degrees.
    const float angle = getCrowdSharedCounter().nextFraction() * kTiltRange_deg + kTiltLeast_deg;
    label->getWindow()->setRotation(CEGUI::Quaternion::eulerAnglesDegrees(0.0f, 0.0f, negate ? -angle : angle));
}

void placeAtProjection(Gui::Window* window, float x, float y, float z, float offsetX, float offsetY)
{
    const MatchHost* host = getMatchHost();
    const Plinth::PCameraProjection* camera = host ? host->getActiveCamera() : nullptr;
    if (!window || !camera)
        return;
    bool visible = false;
    const Vectormath::Scalar::Aos::Vector4 screen =
        Gui::Window::project(camera->m_viewProjectionMatrix, Vectormath::Scalar::Aos::Point3(x, y, z), visible);
    if (!visible)
        return;
    // Both coordinates are relative parts of a UDim, so a projected x of 0.5 with an offset of
    // -0.05 lands at 0.45.
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(screen.getX() + offsetX, 0.0f),
                                        CEGUI::UDim(screen.getY() + offsetY, 0.0f)));
}

} // namespace Vornak::dov
