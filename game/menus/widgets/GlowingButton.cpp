/*
 * Switches a shader effect on and off with the pointer. Set-up subscribes the two hover events and
 * creates two sine parameters, which start disabled. When hovering starts, the effect is set on
 * the window and the parameters are enabled and pointed at the values in its material's buffer;
 * when it ends, the effect is cleared and they are disabled. The parameters belong to the host's
 * cluster, so they are created and deleted through it.
 */
#include "game/menus/widgets/GlowingButton.h"

#include <new>

#include <CEGUI/Renderer.h>
#include <CEGUI/String.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include "base/TimedParam.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GameButton.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

namespace {

TimedSineFloatParam* createParameter(Plinth::PCluster& cluster, float offset, float amplitude)
{
    Plinth::PInstanceList* list =
        cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<TimedSineFloatParam>(), 0);
    if (!list)
        return nullptr;
    // Constructed in place in the cluster's memory, so it must go through
    // deleteObjectFromInstanceList and never through `delete`.
    auto* parameter = new (list->m_firstObject) TimedSineFloatParam();
    parameter->mOffset = offset;
    parameter->mAmplitude = amplitude;
    parameter->mPeriod_s = GlowingButton::kPeriodSeconds;
    return parameter;
}

void bindParameter(TimedSineFloatParam* parameter, const Plinth::PRendering::PEffectVariant& variant,
                   const Plinth::PRendering::PParameterBuffer& buffer, const char* name)
{
    const Plinth::PRendering::PShaderParameterDefinition* definition =
        Plinth::PRendering::findShaderParameterDefinition(variant, name);
    void* slot = definition ? buffer.getShaderParameterData(*definition) : nullptr;
    // The cast takes the slot for a single float, so the shader parameter of that name must be
    // one. An effect without that name leaves the parameter as it was.
    if (parameter && slot)
        parameter->mParam = FloatParam(static_cast<float*>(slot));
}

// Accepts null, because without a cluster there are no parameters.
void setEnabled(TimedSineFloatParam* parameter, bool enabled)
{
    if (parameter)
        parameter->mEnabled = enabled;
}

} // namespace

void GlowingButton::initialise(Gui::Window* window, Event::ConnectionManager& connections)
{
    mWindow = window;
    // Removed even when the new window is null: the old window's events no longer reach this
    // button, and a repeated set-up does not hear each hover twice.
    connections.disconnect(&GlowingButton::onHoverStarted, this);
    connections.disconnect(&GlowingButton::onHoverEnded, this);
    if (window && window->getWindow()) {
        window->getWindow()->setWantsMultiClickEvents(false);
        connections.add(Gui::subscribeEvent(*window, Gui::GameButton::EventHoveringStarted,
                                            &GlowingButton::onHoverStarted, this));
        connections.add(Gui::subscribeEvent(*window, Gui::GameButton::EventHoveringEnded,
                                            &GlowingButton::onHoverEnded, this));
    }
    replaceParameters();
    // Must follow replaceParameters, since it is the new parameters that have to be switched off.
    onHoverEnded(nullptr);
}

void GlowingButton::replaceParameters()
{
    Plinth::PCluster* cluster = getMenuHost().getObjectCluster();
    for (TimedSineFloatParam** parameter : {&mGlowRadius, &mGlowBoost}) {
        // The old objects are deleted before new ones are made, so repeated set-ups do not pile up
        // parameters in the cluster.
        if (*parameter && cluster)
            cluster->deleteObjectFromInstanceList(static_cast<Plinth::PBase*>(*parameter));
        *parameter = nullptr;
    }
    if (!cluster)
        return;
    // A display 1920 pixels wide gives a radius of 10.5 and an amplitude of 4.2.
    const float radius = CEGUI::System::getSingleton().getRenderer()->getDisplaySize().d_width * kRadiusPerDisplayPixel;
    mGlowRadius = createParameter(*cluster, radius, radius * kRadiusAmplitudeShare);
    // Swings between 1.5 and 2.1, whatever the display's size.
    mGlowBoost = createParameter(*cluster, kBoostOffset, kBoostAmplitude);
}

void GlowingButton::onHoverStarted(const CEGUI::EventArgs*)
{
    if (!mWindow || !mWindow->hasProperty("HoverRenderEffect"))
        return;
    CEGUI::String effect;
    mWindow->getProperty(effect, "HoverRenderEffect");
    Plinth::PRendering::PEffectVariant* variant = nullptr;
    Plinth::PRendering::PMaterial* material = nullptr;
    // The variant and the buffer are dereferenced below, so all of them must be there; otherwise
    // the parameters are not enabled.
    if (!mWindow->setShaderEffect(effect.c_str(), variant, material) || !variant || !material ||
        !material->m_parameterBuffer)
        return;
    setEnabled(mGlowRadius, true);
    setEnabled(mGlowBoost, true);
    // Bound again at every hover, because the variant and the buffer come from the effect that was
    // just set.
    bindParameter(mGlowRadius, *variant, *material->m_parameterBuffer, "GlowRadius");
    bindParameter(mGlowBoost, *variant, *material->m_parameterBuffer, "GlowBoost");
}

void GlowingButton::onHoverEnded(const CEGUI::EventArgs*)
{
    if (mWindow)
        mWindow->clearShaderEffect();
    setEnabled(mGlowRadius, false);
    setEnabled(mGlowBoost, false);
}

} // namespace Vornak::dov
