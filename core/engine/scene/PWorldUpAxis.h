#pragma once
// The world's up axis, one process-wide setting: Y up by default; the application switches to Z
// up during start-up. Turning cameras and orienting the listener depend on it.
namespace Plinth {

bool isWorldZUp();
void setWorldZUp(bool zUp);

} // namespace Plinth
