#pragma once
// A shader pass: one GPU pipeline of a shader, naming its stage programs and where each of its
// vertex streams' capture records lies. The device layer adds the pipeline objects and states.
#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/PShaderParameterCaptureBufferLocation.h"

namespace Plinth::PRendering {

// The stage programs hold compiled code for the device and come with its back end.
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

// The device layer of a pass; its pipeline objects come with the device back end.
class PShaderPassD3D11 : public PShaderPassBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassD3D11);

    static void reflectRegister();
};

class PShaderPass : public PShaderPassD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PShaderPass);

    static void reflectRegister();
};

} // namespace Plinth::PRendering
