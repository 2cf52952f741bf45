#pragma once
// What one team of a match wears in common, built once at the first request of any part of it: its
// colours (home or away rows of the team colour map), the name decal, helmet, hat, catcher masks
// and catcher gear materials, and the two samplers the decal and the shadow map are read with. The
// team object of the match holds one; every player's body materials read its colours.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth {
class PCluster;
}
namespace Plinth::PRendering {
class PMaterial;
}

namespace Vornak::dov {

inline constexpr const char* kTeamColorsMap = "harvo/media/maps/indexed_material_sets.ags#CM_TeamColors";

class TeamUniformLook {
public:
    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    // The 1-based team number of the team's record, its side, and the cluster its materials are
    // made in.
    TeamUniformLook(uint32_t teamNumber, bool isHome, Plinth::PCluster& materials);

    // Runs once: both samplers, the colours, then the six materials from their effects. The first
    // failure ends it: a sampler's creation result, or PE_NOT_FOUND for a material whose effect is
    // not published.
    Plinth::PResult loadUniformLook();
    // Column team number - 1 of the team colour map: rows 0 to 2 at home, 3 to 5 away. Without the
    // map the colours stay as they were.
    void loadTeamColors();

    // Each builds the look first when it is not built yet; null when its material was not made.
    Plinth::PRendering::PMaterial* decalMaterial() { return built(&TeamUniformLook::mDecalMaterial); }
    Plinth::PRendering::PMaterial* helmetMaterial() { return built(&TeamUniformLook::mHelmetMaterial); }
    Plinth::PRendering::PMaterial* hatMaterial() { return built(&TeamUniformLook::mHatMaterial); }
    Plinth::PRendering::PMaterial* catcherMaskMaterial() { return built(&TeamUniformLook::mCatcherMaskMaterial); }
    Plinth::PRendering::PMaterial* catcherMaskTeamMaterial()
    {
        return built(&TeamUniformLook::mCatcherMaskTeamMaterial);
    }
    Plinth::PRendering::PMaterial* catcherGearMaterial() { return built(&TeamUniformLook::mCatcherGearMaterial); }
    const Vector3& teamColor1() { return built(&TeamUniformLook::mTeamColor1); }
    const Vector3& teamColor2() { return built(&TeamUniformLook::mTeamColor2); }
    const Vector3& homeAwayColor() { return built(&TeamUniformLook::mHomeAwayColor); }

    bool isLoaded() const { return mUniformLoaded; }
    uint32_t getTeamNumber() const { return mTeamNumber; }
    const Plinth::PRendering::PSamplerState& getDecalSampler() const { return mDecalSampler; }
    const Plinth::PRendering::PSamplerState& getShadowSampler() const { return mShadowSampler; }

private:
    void loadOnce();
    template <class T>
    T& built(T TeamUniformLook::*member)
    {
        loadOnce();
        return this->*member;
    }
    Plinth::PRendering::PMaterial* makeMaterial(const char* effect, const Vectormath::Scalar::Aos::Vector4& colour);

    uint32_t mTeamNumber;
    bool mIsHome;
    Plinth::PCluster& mMaterials;
    bool mUniformLoaded = false;
    Plinth::PRendering::PSamplerState mDecalSampler;
    Plinth::PRendering::PSamplerState mShadowSampler;
    Plinth::PRendering::PMaterial* mDecalMaterial = nullptr;
    Plinth::PRendering::PMaterial* mHelmetMaterial = nullptr;
    Plinth::PRendering::PMaterial* mHatMaterial = nullptr;
    Plinth::PRendering::PMaterial* mCatcherMaskMaterial = nullptr;
    Plinth::PRendering::PMaterial* mCatcherMaskTeamMaterial = nullptr;
    Plinth::PRendering::PMaterial* mCatcherGearMaterial = nullptr;
    Vector3 mTeamColor1{0.0f, 0.0f, 0.0f};
    Vector3 mTeamColor2{0.0f, 0.0f, 0.0f};
    Vector3 mHomeAwayColor{0.0f, 0.0f, 0.0f};
};

} // namespace Vornak::dov
