/*
 * Keeps the screen's single state current, setting it in the constructor and once more after the
 * base's initialise() has run.
 */
#include "game/screens/debug/FakeGame.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sFakeGameClass,
                        Plinth::PCompiledClassDescriptor<FakeGame, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("FakeGame"));

FakeGame::FakeGame() { mCurrentState = &mState; }

void FakeGame::initialise()
{
    StateMachineMenu::initialise();
    mCurrentState = &mState;
}

} // namespace Vornak::dov
