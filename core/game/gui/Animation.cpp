/*
 * Drives one CEGUI animation instance for a window. The methods check the instance first, so
 * without one the commands do nothing and the queries answer 0, false or an empty name. Duration
 * is only a view of speed: setDuration turns seconds into a factor for setSpeed. A single pose can
 * be shown without playback through applyAt, which clamps the position by way of setPosition.
 */
#include "game/gui/Animation.h"

#include <CEGUI/Affector.h>
#include <CEGUI/Animation.h>
#include <CEGUI/AnimationInstance.h>
#include <CEGUI/AnimationManager.h>
#include <CEGUI/Exceptions.h>

#include "engine/core/diagnostics/PError.h"
#include "game/gui/Window.h"

namespace Vornak::Gui {

Animation::~Animation()
{
    // The manager can already be gone at shutdown; the pointer is then just dropped.
    if (mInstance) {
        if (CEGUI::AnimationManager* manager = CEGUI::AnimationManager::getSingletonPtr())
            manager->destroyAnimationInstance(mInstance);
    }
    mInstance = nullptr;
    mOwnerWindow = nullptr;
}

void Animation::start()
{
    // With false the next time step is not skipped, so playback advances from it at once.
    if (mInstance)
        mInstance->start(false);
}

void Animation::startFromBase(bool restoreBase)
{
    // Must come before the start, which saves the window's current values as the base for relative
    // affectors.
    if (restoreBase && mOwnerWindow)
        mOwnerWindow->restoreBaseSpatialData();
    start();
}

void Animation::stop()
{
    if (mInstance)
        mInstance->stop();
}

bool Animation::isRunning() const
{
    return mInstance && mInstance->isRunning();
}

void Animation::pause()
{
    if (mInstance)
        mInstance->pause();
}

void Animation::unpause()
{
    // With true the next time step is skipped, so a long frame causes no jump on resuming.
    if (mInstance)
        mInstance->unpause(true);
}

void Animation::togglePause()
{
    if (mInstance)
        mInstance->togglePause(true);
}

void Animation::setRunning(bool run)
{
    if (run)
        start();
    else
        stop();
}

Animation& Animation::setDuration(float seconds)
{
    const float length = getDefinitionDuration();
    // A zero or negative time, or a NaN, gives no speed CEGUI takes.
    if (!(seconds > 0.0f) || !(length > 0.0f)) {
        Plinth::PError::report(3, "Animation %s: a duration of %g s gives no playback speed\n", name(), seconds);
        return *this;
    }
    // A 2 s definition asked to last 0.5 s plays at speed 4. The definition itself, which other
    // instances may share, stays unchanged.
    setSpeed(length / seconds);
    return *this;
}

const char* Animation::name() const
{
    // The pointer belongs to the definition's string; copy the text to keep it longer.
    return mInstance ? mInstance->getDefinition()->getName().c_str() : "";
}

void Animation::setPosition(float position)
{
    if (!mInstance)
        return;
    const float length = getDefinitionDuration();
    // Written as a negation so that NaN also becomes 0.
    if (!(position > 0.0f))
        position = 0.0f;
    if (position > length)
        position = length;
    mInstance->setPosition(position);
}

float Animation::getPosition() const
{
    return mInstance ? mInstance->getPosition() : 0.0f;
}

void Animation::setSpeed(float speed)
{
    if (!mInstance)
        return;
    if (!(speed > 0.0f)) {
        Plinth::PError::report(3, "Animation %s: playback speed %g refused, it must be above 0\n", name(), speed);
        return;
    }
    mInstance->setSpeed(speed);
}

float Animation::getSpeed() const
{
    return mInstance ? mInstance->getSpeed() : 0.0f;
}

float Animation::getDefinitionDuration() const
{
    return mInstance ? mInstance->getDefinition()->getDuration() : 0.0f;
}

bool Animation::isLooping() const
{
    // Looping and bouncing both count.
    return mInstance && mInstance->getDefinition()->getReplayMode() != CEGUI::Animation::RM_Once;
}

void Animation::applyAt(float position)
{
    if (!mInstance || !mInstance->getTarget())
        return;
    // Affectors read the instance's position when applied, so it is set first.
    setPosition(position);
    const CEGUI::Animation& definition = *mInstance->getDefinition();
    // Relative affectors need the values saved at a start; without one, only what does not
    // depend on them is set.
    try {
        for (size_t i = 0; i < definition.getNumAffectors(); ++i) {
            CEGUI::Affector* affector = definition.getAffectorAtIdx(i);
            if (affector->getApplicationMethod() == CEGUI::Affector::AM_Absolute)
                affector->apply(mInstance);
        }
    } catch (const CEGUI::Exception&) {
        // Logged by CEGUI; the window keeps what was applied so far.
    }
}

} // namespace Vornak::Gui
