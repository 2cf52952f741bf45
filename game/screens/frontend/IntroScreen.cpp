/*
 * Runs a one-state screen whose prompt, idle timer and input bindings all meet in a single armed
 * flag. Entering hides the prompt; once the state's connections resume, resume() shows it, starts
 * the timer and arms the screen. Whichever of an input action or the timeout comes first then
 * disarms it through proceed() and leaves. Apart from this, a per-tick callback feeds the portrait
 * trigger until that reports it is done, then disconnects itself.
 */
#include "game/screens/frontend/IntroScreen.h"

#include "base/ClusterLoadingThread.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/screens/shared/FrontEndMoves.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sIntroScreenClass,
                        Plinth::PCompiledClassDescriptor<IntroScreen, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("IntroScreen"));

namespace {

constexpr const char* kProceedActions[] = {"NAVPROC", "QZ_GUI_INPUT_ACTION_MB_LEFT"};

bool isActive(const IntroScreen& screen)
{
    const Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(screen);
    return activateable && activateable->isActive();
}

} // namespace

Plinth::PResult IntroScreen::IntroScreenState::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = State::enter(menu, time_s))
        return result;
    static_cast<IntroScreen&>(menu).hidePrompt();
    // Set after the base call, which gets the same reference, so this value is the one the caller
    // reads.
    time_s = kEnterTime_s;
    return Plinth::PE_OK;
}

Plinth::PResult IntroScreen::IntroScreenState::exit(StateMachineMenu& menu, float& time_s)
{
    auto& screen = static_cast<IntroScreen&>(menu);
    if (screen.mPromptPulse)
        screen.mPromptPulse->stop();
    return State::exit(menu, time_s);
}

Plinth::PResult IntroScreen::IntroScreenState::resumeConnections(StateMachineMenu& menu)
{
    const Plinth::PResult result = State::resumeConnections(menu);
    // Runs whatever the base returned; the result is only passed on to the caller.
    menu.resume();
    return result;
}

IntroScreen::IntroScreen() { mCurrentState = &mIntroState; }

void IntroScreen::initialise()
{
    StateMachineMenu::initialise();
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName)) {
        mPrompt = layout->findWindow(kPromptWindow);
        mPromptPulse = mPrompt ? mPrompt->getAnimation(kPromptAnimation) : nullptr;
        if (mPromptPulse)
            mPromptPulse->setDuration(kPromptPulse_s);
    }
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    // A missing input component or a failed connect leaves just that action unbound, and the idle
    // timeout still moves the screen on.
    for (const char* action : kProceedActions) {
        Event::ConnectionHandle binding;
        if (input && Game::InputBinding::connect(*input, binding, action, Input::kInputPressed, nullptr,
                                                 &IntroScreen::onProceedAction, this) == Plinth::PE_OK)
            mIntroState.mStateConnections.add(binding);
    }
    if (Game::SimulationComponent* owner = getOwner(); owner && !arePortraitsSetUp())
        owner->connectEveryTick(&IntroScreen::onPortraitSetUpFrame, this);
}

void IntroScreen::onPortraitSetUpFrame(float)
{
    if (!mPortraitSetUp.onFrame(ClusterLoadingThread::instance().hasPendingLoads()))
        return;
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&IntroScreen::onPortraitSetUpFrame, this);
}

void IntroScreen::pause()
{
    StateMachineMenu::pause();
    hidePrompt();
}

void IntroScreen::resume()
{
    // Without this check, resuming the game would arm the screen and start its timer while another
    // one is in front.
    if (!isActive(*this))
        return;
    if (mPrompt)
        mPrompt->show();
    if (mPromptPulse)
        mPromptPulse->start();
    if (Game::SimulationComponent* owner = getOwner()) {
        // Dropping the pending timeout first makes the wait start over: a resume 10 s in leaves a
        // full 15 s, not the remaining 5.
        owner->disconnectTick(&IntroScreen::onIdleTimeout, this);
        owner->connectOnce(kIdleTimeout_s, &IntroScreen::onIdleTimeout, this, false);
    }
    mArmed = true;
}

void IntroScreen::hidePrompt()
{
    if (mPrompt)
        mPrompt->hide();
}

void IntroScreen::proceed()
{
    if (!mArmed)
        return;
    // Cleared before the fade and the move, so a press or timeout arriving meanwhile stops at the
    // check above.
    mArmed = false;
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&IntroScreen::onIdleTimeout, this);
    if (BlackScreenTransition* fade = findBlackScreenTransition())
        fade->fadeBetween(componentOf<Game::ActivateableComponent>(*this), nullptr, kFadeThroughBlack_s);
    openTitleMenu(this);
}

void IntroScreen::onProceedAction(const Input::DeviceEvent*) { proceed(); }

void IntroScreen::onIdleTimeout(float) { proceed(); }

} // namespace Vornak::dov
