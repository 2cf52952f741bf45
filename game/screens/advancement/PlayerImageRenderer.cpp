#include "game/screens/advancement/PlayerImageRenderer.h"

namespace Vornak::dov {

MugShotHandle PlayerImageRenderer::acquire(const CustomizeTeamInfo&) { return {}; }
void PlayerImageRenderer::release(MugShotHandle& handle) { handle = {}; }

} // namespace Vornak::dov
