#include "game/characters/face/FaceEffects.h"

#include <string>

#include "engine/core/world/PWorldMatrix.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"

namespace Vornak::dov {

// The faces hold the manager's instances under the opaque name they know.
EffectInstance* FaceEffects::spawn(std::string_view asset, Plinth::PWorldMatrix& attachment)
{
    const std::string name(asset);
    Graphics::VfxInstance* instance = mManager.spawn(Graphics::VfxManager::findTemplate(name.c_str()), &attachment.m_matrix);
    return reinterpret_cast<EffectInstance*>(instance);
}

void FaceEffects::release(EffectInstance& effect)
{
    mManager.release(reinterpret_cast<Graphics::VfxInstance*>(&effect));
}

} // namespace Vornak::dov
