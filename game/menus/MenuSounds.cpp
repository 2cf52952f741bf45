#include "game/menus/MenuSounds.h"

#include "application/ApplicationAccess.h"
#include "game/world/WorldServices.h"

namespace Vornak::dov {

namespace {

Game::WorldAudio* sTarget = nullptr;

} // namespace

void playMenuSound(int32_t index)
{
    if (sTarget)
        sTarget->playSoundEvent(index);
    else
        Application::playSoundEvent(index);
}

void setMenuSoundTarget(Game::WorldAudio* target) { sTarget = target; }

} // namespace Vornak::dov
