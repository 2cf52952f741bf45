#pragma once
// A shader pass: one GPU pipeline of a shader, naming its stage programs and where each of its
// vertex streams' capture records lies. The device layer adds the pipeline objects and states.
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PShaderPassParameterLocationTypes.h"
#include "engine/rendering/effects/PShaderPassState.h"
#include "engine/rendering/materials/PShaderParameterCaptureBufferLocation.h"

namespace Plinth::PRendering {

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
    // PE_UNKNOWN_ERROR when creation fails. (The back end binds the pass's programs and parameter
    // rows.)
    PResult bindState(const PPassBindingRecord& binding);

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
};

} // namespace Plinth::PRendering
