/*
 * Plays a fade to black and back, and does the actual change at its midpoint, where the black
 * window hides it. A caller picks one of two contexts held in the object, either a swap of screen
 * entities or a level request, and the fade then drives it through two one-shot timers: perform at
 * half the length, finish at the end. The current context is only a pointer to one of those
 * members, so a request made before a running fade ends replaces what that fade would perform.
 */
#include "game/menus/framework/BlackScreenTransition.h"

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

// The level context owns its paths, and the current context points into the object: made by the
// constructor only.
PLINTH_CLASS_DESCRIPTOR(sBlackScreenTransitionClass,
                        Plinth::PCompiledClassDescriptor<BlackScreenTransition, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "BlackScreenTransition"));

Plinth::PResult BlackScreenTransition::EntityTransitionContext::perform()
{
    // PE_OK stands when both sides are null. With both set, the activation's result replaces the
    // deactivation's, and a failed deactivation does not stop the incoming screen.
    Plinth::PResult result = Plinth::PE_OK;
    if (mFrom) {
        result = mFrom->deactivate();
        // Forgotten at once, so performing again would not switch the outgoing entity off twice.
        mFrom = nullptr;
    }
    if (mTo)
        result = mTo->activate();
    return result;
}

void BlackScreenTransition::EntityTransitionContext::finish() { mTo = nullptr; }

Plinth::PResult BlackScreenTransition::LevelTransitionContext::perform()
{
    Application::Application* application = Application::getApplication();
    if (!application)
        return Plinth::PE_NOT_INITIALISED;
    // Only a request: a result of PE_OK says that the world was asked, not that the level is
    // loaded.
    application->getGameWorld().requestLevel(mLevelPath.getText(), mLoadingScreenPath.getText());
    return Plinth::PE_OK;
}

void BlackScreenTransition::LevelTransitionContext::set(const char* levelPath, const char* loadingScreenPath)
{
    mLevelPath.set(levelPath);
    mLoadingScreenPath.set(loadingScreenPath);
}

void BlackScreenTransition::initialise()
{
    if (Game::ActivateableComponent* own = componentOf<Game::ActivateableComponent>(*this))
        own->deactivate();
}

void BlackScreenTransition::fadeThroughBlack(float duration_s)
{
    // The entity has been off since initialise, so it comes on before its layout and animation are
    // used.
    if (Game::ActivateableComponent* own = componentOf<Game::ActivateableComponent>(*this))
        own->activate();
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName)) {
        layout->setAlwaysOnTop(true);
        if (Gui::Window* black = layout->findWindow(kWindowName)) {
            black->show();
            if (Gui::Animation* fade = black->getAnimation(kFadeAnimation)) {
                fade->setDuration(duration_s);
                fade->start();
            }
        }
    }
    if (Game::SimulationComponent* owner = getOwner()) {
        // Both timers count from now: a fade of 1 s performs at 0.5 s and finishes at 1 s. They
        // run even when the layout or the animation is missing, so the change still happens
        // without the visible fade.
        owner->connectOnce(duration_s * 0.5f, &BlackScreenTransition::onFadeMidpoint, this, false);
        owner->connectOnce(duration_s, &BlackScreenTransition::onFadeEnd, this, false);
    }
}

void BlackScreenTransition::fadeBetween(Game::ActivateableComponent* from, Game::ActivateableComponent* to,
                                        float duration_s)
{
    // The context is filled before the fade starts, since the timers read it through
    // mCurrentContext.
    mEntityContext.mFrom = from;
    mEntityContext.mTo = to;
    mCurrentContext = &mEntityContext;
    fadeThroughBlack(duration_s);
}

void BlackScreenTransition::fadeToLevel(const char* levelPath, const char* loadingScreenPath, float duration_s)
{
    mLevelContext.set(levelPath, loadingScreenPath);
    mCurrentContext = &mLevelContext;
    fadeThroughBlack(duration_s);
}

void BlackScreenTransition::onFadeMidpoint(float)
{
    if (mCurrentContext)
        mCurrentContext->perform();
}

void BlackScreenTransition::onFadeEnd(float)
{
    if (mCurrentContext)
        mCurrentContext->finish();
    // With no context left, a later fadeThroughBlack without a new one fades and changes nothing.
    mCurrentContext = nullptr;
}

BlackScreenTransition* findBlackScreenTransition()
{
    return Application::findLogicByEntityName<BlackScreenTransition>(BlackScreenTransition::kEntityName);
}

bool fadeToScreen(const Plinth::PEntity* from, const Plinth::PEntity* to, float duration_s)
{
    BlackScreenTransition* transition = findBlackScreenTransition();
    if (!transition)
        return false;
    // A null entity becomes a null component, and perform skips that side.
    transition->fadeBetween(from ? Game::findComponent<Game::ActivateableComponent>(*from) : nullptr,
                            to ? Game::findComponent<Game::ActivateableComponent>(*to) : nullptr, duration_s);
    return true;
}

} // namespace Vornak::dov
