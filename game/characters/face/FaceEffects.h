#pragma once
// The characters' faces play their tears, rage and sweat through the world's effect manager: an
// asset name is an effect template's name, and the effect follows the attachment's matrix. A
// released effect finishes on its own and returns to its pool; the face forgets it at once.
#include <string_view>

#include "game/characters/face/EffectTriple.h"

namespace Vornak::Graphics {
class VfxManager;
}

namespace Vornak::dov {

class FaceEffects final : public EffectManager {
public:
    explicit FaceEffects(Graphics::VfxManager& manager) : mManager(manager) {}

    // Null for a template name that nothing publishes and when its pool is spent.
    EffectInstance* spawn(std::string_view asset, Plinth::PWorldMatrix& attachment) override;
    void release(EffectInstance& effect) override;

private:
    Graphics::VfxManager& mManager;
};

} // namespace Vornak::dov
