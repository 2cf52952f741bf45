#pragma once
// Context switches: named options of a render context ("NUM_LIGHTS", "SKINNING_ENABLED"...) that
// select a shader variant. Each listed switch takes its bit width out of one process-wide total
// of context bits; shaders may name further switches, made at run time from the family's pools.
#include <cstdint>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PRendering {

class PContextSwitch : public PNamedSemantic<PContextSwitch> {
public:
    // Listed, with `bitWidth` added to the context-bit total and stored, unless the name is null or
    // a listed switch has it; an unlisted switch keeps bit width 0.
    explicit PContextSwitch(const char* name, uint32_t bitWidth = 1, uint8_t defaultValue = 1);
    // A listed switch gives its bits back.
    ~PContextSwitch() override;

    // The listed switch of that name, or a new one (1 bit, default 1) made from the family's pools.
    // Null for a null name, a name of 64 bytes or more, or when memory runs out.
    static PContextSwitch* findOrCreateByName(const char* name);
    // Unlinks and frees every switch made at run time.
    static void releaseDynamicSwitches();
    static uint32_t getDynamicSwitchCount();
    static uint32_t getContextBitTotal();

    uint8_t getState() const { return m_state; }
    uint32_t getBitWidth() const { return m_bitWidth; }
    uint8_t getDefaultValue() const { return m_defaultValue; }

    uint8_t m_state = 0;
    uint32_t m_bitWidth = 0;
    uint8_t m_defaultValue;
};

// The engine's own switches, in construction order.
enum class PContextSwitchKind : uint8_t {
    Lights,
    LODBlend,
    Instancing,
    ShaderLODLevel,
    ShaderOrthoCamera,
    Shader16BitIndices,
    ShaderSkinned,
    LowResParticles,
};

// One class per engine switch; name, width and default come from the switch table.
template <PContextSwitchKind Kind>
class PContextSwitchOf final : public PContextSwitch {
public:
    PContextSwitchOf();
};

using PContextSwitchLights = PContextSwitchOf<PContextSwitchKind::Lights>;
using PContextSwitchLODBlend = PContextSwitchOf<PContextSwitchKind::LODBlend>;
using PContextSwitchInstancing = PContextSwitchOf<PContextSwitchKind::Instancing>;
using PContextSwitchShaderLODLevel = PContextSwitchOf<PContextSwitchKind::ShaderLODLevel>;
using PContextSwitchShaderOrthoCamera = PContextSwitchOf<PContextSwitchKind::ShaderOrthoCamera>;
using PContextSwitchShader16BitIndices = PContextSwitchOf<PContextSwitchKind::Shader16BitIndices>;
using PContextSwitchShaderSkinned = PContextSwitchOf<PContextSwitchKind::ShaderSkinned>;
using PContextSwitchLowResParticles = PContextSwitchOf<PContextSwitchKind::LowResParticles>;

} // namespace PRendering

// "PContextSwitch"; finding a name no switch has makes one.
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PContextSwitch>();

} // namespace Plinth
