/*
 * Builds an effect's parameter layouts and per-pass copy tables from what reflection reports about
 * its shader programs. PEffectParameters first gathers the names from the programs, merging
 * repeats, then lays them out in the variant's material and instance blocks and the shader's
 * per-draw block. Only after that can assembleShaderPass look each name up again and pair its
 * offset in a block with its place in the constant buffer or its resource slot. Separately, the
 * context switches are expanded into the list of variant keys, and a key is turned back into the
 * preprocessor defines for its variant.
 */
#include "engine/d3d11/PEffectAssembly.h"

#include <algorithm>

#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/geometry/PVertexSemanticBindings.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/materials/PCaptureLayout.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PRenderCommand.h"

namespace Plinth::PRendering {

namespace {

using S = PShaderParameterSemantic;
using Row = PEffectParameters::Row;
// The data type given to texture and sampler rows. addRow also tests for it, to leave the type
// codes of those rows alone.
constexpr uint8_t kRecord = 52;
// Location records of values copied as they lie.
constexpr uint8_t kCopy = 'x';

// The result points into the array, so it is valid only until the array is resized. Null means
// that no definition has exactly this name.
const PShaderParameterDefinition* findDefinition(const PArray<PShaderParameterDefinition>& definitions,
                                                 const std::string& name)
{
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        if (definitions[i].m_name == name.c_str())
            return &definitions[i];
    }
    return nullptr;
}

// The block a name reads: the scene-wide set's names, else by the code its name resolves to (the
// name table's, without a semantic).
uint32_t blockOf(const std::string& name, uint8_t parameterType)
{
    if (findDefinition(getSceneWideParameterSet().getDefinitions(), name))
        return PPassBinding::SceneWide;
    // The tests run from the highest code down and rely on the enum's order: codes from lightColor
    // up are per draw, those from eyeDirectionOS up to lightColor belong to the instance. Swapping
    // the two tests would put the light codes in the instance block.
    if (parameterType >= S::lightColor)
        return PPassBinding::PerDraw;
    if (parameterType >= S::eyeDirectionOS)
        return PPassBinding::Instance;
    return PPassBinding::Material;
}

// A kind outside the four cases gives S::unknown.
uint8_t resourceType(PReflectedResource::Kind kind)
{
    switch (kind) {
    case PReflectedResource::Kind::Texture2D:
        return S::texture;
    case PReflectedResource::Kind::Texture3D:
        return S::texture3d;
    case PReflectedResource::Kind::TextureCube:
        return S::textureCube;
    case PReflectedResource::Kind::Sampler:
        return S::sampler;
    }
    return S::unknown;
}

// Adds a name to its block once, however many programs read it. A repeat with the same type code,
// data type and array count succeeds without a new row; any difference is an error, because one
// place in a block cannot serve two types.
PResult addRow(std::vector<Row> (&rows)[4], Row row, std::string& error)
{
    const uint32_t block = blockOf(row.m_name, row.m_parameterType);
    // A code below S::constant says the name means a scene-wide value, yet blockOf did not find it
    // in the set and fell through to Material. Without this check it would become an ordinary
    // material parameter.
    if (block == PPassBinding::Material && row.m_parameterType < S::constant) {
        error = "\"" + row.m_name + "\" names a scene-wide value the scene-wide set does not have";
        return PE_NOT_FOUND;
    }
    // Material values other than colours are reduced to S::constant, before the comparison with
    // known rows below. Resource rows keep the code that tells a texture from a sampler.
    if (block == PPassBinding::Material && row.m_dataType != kRecord)
        row.m_parameterType = row.m_parameterType == S::color ? S::color : S::constant;
    if (block == PPassBinding::SceneWide) {
        // Its slot is the set's: a program must read it as the set writes it.
        const PShaderParameterDefinition& known =
            *findDefinition(getSceneWideParameterSet().getDefinitions(), row.m_name);
        // Scene-wide names are only checked and never get a row, so rows[SceneWide] stays empty.
        if (known.m_dataType == row.m_dataType && known.m_arrayElementCount == row.m_arrayElementCount)
            return PE_OK;
        error = "\"" + row.m_name + "\" is read as another type than the scene-wide set's";
        return PE_WRONG_TYPE;
    }
    // All three blocks are searched, not just the row's own, so a name cannot end up in two of
    // them.
    for (uint32_t b = PPassBinding::Material; b <= PPassBinding::PerDraw; ++b) {
        for (const Row& known : rows[b]) {
            if (known.m_name != row.m_name)
                continue;
            if (known.m_parameterType == row.m_parameterType && known.m_dataType == row.m_dataType &&
                known.m_arrayElementCount == row.m_arrayElementCount)
                return PE_OK;
            error = "\"" + row.m_name + "\" is read as two different types";
            return PE_WRONG_TYPE;
        }
    }
    rows[block].push_back(std::move(row));
    return PE_OK;
}

// Fills the definitions from the rows and lays them out from `start`; the end, rounded to 16.
PResult writeDefinitions(const std::vector<Row>& rows, uint32_t start, PArray<PShaderParameterDefinition>& definitions,
                         uint32_t& end)
{
    // The end has a defined value even when the resize below fails.
    end = start;
    if (definitions.resize(uint32_t(rows.size())) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < rows.size(); ++i) {
        PShaderParameterDefinition& definition = definitions[i];
        if (definition.m_name.set(rows[i].m_name.c_str()) != PE_OK)
            return PE_OUT_OF_MEMORY;
        definition.m_parameterType = rows[i].m_parameterType;
        definition.m_dataType = rows[i].m_dataType;
        definition.m_arrayElementCount = rows[i].m_arrayElementCount;
    }
    // The layout step fills in each definition's offset, which definitionFor's callers read later,
    // so names and types must be in place before it.
    if (const PResult result = layoutShaderParameters(start, definitions.getElements(), definitions.getCount(), end,
                                                      PClassLayoutInterface::getDefault());
        result != PE_OK)
        return result;
    // Rounds up to a multiple of 16: an end of 100 becomes 112, while 96 stays 96.
    end = (end + 15) & ~15u;
    return PE_OK;
}

// The definition a name reads, in the block it lies in.
const PShaderParameterDefinition* definitionFor(const PEffectVariant& variant, const PShader& shader,
                                                const std::string& name, uint32_t& block)
{
    // The order of this list gives the block numbers: 0 scene-wide, 1 material, 2 instance, 3 per
    // draw. It must match the rows that setLocations receives.
    const PArray<PShaderParameterDefinition>* lists[] = {
        &getSceneWideParameterSet().getDefinitions(), &variant.m_tweakableShaderParameterDefinitions,
        &variant.m_untweakableShaderParameterDefinitions, &shader.m_parameterDefinitionsForPasses};
    // When the name is found nowhere, block is left at 4, one past the callers' arrays, so they
    // must test the result for null before using it as an index.
    for (block = 0; block < 4; ++block) {
        if (const PShaderParameterDefinition* definition = findDefinition(*lists[block], name))
            return definition;
    }
    return nullptr;
}

using Location = PShaderParameterCaptureBufferLocationTypeConstantBuffer;

// Each block's records after the previous block's.
PResult setLocations(PShaderPassParameterLocationTypesConstantBuffer& table, const std::vector<Location> (&rows)[4])
{
    // The table is sized once for all four blocks, then filled in block order.
    uint32_t total = 0;
    for (const std::vector<Location>& row : rows)
        total += uint32_t(row.size());
    if (table.m_parameterLocations.resize(total) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t next = 0;
    for (uint32_t r = 0; r < 4; ++r) {
        // With 2, 3, 0 and 1 records the starts are 0, 2, 5 and 5; an empty block shares its start
        // with the next one. Starts and counts are stored in 16 bits, which limits the number of
        // records in a table.
        table.m_parameterStart[r] = uint16_t(next);
        table.m_parameterCount[r] = uint16_t(rows[r].size());
        for (const Location& location : rows[r])
            table.m_parameterLocations[next++] = location;
    }
    return PE_OK;
}

// The program's constant buffer and location tables.
PResult assembleProgram(const PEffectVariant& variant, const PShader& shader, PShaderProgramD3D11& program,
                        const PShaderReflection& reflection, PShaderPassParameterLocationTypesConstantBuffer& values,
                        PShaderPassParameterLocationTypesConstantBuffer& resources)
{
    program.m_constantBufferSize = reflection.m_constantBufferSize;
    program.m_globalConstantBufferIndex = reflection.m_constantBufferSlot;
    std::vector<Location> valueRows[4];
    std::vector<Location> resourceRows[4];
    uint32_t block = 0;
    for (const PReflectedVariable& variable : reflection.m_variables) {
        // This fails for a program whose names were not gathered and written out beforehand, since
        // the definitions are the only source of the offsets.
        const PShaderParameterDefinition* definition = definitionFor(variant, shader, variable.m_name, block);
        if (!definition)
            return PE_NOT_FOUND;
        Location location;
        // The record pairs where the value lies in the parameter block with where the program
        // expects it in its constant buffer, plus the number of bytes to copy.
        location.m_offset = definition->m_bufferLoc.m_offset;
        location.m_constantBufferLocation = variable.m_offset;
        location.m_size = variable.m_size;
        location.m_type = kCopy;
        valueRows[block].push_back(location);
    }
    for (const PReflectedResource& resource : reflection.m_resources) {
        const PShaderParameterDefinition* definition = definitionFor(variant, shader, resource.m_name, block);
        if (!definition)
            return PE_NOT_FOUND;
        Location location;
        location.m_offset = definition->m_bufferLoc.m_offset;
        // For a resource the destination is its binding slot, not a byte offset, and no size is
        // set here.
        location.m_constantBufferLocation = resource.m_slot;
        location.m_type = kCopy;
        resourceRows[block].push_back(location);
    }
    if (const PResult result = setLocations(values, valueRows); result != PE_OK)
        return result;
    return setLocations(resources, resourceRows);
}

} // namespace

// Produces the combinations of all switches' keys, each key being the words of the switches joined
// in switch order. On failure keys may hold the product of only the switches handled so far.
PResult enumerateContextKeys(const PEffect& effect, std::vector<std::vector<uint32_t>>& keys)
{
    // The product starts from one empty key, not from an empty list, so an effect without switches
    // still gets one variant.
    keys = {{}};
    for (uint32_t s = 0; s < effect.m_contextSwitches.getCount(); ++s) {
        const PContextSwitch* contextSwitch = effect.m_contextSwitches[s];
        if (!contextSwitch)
            continue;
        PArray<PArray<uint32_t>> own;
        if (contextSwitch->enumerateKeys(effect, own) != PE_OK)
            return PE_OUT_OF_MEMORY;
        std::vector<std::vector<uint32_t>> combined;
        // Two switches with 2 and 3 keys of their own give 2 x 3 = 6 combined keys. A switch that
        // lists no key leaves the result empty.
        for (const std::vector<uint32_t>& prefix : keys) {
            for (uint32_t k = 0; k < own.getCount(); ++k) {
                std::vector<uint32_t> key = prefix;
                key.insert(key.end(), own[k].getElements(), own[k].getElements() + own[k].getCount());
                combined.push_back(std::move(key));
            }
        }
        keys = std::move(combined);
    }
    // Shorter keys come first, equal lengths compare word by word: {5}, then {0, 1}, then {0, 2}.
    // Sorting also puts equal keys side by side, which std::unique needs to remove them.
    std::sort(keys.begin(), keys.end(), [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return PE_OK;
}

// Entry k of the effect's list receives key k, so the order made by enumerateContextKeys is kept.
PResult writeContextKeys(PEffect& effect, const std::vector<std::vector<uint32_t>>& keys)
{
    if (effect.m_contextVariantSwitches.resize(uint32_t(keys.size())) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t k = 0; k < keys.size(); ++k) {
        PSharray<uint32_t>& words = effect.m_contextVariantSwitches[k].m_packedSwitches;
        if (words.resize(uint32_t(keys[k].size())) != PE_OK)
            return PE_OUT_OF_MEMORY;
        std::copy(keys[k].begin(), keys[k].end(), words.getElements());
    }
    return PE_OK;
}

// Fills the list anew for one key. An error can leave it partly filled with the defines of earlier
// switches.
PResult getContextDefines(const PEffect& effect, std::span<const uint32_t> key, std::vector<PShaderDefine>& defines)
{
    defines.clear();
    const uint32_t* cursor = key.data();
    const uint32_t* const end = key.data() + key.size();
    // A key carries no marks between the words of different switches, so this loop must visit the
    // switches in the order enumerateContextKeys joined them and skip null ones in the same way.
    for (uint32_t s = 0; s < effect.m_contextSwitches.getCount(); ++s) {
        const PContextSwitch* contextSwitch = effect.m_contextSwitches[s];
        if (!contextSwitch)
            continue;
        PArray<PString> texts;
        if (contextSwitch->writeDefines(cursor, uint32_t(end - cursor), texts) != PE_OK)
            return PE_OUT_OF_MEMORY;
        // Each text reads "-DNAME=VALUE".
        for (uint32_t t = 0; t < texts.getCount(); ++t) {
            const std::string text = texts[t].getText() ? texts[t].getText() : "";
            // For "-DNUM_LIGHTS=3" the equals sign is at 12, so the name is the 10 characters from
            // position 2 and the value is "3". A text without the prefix or the equals sign is
            // left out, not reported.
            const size_t equals = text.find('=');
            if (text.rfind("-D", 0) == 0 && equals != std::string::npos)
                defines.push_back({text.substr(2, equals - 2), text.substr(equals + 1)});
        }
    }
    return PE_OK;
}

// Call it once for each program that shares the parameters, before any of the write methods, which
// see only the rows gathered so far. Rows added before a failure stay in place.
PResult PEffectParameters::add(const PShaderReflection& program, std::string& error)
{
    for (const PReflectedVariable& variable : program.m_variables) {
        Row row{variable.m_name, uint8_t(resolveParameterType(nullptr, variable.m_name.c_str())),
                variable.m_dataType, variable.m_arrayElementCount};
        if (const PResult result = addRow(m_rows, std::move(row), error); result != PE_OK)
            return result;
    }
    for (const PReflectedResource& resource : program.m_resources) {
        const uint8_t named = uint8_t(resolveParameterType(nullptr, resource.m_name.c_str()));
        // Scene-wide, instance and light resources keep the code their name gives; material ones
        // their kind's.
        const bool material = named >= S::constant && named < S::eyeDirectionOS;
        // Taking the kind's code lets addRow tell apart two programs that use one material name as
        // a 2D texture and as a cube map; the array count is 0 for resources.
        Row row{resource.m_name, material ? resourceType(resource.m_kind) : named, kRecord, 0};
        if (const PResult result = addRow(m_rows, std::move(row), error); result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Writes the two blocks that belong to the variant; per-draw rows are left to writeShader. Both
// blocks start behind a PParameterBuffer header, so their first parameter lies at or after
// sizeof(PParameterBuffer).
PResult PEffectParameters::writeVariant(PEffectVariant& variant) const
{
    uint32_t end = 0;
    if (const PResult result = writeDefinitions(m_rows[PPassBinding::Material], sizeof(PParameterBuffer),
                                                variant.m_tweakableShaderParameterDefinitions, end);
        result != PE_OK)
        return result;
    // The size is kept in 16 bits. As the end is a multiple of 16, the largest block that fits is
    // 65520 bytes.
    variant.m_tweakableParameterBufferSize = uint16_t(end);
    if (const PResult result = writeDefinitions(m_rows[PPassBinding::Instance], sizeof(PParameterBuffer),
                                                variant.m_untweakableShaderParameterDefinitions, end);
        result != PE_OK)
        return result;
    variant.m_untweakableParameterBufferSize = uint16_t(end);
    return PE_OK;
}

// Lays out the per-draw block: first one stream for each vertex input, in reflection order, then
// the per-draw parameters. assembleShaderPass matches streams to inputs by index, so it needs the
// same vertex program.
PResult PEffectParameters::writeShader(PShader& shader, const PShaderReflection& vertexProgram,
                                       std::string& error) const
{
    const uint32_t count = uint32_t(vertexProgram.m_inputs.size());
    if (shader.m_streamDefinitionsForPasses.resize(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        const PReflectedInput& input = vertexProgram.m_inputs[i];
        // "TEXCOORD0" is bound by its index; a first "POSITION" by its plain name.
        std::string name = input.m_semantic + std::to_string(input.m_semanticIndex);
        const PGeometry::PRenderDataType* type = findRenderDataTypeBySemantic(name.c_str());
        // "NORMAL0" that is not found is tried again as "NORMAL". Only index 0 gets this second
        // try, because for "NORMAL1" dropping the index would pick the first stream instead.
        if (!type && input.m_semanticIndex == 0) {
            name = input.m_semantic;
            type = findRenderDataTypeBySemantic(name.c_str());
        }
        if (!type) {
            error = "the input \"" + name + "\" is carried by no vertex stream";
            return PE_NOT_FOUND;
        }
        PShaderStreamDefinition& stream = shader.m_streamDefinitionsForPasses[i];
        if (stream.m_name.set(name.c_str()) != PE_OK)
            return PE_OUT_OF_MEMORY;
        stream.m_renderType = type;
        stream.m_index = uint8_t(input.m_semanticIndex);
    }
    // The block starts with its size word, padded to 16.
    uint32_t end = 0;
    if (const PResult result = layoutShaderStreams(16, shader.m_streamDefinitionsForPasses.getElements(), count, end,
                                                   PClassLayoutInterface::getDefault());
        result != PE_OK)
        return result;
    // The end of the streams goes in by value as the start and comes back by reference as the new
    // end, so the parameters follow directly and the final value covers both.
    if (const PResult result = writeDefinitions(m_rows[PPassBinding::PerDraw], end,
                                                shader.m_parameterDefinitionsForPasses, end);
        result != PE_OK)
        return result;
    shader.m_parameterBufferSize = end;
    // Scene-wide and per-draw blocks are always asked for; the material and instance blocks only
    // when a gathered name lies in them.
    shader.m_parameterBufferFrequenciesRequired = PShader::kSceneWideParameters | PShader::kPerDrawParameters;
    if (!m_rows[PPassBinding::Material].empty())
        shader.m_parameterBufferFrequenciesRequired |= PShader::kMaterialParameters;
    if (!m_rows[PPassBinding::Instance].empty())
        shader.m_parameterBufferFrequenciesRequired |= PShader::kInstanceParameters;
    return PE_OK;
}

// Needs a variant and shader already filled by writeVariant and writeShader, because offsets are
// read from their definitions. A failure can leave the pass partly filled.
PResult assembleShaderPass(const PEffectVariant& variant, const PShader& shader, PShaderPass& pass,
                           PShaderVertexProgram& vertexProgram, const PShaderReflection& vertexReflection,
                           PShaderFragmentProgram& fragmentProgram, const PShaderReflection& fragmentReflection)
{
    // The pass keeps the addresses of both programs, so they must stay where they are for as long
    // as it uses them.
    pass.m_vertexProgram = &vertexProgram;
    pass.m_fragmentProgram = &fragmentProgram;
    const uint32_t streams = shader.m_streamDefinitionsForPasses.getCount();
    // Stream locations are counted from the shader, input descriptions from the reflected program.
    // The loop below guards the shader's list by index, giving a null type to an input beyond its
    // end.
    if (pass.m_streamLocations.resize(streams) != PE_OK ||
        vertexProgram.m_inputLayout.m_streams.resize(uint32_t(vertexReflection.m_inputs.size())) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < streams; ++i)
        pass.m_streamLocations[i].m_offset = shader.m_streamDefinitionsForPasses[i].m_bufferLoc.m_offset;
    for (uint32_t i = 0; i < vertexReflection.m_inputs.size(); ++i) {
        const PReflectedInput& input = vertexReflection.m_inputs[i];
        PStreamInputDescD3D11& desc = vertexProgram.m_inputLayout.m_streams[i];
        if (desc.m_semantic.set(input.m_semantic.c_str()) != PE_OK)
            return PE_OUT_OF_MEMORY;
        desc.m_semanticIndex = input.m_semanticIndex;
        // The stream's kind says whether the input steps per vertex or per instance.
        desc.m_renderType = i < streams ? shader.m_streamDefinitionsForPasses[i].m_renderType : nullptr;
        desc.m_d3dFormat = input.m_d3dFormat;
        // Each input reads from a vertex buffer slot of its own, numbered like its stream.
        desc.m_inputSlot = i;
    }
    // Each program gets one table for values and one for resources, since the same parameter can
    // lie at different offsets or slots in the vertex and fragment programs.
    if (const PResult result = assembleProgram(variant, shader, vertexProgram, vertexReflection,
                                               pass.m_vertexParameterLocation, pass.m_vertexTexParameterLocation);
        result != PE_OK)
        return result;
    return assembleProgram(variant, shader, fragmentProgram, fragmentReflection, pass.m_fragmentParameterLocation,
                           pass.m_fragmentTexParameterLocation);
}

} // namespace Plinth::PRendering
