/*
 * Replaces an effect's working material with a fresh one that keeps the tweakable values of a
 * source material, and fills in the samplers that shaders share by name. Values move as one raw
 * block behind the buffer header, so the copy depends on both buffers having the same layout.
 */
#include "engine/postprocessing/PWorkingMaterial.h"

#include <algorithm>
#include <cstring>

#include "engine/core/world/PCluster.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;

namespace {

uint32_t definitionCount(const PParameterBuffer& buffer)
{
    return buffer.m_tweakableShaderParameterDefinitions.getCount();
}

} // namespace

PMaterial* rebuildWorkingMaterial(PCluster& cluster, PEffectVariant& variant, PMaterial* previous,
                                  const PMaterial* source)
{
    // The old material goes first, so it is gone even when null is returned and the caller must
    // drop its pointer. The source is read after this and so must be a different material.
    deleteWorkingMaterial(cluster, previous);
    PMaterial* made = createMaterial(variant, cluster);
    if (!made)
        return nullptr;
    const PParameterBuffer* values = source ? source->m_parameterBuffer : nullptr;
    PParameterBuffer& buffer = *made->m_parameterBuffer;
    if (values && definitionCount(*values) == definitionCount(buffer)) {
        // The values only: each header keeps its own variant and definitions.
        const uint32_t end = std::min(values->m_parameterBufferSize, buffer.m_parameterBufferSize);
        // Sizes count from the start of the header. With 48 and 64 bytes of values behind it, 48
        // are copied; a size within the header copies nothing and keeps the subtraction from
        // wrapping.
        if (end > sizeof(PParameterBuffer)) {
            std::memcpy(reinterpret_cast<unsigned char*>(&buffer) + sizeof(PParameterBuffer),
                        reinterpret_cast<const unsigned char*>(values) + sizeof(PParameterBuffer),
                        end - sizeof(PParameterBuffer));
        }
    }
    return made;
}

PResult writeSharedSamplers(PParameterBufferBase& buffer, const PEffectVariant& variant)
{
    struct Shared {
        const char* m_name;
        PSamplerState& m_sampler;
    };
    const Shared samplers[] = {{"PointClampSampler", getPointClampSampler()},
                               {"LinearClampSampler", getLinearClampSampler()}};
    // A variant without one of the names is no error. A refused write stops the loop, but a
    // sampler written before it stays.
    for (const Shared& shared : samplers) {
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(variant, shared.m_name);
        if (!definition)
            continue;
        if (const PResult written = writeSamplerParameter(buffer, *definition, shared.m_sampler); written != PE_OK)
            return written;
    }
    return PE_OK;
}

} // namespace Plinth::PPostProcessing
