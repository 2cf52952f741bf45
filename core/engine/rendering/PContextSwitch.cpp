#include "engine/rendering/PContextSwitch.h"

#include "engine/core/vocabulary/PNamedSemanticPool.h"
#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth {

namespace PRendering {

namespace {

struct ContextSwitchEntry {
    const char* name;
    uint32_t bitWidth;
    uint8_t defaultValue;
};

// Indexed by PContextSwitchKind.
constexpr ContextSwitchEntry ContextSwitches[] = {
    {"NUM_LIGHTS", 3, 1},
    {"LOD_BLEND", 1, 1},
    {"INSTANCING_ENABLED", 1, 1},
    {"SHADER_LOD_LEVEL", 1, 1},
    {"ORTHO_CAMERA", 1, 1},
    {"INDICES_16BIT", 1, 1},
    {"SKINNING_ENABLED", 1, 1},
    {"LOW_RES_PARTICLES", 1, 0},
};

// Constant-initialised, so the static switches may add to it in any order.
uint32_t s_contextBitTotal = 0;

} // namespace

PContextSwitch::PContextSwitch(const char* name, uint32_t bitWidth, uint8_t defaultValue)
    : PNamedSemantic<PContextSwitch>(name, Unlisted{}), m_defaultValue(defaultValue)
{
    if (registerValue(*this) != PE_OK)
        return;
    s_contextBitTotal += bitWidth;
    m_bitWidth = bitWidth;
}

PContextSwitch::~PContextSwitch()
{
    if (m_bitWidth) {
        s_contextBitTotal -= m_bitWidth;
        m_bitWidth = 0;
    }
}

template <PContextSwitchKind Kind>
PContextSwitchOf<Kind>::PContextSwitchOf()
    : PContextSwitch(ContextSwitches[size_t(Kind)].name, ContextSwitches[size_t(Kind)].bitWidth,
                     ContextSwitches[size_t(Kind)].defaultValue)
{
}

namespace {

PStaticObjects<PContextSwitchLights, PContextSwitchLODBlend, PContextSwitchInstancing, PContextSwitchShaderLODLevel,
               PContextSwitchShaderOrthoCamera, PContextSwitchShader16BitIndices, PContextSwitchShaderSkinned,
               PContextSwitchLowResParticles>
    s_switches;

// Built on first use, after the static switches, so it is destroyed before them.
PNamedSemanticPool<PContextSwitch>& dynamicSwitches()
{
    static PNamedSemanticPool<PContextSwitch> pool("PContextSwitch");
    return pool;
}

} // namespace

PContextSwitch* PContextSwitch::findOrCreateByName(const char* name)
{
    return dynamicSwitches().findOrCreate(name);
}

void PContextSwitch::releaseDynamicSwitches() { dynamicSwitches().releaseAll(); }

uint32_t PContextSwitch::getDynamicSwitchCount() { return dynamicSwitches().getCount(); }

uint32_t PContextSwitch::getContextBitTotal() { return s_contextBitTotal; }

} // namespace PRendering

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PContextSwitch>()
{
    static PNamedSemanticDescriptorForDynamicType<PRendering::PContextSwitch> descriptor("PContextSwitch");
    return descriptor;
}

} // namespace Plinth
