/*
 * Builds one animation with two tracks, area and image colours, each running from a start key to
 * an end key, and hands back the from-window's instance of it. The values travel as CEGUI property
 * strings.
 */
#include "game/menus/WindowMorph.h"

#include <CEGUI/Affector.h>
#include <CEGUI/Animation.h>
#include <CEGUI/AnimationManager.h>
#include <CEGUI/KeyFrame.h>
#include <CEGUI/PropertyHelper.h>

#include "game/gui/Window.h"

namespace Vornak::dov {

namespace {

constexpr float kMorphSeconds = 1.0f;

void addTrack(CEGUI::Animation& animation, const char* property, const char* interpolator, const CEGUI::String& from,
              const CEGUI::String& to)
{
    CEGUI::Affector* affector = animation.createAffector(property, interpolator);
    affector->createKeyFrame(0.0f, from, CEGUI::KeyFrame::P_Linear);
    // CEGUI shapes a stretch by the progression of the key it runs towards, so this one gives the
    // easing and the first key's has no effect.
    affector->createKeyFrame(kMorphSeconds, to, CEGUI::KeyFrame::P_QuadraticDecelerating);
}

} // namespace

Plinth::PResult createWindowMorphAnimation(const WindowMorphState& from, const WindowMorphState& to,
                                           Gui::Animation*& out)
{
    using Area = CEGUI::PropertyHelper<CEGUI::URect>;
    CEGUI::Animation* animation = CEGUI::AnimationManager::getSingleton().createAnimation();
    animation->setDuration(kMorphSeconds);
    animation->setReplayMode(CEGUI::Animation::RM_Once);
    addTrack(*animation, "Area", "URect", Area::toString(from.mArea), Area::toString(to.mArea));
    addTrack(*animation, "ImageColours", "ColourRect", from.mColours, to.mColours);
    // Only the from-window is asked; the target's mWindow is not read.
    out = from.mWindow ? from.mWindow->getAnimation(animation->getName().c_str()) : nullptr;
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
