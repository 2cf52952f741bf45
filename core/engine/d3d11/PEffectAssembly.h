#pragma once
// Builds the parameter and stream descriptions of an effect from what its compiled programs
// declare: each value and resource a program reads goes to the block its name selects (scene-wide
// names to the scene-wide set, instance values to the instance block, light values to the draw's
// block, everything else to the material), every block is laid out by the runtime's own packing
// rule, and each pass gets the location records that copy and bind them. The media tools build
// effects with it, and the back end's tests their hand-written ones.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "engine/d3d11/PShaderCompiler.h"

namespace Plinth::PRendering {

class PEffectVariant;
class PShader;
class PShaderPass;
class PShaderFragmentProgram;
class PShaderVertexProgram;

// The parameters of a set of programs, one list per block, each name once, in first-read order.
class PEffectParameters {
public:
    struct Row {
        std::string m_name;
        uint8_t m_parameterType = 0;
        uint8_t m_dataType = 0;
        uint16_t m_arrayElementCount = 0;
    };

    // Adds what the program reads. PE_WRONG_TYPE with the reason in `error` when a name is read
    // as two different types.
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
