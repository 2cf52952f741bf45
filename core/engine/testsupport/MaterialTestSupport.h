#pragma once
// Effect variants as the media tools make them: built on their effect, with definitions with names,
// type codes and data types laid out by the packing rule behind a parameter buffer's header.
#include <gtest/gtest.h>

#include <initializer_list>
#include <new>

#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PCaptureLayout.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

namespace Plinth::Testing {

struct ParameterRow {
    const char* m_name;
    uint8_t m_parameterType;
    uint8_t m_dataType;
    uint16_t m_arrayElementCount = 0;
};

// Fills the array and lays it out; answers the buffer size it needs, rounded up to 16.
inline uint16_t describeParameters(PArray<PRendering::PShaderParameterDefinition>& definitions,
                                   std::initializer_list<ParameterRow> rows)
{
    EXPECT_EQ(definitions.resize(uint32_t(rows.size())), PE_OK);
    uint32_t i = 0;
    for (const ParameterRow& row : rows) {
        PRendering::PShaderParameterDefinition& definition = definitions[i++];
        EXPECT_EQ(definition.m_name.set(row.m_name), PE_OK);
        definition.m_parameterType = row.m_parameterType;
        definition.m_dataType = row.m_dataType;
        definition.m_arrayElementCount = row.m_arrayElementCount;
    }
    uint32_t end = 0;
    EXPECT_EQ(PRendering::layoutShaderParameters(sizeof(PRendering::PParameterBuffer), definitions.getElements(),
                                                 definitions.getCount(), end, PClassLayoutInterface::getDefault()),
              PE_OK);
    return uint16_t((end + 15) & ~15u);
}

inline void describeVariant(PRendering::PEffectVariant& variant, std::initializer_list<ParameterRow> tweakable,
                            std::initializer_list<ParameterRow> untweakable = {})
{
    variant.m_tweakableParameterBufferSize = describeParameters(variant.m_tweakableShaderParameterDefinitions, tweakable);
    variant.m_untweakableParameterBufferSize =
        describeParameters(variant.m_untweakableShaderParameterDefinitions, untweakable);
}

// Variants have no default construction: each is built on its effect in a list of its own.
inline PRendering::PEffectVariant* makeVariants(PCluster& cluster, PRendering::PEffect& effect, uint32_t count)
{
    PInstanceList* list = cluster.allocateInstanceList(count, getClassDescriptorFor<PRendering::PEffectVariant>(), 0);
    auto* variants = static_cast<PRendering::PEffectVariant*>(list->m_firstObject);
    for (uint32_t i = 0; i < count; ++i)
        new (&variants[i]) PRendering::PEffectVariant(&effect);
    EXPECT_EQ(effect.m_effectVariants.resize(count), PE_OK);
    for (uint32_t i = 0; i < count; ++i)
        effect.m_effectVariants[i] = &variants[i];
    return variants;
}

// A new effect with one variant whose tweakable parameters are laid out.
inline PRendering::PEffectVariant* makeVariant(PCluster& cluster, std::initializer_list<ParameterRow> tweakable)
{
    PRendering::PEffectVariant* variant = makeVariants(cluster, *make<PRendering::PEffect>(cluster), 1);
    describeVariant(*variant, tweakable);
    return variant;
}

} // namespace Plinth::Testing
