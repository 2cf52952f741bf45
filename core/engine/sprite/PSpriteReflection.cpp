// The sprite module's classes: the module has no utility object, so the engine's start registers
// them from this table.
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/sprite/PSpriteAnimationInfo.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/sprite/PSpriteAttributes.h"
#include "engine/sprite/PSpriteCollection.h"
#include "engine/sprite/PTextureAtlasInfo.h"

namespace Plinth::PSprite {

namespace {

constexpr PClassRegistration Registrations[] = {
    registration<PSpriteAnimationInfo>,
    registration<PSpriteAttributes>,
    registration<PSpriteCollection>,
    registration<PSubTextureInfo>,
    registration<PTextureAtlasInfo>,
    registration<PSpriteAnimationInfoInstance>,
};

PStaticClassTable s_classes(Registrations);

} // namespace

} // namespace Plinth::PSprite
