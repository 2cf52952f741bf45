#pragma once
// The shaders that draw an effect variant in one kind of render pass: one per context variant of
// the effect, with the entry points of their programs and the table of which programs each context
// variant shares.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"

namespace Plinth::PRendering {

// The entry point and profile of each stage program of a pass.
class PShaderPassInfo : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassInfo);

    static void reflectRegister();

    PString m_vertexEntryPoint;
    PString m_fragmentEntryPoint;
    PString m_geometryEntryPoint;
    PString m_computeEntryPoint;
    uint32_t m_vertexProfile = 0;
    uint32_t m_fragmentProfile = 0;
    uint32_t m_geometryProfile = 0;
    uint32_t m_computeProfile = 0;
};

// For one context variant, the index of the program of each stage.
class PContextVariantFoldingTable : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PContextVariantFoldingTable);

    static void reflectRegister();

    uint32_t m_contextVariantIndex = 0;
    uint32_t m_contextVariantVpIndex = 0;
    uint32_t m_contextVariantFpIndex = 0;
    uint32_t m_contextVariantGsIndex = 0;
    uint32_t m_contextVariantCsIndex = 0;
};

class PSceneRenderPass : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSceneRenderPass);

    // Draws in the pass type named "NULL".
    PSceneRenderPass();
    explicit PSceneRenderPass(const PSceneRenderPassType* passType) : m_passType(passType) {}

    // The shader of a context variant; null for an index outside the shaders.
    const PShader* getShader(int32_t contextVariantIndex) const;

    static void reflectRegister();

    const PSceneRenderPassType* m_passType;
    // Indexed by the effect's context variant index.
    PArray<PShader> m_shaders;
    PArray<PShaderPassInfo> m_entryPoints;
    PArray<PContextVariantFoldingTable> m_variantsFoldingTable;
    PArray<PString> m_platforms;
    // Whether m_platforms lists the platforms the pass is for, or those it is not for.
    bool m_platformsAreInclude = false;
};

} // namespace Plinth::PRendering
