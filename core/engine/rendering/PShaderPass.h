#pragma once
// A shader pass: one GPU pipeline of a shader, naming its stage programs and where each of its
// vertex streams' capture records lies. The device layer adds the pipeline objects and states.
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/PShaderParameterCaptureBufferLocation.h"
#include "engine/rendering/PShaderPassParameterLocationTypes.h"
#include "engine/rendering/PShaderPassState.h"

namespace Plinth::PRendering {

struct PPassBinding;
struct PPassBindingRecord;
class PShaderVertexProgram;
class PShaderFragmentProgram;
class PShaderGeometryProgram;
class PShaderComputeProgram;

class PShaderPassBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassBase);

    static void reflectRegister();

    // Null for a stage the pass does not use.
    PShaderVertexProgram* m_vertexProgram = nullptr;
    PShaderFragmentProgram* m_fragmentProgram = nullptr;
    PShaderGeometryProgram* m_geometryProgram = nullptr;
    PShaderComputeProgram* m_computeProgram = nullptr;
    // One per vertex stream of the pass.
    PArray<PShaderParameterCaptureBufferLocation, 2> m_streamLocations;
};

// The device layer of a pass: its fixed-function state and where each stage finds the pass's
// parameters and textures.
class PShaderPassD3D11 : public PShaderPassBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassD3D11);

    PShaderPassD3D11() = default;
    // Copies hold references of their own on the state objects and their own location arrays.
    PShaderPassD3D11(const PShaderPassD3D11&) = default;
    PShaderPassD3D11& operator=(const PShaderPassD3D11&) = default;
    // Releases the state objects.
    ~PShaderPassD3D11();

    // Creates the state objects still missing and binds them on the record's context;
    // PE_UNKNOWN_ERROR when creation fails.
    PResult bindState(const PPassBindingRecord& binding);
    // Records the pass and its programs in the record and binds each stage's shader (null for a
    // stage the pass does not use), making the programs' device objects first; their errors are
    // returned. A shader already bound is not set again.
    PResult bindPrograms(PPassBindingRecord& binding) const;
    // Unbinds every stage's shader and forgets the programs the record holds.
    static void unbindPrograms(PPassBindingRecord& binding);

    // Parameter binding on the render thread, for the programs the record holds, from row `row`
    // (PPassBinding::Row) of the binding's captured parameters. Nothing without a pass or row data.
    // Uniforms go into each program's constant-buffer copy: plain bytes, or matrix runs transposed
    // (code '0': 4x3 elements as 3 rows of 4, code '1': 4x4), a run ending at an element whose first
    // word is all ones. Every copy stays inside the copy and the row.
    static void applyUniforms(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row);
    // Captured textures, samplers and buffers become each stage's pending slots, writable ones the
    // program's unordered views; missing objects bind null, and an unknown capture type or a
    // constant buffer past slot 7 is reported and skipped.
    static void bindResources(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row);
    // The same slots emptied: samplers fall back to the context's default one.
    static void unbindResources(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row);
    // The vertex program's streams from the per-draw row, with its input layout. False, with every
    // vertex-buffer slot emptied, when a stream's block has no buffers.
    static bool bindVertexStreams(PPassBindingRecord& record, const PPassBinding& binding);
    // Uploads each program's own constant buffer, sets its shader, binds the pixel or compute
    // unordered views and commits each stage's pending slots.
    static void applyPrograms(PPassBindingRecord& record, const PPassBinding& binding);

    static void reflectRegister();

    PShaderPassStateD3D11 m_state;
    PShaderPassParameterLocationTypesConstantBuffer m_vertexParameterLocation;
    PShaderPassParameterLocationTypesConstantBuffer m_fragmentParameterLocation;
    PShaderPassParameterLocationTypesConstantBuffer m_geometryParameterLocation;
    PShaderPassParameterLocationTypesConstantBuffer m_computeParameterLocation;
    PShaderPassParameterLocationTypesConstantBuffer m_vertexTexParameterLocation;
    PShaderPassParameterLocationTypesConstantBuffer m_fragmentTexParameterLocation;
    PShaderPassParameterLocationTypesConstantBuffer m_geometryTexParameterLocation;
    PShaderPassParameterLocationTypesConstantBuffer m_computeTexParameterLocation;
};

class PShaderPass : public PShaderPassD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderPass);

    static void reflectRegister();
};

} // namespace Plinth::PRendering
