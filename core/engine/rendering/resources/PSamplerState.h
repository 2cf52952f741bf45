#pragma once
// How a texture is sampled: filters, wrap modes, mip bias and range, anisotropy, border colour and
// comparison. The values take their meaning from Direct3D 11: the Windows half translates them
// when it creates the sampler object; from then on (kCreated) every setter is refused until the
// object is released.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"

struct ID3D11SamplerState;

namespace Plinth::PRendering {

class PSamplerStateBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSamplerStateBase);

    // m_flags bits.
    static constexpr uint32_t kCompare = 0x40;
    static constexpr uint32_t kCreated = 0x80;

    // Each setter answers PE_ALREADY_SET, changing nothing, once the sampler object exists.
    // Filters and wraps keep the low 8 bits of the value.
    PResult setMinFilter(uint32_t filter);
    // PE_INVALID_ARGUMENT unless 0 (point) or 1 (linear).
    PResult setMagFilter(uint32_t filter);
    PResult setWrapS(uint32_t wrap);
    PResult setWrapT(uint32_t wrap);
    PResult setWrapR(uint32_t wrap);
    PResult setLodBias(float bias);
    PResult setMaxAnisotropy(float anisotropy);
    // Red, green, blue and alpha bytes from the lowest address up.
    PResult setBorderColor(uint32_t colour);
    PResult setBaseLevel(uint32_t level);
    PResult setMaxLevel(uint32_t level);
    PResult setEnableCompare(bool enable);

    bool isCreated() const { return (m_flags & kCreated) != 0; }

    static void reflectRegister();

    uint8_t m_minFilter = 5;
    uint8_t m_magFilter = 1;
    uint8_t m_wrapS = 1;
    uint8_t m_wrapT = 1;
    uint8_t m_wrapR = 1;
    float m_lodBias = 0.0f;
    float m_maxAnisotropy = 1.0f;
    uint32_t m_borderColor = 0;
    uint32_t m_baseLevel = 0;
    uint32_t m_maxLevel = 1024;
    uint32_t m_flags = 0;

private:
    template <class T>
    PResult set(T& member, T value);
};

// D3D11_SAMPLER_DESC field for field.
struct PSamplerDescD3D11 {
    uint32_t Filter;
    uint32_t AddressU;
    uint32_t AddressV;
    uint32_t AddressW;
    float MipLODBias;
    uint32_t MaxAnisotropy;
    uint32_t ComparisonFunc;
    float BorderColor[4];
    float MinLOD;
    float MaxLOD;
};

// The Direct3D 11 layer: one device sampler made from the settings on first use. Destroying the
// state releases it.
class PSamplerStateD3D11 : public PSamplerStateBase {
public:
    PLINTH_REFLECTED_CLASS(PSamplerStateD3D11);

    PSamplerStateD3D11() = default;
    ~PSamplerStateD3D11();

    // What the device sampler is made from, with the context's anisotropy limit.
    PSamplerDescD3D11 describe(uint32_t maxAnisotropy) const;
    // Makes the device sampler when there is none and a device exists (without a device: PE_OK,
    // nothing made). PE_RESOURCE_UNAVAILABLE when the device refuses the description,
    // PE_UNKNOWN_ERROR when naming the object fails (it stays, the state unlocked).
    PResult createPlatformData();
    // Releases the device sampler and unlocks the setters; PE_OK.
    PResult releasePlatformData();

    ID3D11SamplerState* m_samplerState = nullptr;
};

class PSamplerState : public PSamplerStateD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PSamplerState);
};

} // namespace Plinth::PRendering
