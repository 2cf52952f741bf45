/*
 * Keeps the setting in one plain, unsynchronised flag that both functions share.
 */
#include "engine/scene/PWorldUpAxis.h"

namespace Plinth {

namespace {

bool s_worldZUp = false;

} // namespace

bool isWorldZUp() { return s_worldZUp; }
void setWorldZUp(bool zUp) { s_worldZUp = zUp; }

} // namespace Plinth
