/*
 * Ties a baseball figure to its entity's character component and physics controller, and turns its
 * animation events into sounds. loadResources looks both up, and getPosition then feeds the
 * positioned sounds and voices. Sounds go through a sink that is never null, because a silent one
 * stands in until another is set.
 */
#include "game/match/BaseballCharacter.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "game/CharacterComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/physics/CharacterController.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballCharacterClass,
                        Plinth::PCompiledClassDescriptor<BaseballCharacter, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorAbstract, 16>("BaseballCharacter"));

void BaseballCharacter::reflectRegister() {}

namespace {

// Shared by every character without a sink of its own, so onAnimationEvent can call through
// mSounds unchecked.
CharacterSoundSink sSilence;

} // namespace

BaseballCharacter::BaseballCharacter() : mSounds(&sSilence) {}

BaseballCharacter::~BaseballCharacter() = default;

void BaseballCharacter::loadResources()
{
    // Each step passes null on, so a missing owner, entity or component leaves both pointers null.
    const Game::SimulationComponent* owner = getOwner();
    const Plinth::PEntity* entity = owner ? owner->getEntity() : nullptr;
    mCharacter = entity ? Game::findComponent<Game::CharacterComponent>(*entity) : nullptr;
    mController = mCharacter ? mCharacter->getController() : nullptr;
}

void BaseballCharacter::initialise()
{
    mPath.setCapacity(kPathCapacity);
}

void BaseballCharacter::release()
{
    mAnimationEventConnection = Event::ConnectionHandle();
}

void BaseballCharacter::setAnimationParameter(int32_t visible, int32_t secondFlag)
{
    setVisible(visible != 0, secondFlag != 0);
}

// A request to hide that comes with the second flag is ignored; showing works with either flag
// value.
void BaseballCharacter::setVisible(bool visible, bool secondFlag)
{
    // The meshes are not drawn in this build; only the visibility is kept.
    if (!(secondFlag && !visible))
        mVisible = visible;
}

void BaseballCharacter::onAnimationEvent(uint32_t tag)
{
    // The low 16 bits carry the sound index and the masked bits choose how it is played; other
    // kinds are dropped.
    const uint32_t index = tag & 0xffffu;
    switch (tag & kAnimationEventKindMask) {
    case kPlainSound:
        mSounds->playSound(index);
        break;
    case kPositionedSound:
        mSounds->playSoundAt(index, getPosition());
        break;
    case kVoice:
        mSounds->playVoiceAt(index, getPosition(), "genderID", isMale() ? kMaleGenderId : kFemaleGenderId);
        break;
    default:
        break;
    }
}

BaseballCharacter::Vector3 BaseballCharacter::getPosition() const
{
    // The physics controller's foot position comes first, then the character component's own, then
    // the origin.
    if (mController)
        return mController->getFootPosition();
    return mCharacter ? mCharacter->getControllerPosition() : Vector3(0.0f, 0.0f, 0.0f);
}

void BaseballCharacter::setSoundSink(CharacterSoundSink* sink)
{
    mSounds = sink ? sink : &sSilence;
}

} // namespace Vornak::dov
