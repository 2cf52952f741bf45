/*
 * Hands every caller the same set, held in a function-local static.
 */
#include "engine/rendering/PDefaultTextureSet.h"

namespace Plinth::PRendering {

PDefaultTextureSet& getDefaultTextureSet()
{
    static PDefaultTextureSet set;
    return set;
}

} // namespace Plinth::PRendering
