#pragma once
// One compiled variant of an effect, chosen per material by its material switch settings. It holds
// the parameter definitions and block sizes its materials and instances need, and a scene render
// pass for each pass type it draws in, with a lookup by pass-type id built after loading.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"

namespace Plinth {
class PInstanceList;
}

namespace Plinth::PRendering {

class PEffect;

// A material switch setting: a name and its value.
class PMaterialSwitch : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMaterialSwitch);

    static void reflectRegister();

    PString m_name;
    PString m_value;
};

class PEffectVariant : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEffectVariant);

    explicit PEffectVariant(PEffect* effect) : m_effect(effect) {}

    // The scene render pass that draws the variant in a pass type: the lookup's entry at the type's
    // id when it is set, else the first pass of that type; null when the variant does not draw in it.
    const PSceneRenderPass* getSceneRenderPass(const PSceneRenderPassType* passType) const;

    // The fix-up of a loaded list of variants (count objects `stride` bytes apart): locks the
    // pass-type numbering, then points each variant's lookup at its n slots of the list's extra
    // block (n numbered pass types) and fills them from its passes, a later pass of one type
    // replacing an earlier one. With no numbered types every lookup becomes empty.
    // PE_INSUFFICIENT_INFORMATION, changing no variant, when types are numbered but there is no
    // extra block.
    static PResult buildSceneRenderPassLookup(uint32_t count, void* first, uint32_t stride, void* extraBlock);
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    static void reflectRegister();
    // Built only with an effect: the effect class's fallback object; null without one.
    static PEffectVariant* reflectConstruct(void* place);

    PEffect* m_effect;
    PArray<PMaterialSwitch> m_switches;
    PArray<PSceneRenderPass> m_sceneRenderPasses;
    // Indexed by pass-type id; always borrowed storage of the instance list's extra block.
    PArray<PSceneRenderPass*> m_sceneRenderPassLookup;
    uint16_t m_largestShaderPassCount = 0;
    PArray<PShaderParameterDefinition> m_tweakableShaderParameterDefinitions;
    PArray<PShaderParameterDefinition> m_untweakableShaderParameterDefinitions;
    // Byte size of a material's parameter buffer, header included.
    uint16_t m_tweakableParameterBufferSize = 0;
    // Byte size of the instance block, size word included.
    uint16_t m_untweakableParameterBufferSize = 0;
};

} // namespace Plinth::PRendering
