/*
 * Tells a woman's body by a capital F opening its mesh name.
 */
#include "game/characters/parts/EditablePart.h"

namespace Vornak::dov {

bool isFemaleBodyEntry(const AppearanceAttribute& entry) { return attributeText(entry.mMeshName)[0] == 'F'; }

} // namespace Vornak::dov
