/*
 * Turns two window states into one CEGUI animation definition, with one affector for the area and
 * one for the image colours, and has the start's window make its instance. Both ends go in as
 * property text, the form CEGUI key frames take.
 */
#include "game/menus/widgets/WindowMorph.h"

#include <CEGUI/Affector.h>
#include <CEGUI/Animation.h>
#include <CEGUI/AnimationManager.h>
#include <CEGUI/KeyFrame.h>
#include <CEGUI/PropertyHelper.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

namespace {

// Used both as the animation's length and as the time of the last key frame, so the end state is
// reached just as the animation ends.
constexpr float kMorphDuration_s = 1.0f;

void addMorphAffector(CEGUI::Animation& animation, const char* property, const char* interpolator,
                      const CEGUI::String& from, const CEGUI::String& to)
{
    CEGUI::Affector* affector = animation.createAffector(property, interpolator);
    affector->createKeyFrame(0.0f, from, CEGUI::KeyFrame::P_Linear);
    // CEGUI applies a frame's progression on the way into that frame, so the slowing belongs to
    // the last one.
    affector->createKeyFrame(kMorphDuration_s, to, CEGUI::KeyFrame::P_QuadraticDecelerating);
}

} // namespace

Plinth::PResult createWindowMorphAnimation(const WindowMorphState& from, const WindowMorphState& to,
                                           Gui::Animation*& out)
{
    out = nullptr;
    if (!from.mWindow || !from.mWindow->getWindow()) {
        Plinth::PError::report(Plinth::PChannel::Error, "GUI: a window morph has no window to move\n");
        return Plinth::PE_NULL_POINTER;
    }
    // CEGUI names an animation created without a name.
    CEGUI::Animation& animation = *CEGUI::AnimationManager::getSingleton().createAnimation();
    animation.setDuration(kMorphDuration_s);
    animation.setReplayMode(CEGUI::Animation::RM_Once);
    addMorphAffector(animation, "Area", "URect", CEGUI::PropertyHelper<CEGUI::URect>::toString(from.mArea),
                     CEGUI::PropertyHelper<CEGUI::URect>::toString(to.mArea));
    addMorphAffector(animation, "ImageColours", "ColourRect", from.mColours, to.mColours);
    // The window is given the definition by name, so the generated name is read back here.
    out = from.mWindow->getAnimation(animation.getName().c_str());
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
