/*
 * Draws ids from one counter, for new objects and copies alike.
 */
#include "base/Unique.h"

namespace Vornak {

namespace {
uint32_t sNextId = 1;
}

Unique::Unique() : mId(drawId()) {}

Unique::Unique(const Unique&) : mId(drawId()) {}

uint32_t Unique::drawId() { return sNextId++; }

} // namespace Vornak
