#pragma once
// Membership of a text in a reflected list of names, as the appearance data lists them.
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"

namespace Vornak::Game {

// True when an entry's text equals `name` byte for byte; false for an empty list.
bool hasName(const Plinth::PSharray<Plinth::PString>& names, const char* name);

} // namespace Vornak::Game
