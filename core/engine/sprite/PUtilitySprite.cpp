// The sprite module's start: it registers the module's classes, and has nothing to release.
#include "engine/core/PUtility.h"
#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/sprite/PSpriteAnimationInfo.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/sprite/PSpriteAttributes.h"
#include "engine/sprite/PSpriteCollection.h"
#include "engine/sprite/PTextureAtlasInfo.h"

namespace Plinth::PSprite {

namespace {

// Built at compile time, so the table is complete before any constructor runs and initialize can
// read it at whatever point of the start it is called.
constexpr PClassRegistration Registrations[] = {
    registration<PSpriteAnimationInfo>,
    registration<PSpriteAttributes>,
    registration<PSpriteCollection>,
    registration<PSubTextureInfo>,
    registration<PTextureAtlasInfo>,
    registration<PSpriteAnimationInfoInstance>,
};

class PUtilitySprite final : public PUtility {
public:
    PUtilitySprite() : PUtility("Sprite", kEnginePriority) {}

    PResult initialize() override
    {
        registerClasses(Registrations);
        return PE_OK;
    }
};

// The priority comes from the module's enum value, so this object's construction is ordered
// against other static objects by module and not by the order in which the linker meets the files.
PUtilitySprite s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Sprite))]];

} // namespace

} // namespace Plinth::PSprite
