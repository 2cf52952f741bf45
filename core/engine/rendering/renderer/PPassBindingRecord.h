#pragma once
// The render thread's record of what is bound while it executes a command range: the pass binding
// that pass switching made current (effect variant, pass, mesh segment) and the pass whose programs
// are bound, with those programs. Built bound to the context with every other field null; it owns
// nothing, so the render thread unbinds the current pass binding before the record goes.
namespace Plinth::PGeometry {
class PMeshSegment;
}

namespace Plinth::PRendering {

class PRenderContext;
class PEffectVariant;
class PShaderComputeProgram;
class PShaderFragmentProgram;
class PShaderGeometryProgram;
class PShaderPassD3D11;
class PShaderVertexProgram;

struct PPassBindingRecord {
    explicit PPassBindingRecord(PRenderContext* context) : m_context(context) {}

    PRenderContext* m_context;
    const PEffectVariant* m_effectVariant = nullptr;
    const PShaderPassD3D11* m_pass = nullptr;
    const PGeometry::PMeshSegment* m_meshSegment = nullptr;

    const PShaderPassD3D11* m_programsPass = nullptr;
    PShaderVertexProgram* m_vertexProgram = nullptr;
    PShaderFragmentProgram* m_fragmentProgram = nullptr;
    PShaderGeometryProgram* m_geometryProgram = nullptr;
    PShaderComputeProgram* m_computeProgram = nullptr;
};

} // namespace Plinth::PRendering
