/*
 * Builds an effect from HLSL text in two rounds over the passes. compilePass first compiles and
 * reflects the programs of a pass under every context key and gathers the parameters they declare;
 * assemblePass then creates the program objects in the cluster and ties them to the variant's
 * shaders. The rounds stay apart because the variant's own blocks are written between them, from
 * the parameters of all passes together. Keys, compiled programs and shaders share one index, so
 * their order must match throughout. A failure stops the work at once and can leave the variant
 * partly filled.
 */
#include "engine/d3d11/testsupport/CompiledEffects.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/d3d11/PEffectAssembly.h"
#include "engine/d3d11/PShaderCompiler.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/testsupport/MaterialTestSupport.h"

namespace Plinth::Testing {

using namespace PRendering;

namespace {

struct CompiledProgram {
    std::vector<uint8_t> m_code;
    PShaderReflection m_reflection;
};

PResult compileAndReflect(const char* source, const char* profile, const std::vector<PShaderDefine>& defines,
                          CompiledProgram& program, std::string& error)
{
    if (const PResult result = compileShader(source, "TestProgram", "main", profile, defines, program.m_code, error);
        result != PE_OK)
        return result;
    return reflectShader(program.m_code, program.m_reflection, error);
}

// Programs have no default construction: each is built in a list of its own.
template <class Program>
Program* makeProgram(PCluster& cluster, const CompiledProgram& compiled)
{
    // A list of one instance gives room in the cluster and placement new builds the program there,
    // so it must not be deleted by hand.
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<Program>(), 0);
    if (!list)
        return nullptr;
    auto* program = new (list->m_firstObject) Program(nullptr);
    // The code is copied into the program's own array because the compiled vectors end with
    // describeEffect. Null means that either the list or this array could not be allocated.
    if (program->m_compiledCode.resize(uint32_t(compiled.m_code.size())) != PE_OK)
        return nullptr;
    std::memcpy(program->m_compiledCode.getElements(), compiled.m_code.data(), compiled.m_code.size());
    return program;
}

// One pass's programs and per-draw parameters for every key.
struct CompiledPass {
    // Parallel vectors: entry k of each belongs to keys[k].
    std::vector<CompiledProgram> m_vertex;
    std::vector<CompiledProgram> m_fragment;
    std::vector<PEffectParameters> m_shaderParameters;
};

// Compiles one vertex and one fragment program per key, so 4 keys over 2 passes make 16 programs.
PResult compilePass(const PEffect& effect, const std::vector<std::vector<uint32_t>>& keys, const PassSources& sources,
                    CompiledPass& pass, PEffectParameters& variantParameters, std::string& error)
{
    pass.m_vertex.resize(keys.size());
    pass.m_fragment.resize(keys.size());
    pass.m_shaderParameters.resize(keys.size());
    for (uint32_t k = 0; k < keys.size(); ++k) {
        std::vector<PShaderDefine> defines;
        PResult result = getContextDefines(effect, keys[k], defines);
        if (result == PE_OK)
            result = compileAndReflect(sources.m_vertexSource, "vs_4_0", defines, pass.m_vertex[k], error);
        if (result == PE_OK)
            result = compileAndReflect(sources.m_pixelSource, "ps_4_0", defines, pass.m_fragment[k], error);
        // Both programs add to two sets: the variant's, which grows over all keys and passes, and
        // this key's own, which covers just its shader. Once result holds a failure, the remaining
        // steps are skipped and the check below returns it.
        for (const CompiledProgram* program : {&pass.m_vertex[k], &pass.m_fragment[k]}) {
            if (result == PE_OK)
                result = variantParameters.add(program->m_reflection, error);
            if (result == PE_OK)
                result = pass.m_shaderParameters[k].add(program->m_reflection, error);
        }
        if (result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult assemblePass(PEffectVariant& variant, PCluster& cluster, CompiledPass& pass, PSceneRenderPass& scenePass,
                     std::string& error)
{
    // describeEffect has sized m_shaders to the number of keys, so k stays inside the vectors of
    // pass.
    for (uint32_t k = 0; k < scenePass.m_shaders.getCount(); ++k) {
        PShader& shader = scenePass.m_shaders[k];
        if (shader.m_passes.resize(1) != PE_OK)
            return PE_OUT_OF_MEMORY;
        if (const PResult result = pass.m_shaderParameters[k].writeShader(shader, pass.m_vertex[k].m_reflection, error);
            result != PE_OK)
            return result;
        auto* vertexProgram = makeProgram<PShaderVertexProgram>(cluster, pass.m_vertex[k]);
        auto* fragmentProgram = makeProgram<PShaderFragmentProgram>(cluster, pass.m_fragment[k]);
        if (!vertexProgram || !fragmentProgram)
            return PE_OUT_OF_MEMORY;
        if (const PResult result =
                assembleShaderPass(variant, shader, shader.m_passes[0], *vertexProgram, pass.m_vertex[k].m_reflection,
                                   *fragmentProgram, pass.m_fragment[k].m_reflection);
            result != PE_OK) {
            // assembleShaderPass takes no error string, so the reason is set here.
            error = "the pass could not be assembled";
            return result;
        }
    }
    return PE_OK;
}

} // namespace

PResult describeEffect(PEffectVariant& variant, PCluster& cluster, std::initializer_list<PassSources> passes,
                       std::string& error)
{
    // The variant must already point to its effect.
    PEffect& effect = *variant.m_effect;
    std::vector<std::vector<uint32_t>> keys;
    if (const PResult result = enumerateContextKeys(effect, keys); result != PE_OK)
        return result;
    if (const PResult result = writeContextKeys(effect, keys); result != PE_OK)
        return result;
    if (variant.m_sceneRenderPasses.resize(uint32_t(passes.size())) != PE_OK)
        return PE_OUT_OF_MEMORY;

    // The variant's blocks hold what every program of every pass reads.
    PEffectParameters variantParameters;
    // Kept until the function ends, since the second loop still needs the code and reflections
    // made by the first.
    std::vector<CompiledPass> compiled(passes.size());
    for (uint32_t p = 0; p < passes.size(); ++p) {
        if (const PResult result = compilePass(effect, keys, passes.begin()[p], compiled[p], variantParameters, error);
            result != PE_OK)
            return result;
    }
    // Has to wait for the whole loop above: a parameter read only by the last pass would otherwise
    // be missing from the variant's blocks.
    if (const PResult result = variantParameters.writeVariant(variant); result != PE_OK)
        return result;
    for (uint32_t p = 0; p < passes.size(); ++p) {
        PSceneRenderPass& scenePass = variant.m_sceneRenderPasses[p];
        scenePass.m_passType = PSceneRenderPassType::find(passes.begin()[p].m_passType);
        if (scenePass.m_shaders.resize(uint32_t(keys.size())) != PE_OK)
            return PE_OUT_OF_MEMORY;
        if (const PResult result = assemblePass(variant, cluster, compiled[p], scenePass, error); result != PE_OK)
            return result;
    }
    return PE_OK;
}

// The position gets w = 1 so that the matrices' translations apply, and stands on the right of
// each mul as a column vector. The extern declaration in the header gives this const pointer
// external linkage; without that include it would be private to this source.
const char* const kPlacedPositionVertexSource = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
};
float4 main(float3 position : POSITION) : SV_Position
{
    return mul(ViewProj, mul(Model, float4(position, 1.0)));
}
)";

PMaterial* createEffectMaterial(PCluster& cluster, std::initializer_list<PassSources> passes, std::string& error,
                                PResult& result, PResult (*describe)(PEffect&))
{
    PEffectVariant* variant = makeVariant(cluster, {});
    // describe runs before describeEffect, because the context keys are enumerated from the
    // effect; support added afterwards would get no shaders.
    result = describe ? describe(*variant->m_effect) : PE_OK;
    if (result == PE_OK)
        result = describeEffect(*variant, cluster, passes, error);
    if (result != PE_OK)
        return nullptr;
    PMaterial* material = createMaterial(*variant, cluster);
    result = material ? PE_OK : PE_OUT_OF_MEMORY;
    return material;
}

} // namespace Plinth::Testing
