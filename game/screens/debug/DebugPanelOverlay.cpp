/*
 * Projects one scene point per panel through the active camera and moves the panel's label there.
 * onStep() fetches the camera at each tick and placePanels() does the projection over mPanels.
 * release() disconnects the tick before it takes the panels down.
 */
#include "game/screens/debug/DebugPanelOverlay.h"

#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/scene/PCamera.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchHost.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sDebugPanelOverlayClass,
                        Plinth::PCompiledClassDescriptor<DebugPanelOverlay, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "DebugPanelOverlay"));

using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

void DebugPanelOverlay::initialise()
{
    if (Game::SimulationComponent* owner = getOwner())
        owner->connectEveryTick(&DebugPanelOverlay::onStep, this);
}

void DebugPanelOverlay::release()
{
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&DebugPanelOverlay::onStep, this);
    for (const std::unique_ptr<Panel>& panel : mPanels) {
        // The rows go first, while the window still exists; after destroyWindow() the list pointer
        // might no longer be valid.
        if (panel->mList)
            panel->mList->resetList();
        if (panel->mLayout && !panel->mWindowName.empty())
            panel->mLayout->destroyWindow(panel->mWindowName.c_str());
    }
    mPanels.clear();
}

void DebugPanelOverlay::onStep(float)
{
    const MatchHost* host = getMatchHost();
    if (const Plinth::PCameraProjection* camera = host ? host->getActiveCamera() : nullptr)
        placePanels(*camera);
}

void DebugPanelOverlay::placePanels(const Plinth::PCameraProjection& camera)
{
    for (const std::unique_ptr<Panel>& panel : mPanels) {
        if (!panel->mLabel)
            continue;
        // The target is read through its pointer at every call, so a moving object is followed.
        const Vector3 point = (panel->mTarget ? *panel->mTarget : Vector3(0.0f, 0.0f, 0.0f)) + panel->mOffset;
        // The fourth component 1 makes the matrix's translation apply to the point. The negated
        // test below also skips a w that is not a number.
        const Vector4 clip = camera.m_viewProjectionMatrix * Vector4(point, 1.0f);
        // Behind the camera there is no place to show it.
        if (!(clip.getW() > 0.0f))
            continue;
        // After division by w the view spans -1 to 1, mapped here to 0 to 1, with y flipped
        // because the GUI counts from the top: 0.5 and 0.5 give x = 0.75 and y = 0.25.
        const float x = 0.5f + 0.5f * clip.getX() / clip.getW();
        const float y = 0.5f - 0.5f * clip.getY() / clip.getW();
        panel->mLabel->setPosition(CEGUI::UVector2(CEGUI::UDim(x, 0.0f), CEGUI::UDim(y, 0.0f)));
    }
}

} // namespace Vornak::dov
