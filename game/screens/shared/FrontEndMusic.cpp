/*
 * Passes a track and its fade time to the match's music record, if there is one.
 */
#include "game/screens/shared/FrontEndMusic.h"

#include "game/match/setup/MatchHost.h"
#include "game/presentation/MusicFade.h"

namespace Vornak::dov {

void requestFrontEndMusic(int32_t track, float fade_s)
{
    if (MusicFade* music = getMatchMusic())
        music->request(track, fade_s);
}

} // namespace Vornak::dov
