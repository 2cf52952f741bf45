#pragma once
// Builds the parameter and stream descriptions of an effect from what its compiled programs
// declare: each value and resource a program reads goes to the block its name selects (scene-wide
// names to the scene-wide set, instance values to the instance block, light values to the draw's
// block, everything else to the material), every block is laid out by the runtime's own packing
// rule, and each pass gets the location records that copy and bind them. The media tools build
// effects with it, and the back end's tests their hand-written ones.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "engine/d3d11/PShaderCompiler.h"

namespace Plinth::PRendering {

class PEffect;
class PEffectVariant;
class PShader;
class PShaderPass;
class PShaderFragmentProgram;
class PShaderVertexProgram;

// Every context key the effect's switches can write (each switch's keys after the previous
// switches' words), in the order the effect's key search reads them: shorter keys first, keys of
// one length word by word. PE_OUT_OF_MEMORY when a switch cannot list its keys.
PResult enumerateContextKeys(const PEffect& effect, std::vector<std::vector<uint32_t>>& keys);
// Stores the keys as the effect's context-variant keys, in their order.
PResult writeContextKeys(PEffect& effect, const std::vector<std::vector<uint32_t>>& keys);
// The definitions the effect's switches give the programs of a key's context variant.
PResult getContextDefines(const PEffect& effect, std::span<const uint32_t> key, std::vector<PShaderDefine>& defines);

// The parameters of a set of programs, one list per block, each name once, in first-read order.
class PEffectParameters {
public:
    struct Row {
        std::string m_name;
        uint8_t m_parameterType = 0;
        uint8_t m_dataType = 0;
        uint16_t m_arrayElementCount = 0;
    };

    // Adds what the program reads. With the reason in `error`: PE_WRONG_TYPE when a name is read
    // as two different types, or a scene-wide name otherwise than the scene-wide set writes it;
    // PE_NOT_FOUND for a name of a scene-wide value that the set does not hold.
    PResult add(const PShaderReflection& program, std::string& error);

    // Fills the variant's material and instance definitions and block sizes.
    PResult writeVariant(PEffectVariant& variant) const;
    // Fills the shader's vertex streams from the vertex program's inputs and its per-draw
    // definitions after them, and the blocks it reads. PE_NOT_FOUND with the reason in `error` for
    // an input no vertex stream carries.
    PResult writeShader(PShader& shader, const PShaderReflection& vertexProgram, std::string& error) const;

    std::vector<Row> m_rows[4];
};

// Points the pass at its programs and fills what the back end reads of them: the constant buffer
// sizes and registers, the vertex program's input layout, the pass's stream locations and the
// location records of every value and resource, against the variant's and shader's definitions.
PResult assembleShaderPass(const PEffectVariant& variant, const PShader& shader, PShaderPass& pass,
                           PShaderVertexProgram& vertexProgram, const PShaderReflection& vertexReflection,
                           PShaderFragmentProgram& fragmentProgram, const PShaderReflection& fragmentReflection);

} // namespace Plinth::PRendering
