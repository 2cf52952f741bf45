#pragma once
// The hand-made pass that the scene test and the draw benchmark draw with: a vertex program that
// takes two-float positions in clip space as they are and a pixel program that writes opaque red,
// both compiled at run time.
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {
class PShaderFragmentProgram;
class PShaderPass;
class PShaderVertexProgram;
} // namespace Plinth::PRendering

namespace Plinth::Testing {

// Compiles HLSL with its entry point "main" for the profile into a program's code; the compiler's
// result when it does not compile.
PResult compileProgram(const char* source, const char* profile, PArray<unsigned char, 1>& code);

// Compiles both programs, gives the vertex program its one POSITION stream and points the pass at
// the two; the compiler's result when a program does not compile.
PResult buildRedPass(PRendering::PShaderVertexProgram& vertexProgram,
                     PRendering::PShaderFragmentProgram& fragmentProgram, PRendering::PShaderPass& pass);

} // namespace Plinth::Testing
