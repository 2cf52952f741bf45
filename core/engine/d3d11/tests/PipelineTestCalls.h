#pragma once
// Direct3D calls the pipeline tests make themselves: the Direct3D default state descriptions as the
// platform headers build them, the descriptions the device keeps for created state objects,
// reference counts, and drawing into the swap chain's buffer. Each call answers PE_UNKNOWN_ERROR
// when a Direct3D call fails.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/effects/PShaderPassState.h"

namespace Plinth::Testing {

// The platform's default descriptions, padding bytes zero.
void getDefaultDescriptions(PRendering::PD3D11RasterizerDesc& raster, PRendering::PD3D11DepthStencilDesc& depth,
                            PRendering::PD3D11BlendDesc& blend);

// What the device holds for the state's objects, each read with GetDesc into zeroed bytes.
struct StateDescriptions {
    PRendering::PD3D11RasterizerDesc m_raster;
    PRendering::PD3D11RasterizerDesc m_wireframe;
    PRendering::PD3D11DepthStencilDesc m_depth;
    PRendering::PD3D11BlendDesc m_blend;
};
PResult readStateDescriptions(const PRendering::PShaderPassStateD3D11& state, StateDescriptions& descriptions);

// The references held on a Direct3D object; 0 for null.
uint32_t countReferences(void* object);

// The rasterizer state the immediate context has bound, with a reference of the caller's, which
// releaseReference drops.
void* getBoundRasterizerState();
void addReference(void* object);
void releaseReference(void* object);

// The vertices the input assembler read while `draw` ran, counted by a pipeline statistics query;
// -1 when the device does not count them.
int64_t countAssembledVertices(void (*draw)(void* argument), void* argument);

// Binds the swap chain's buffer 0 as the only target, with a viewport over the whole of it and no
// depth buffer.
PResult bindBackBuffer();

} // namespace Plinth::Testing
