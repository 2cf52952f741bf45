#pragma once
// The steps of shader parameter binding that read captured rows: a row's bytes, the location
// records of one row, uniforms copied into a program's constant-buffer copy and captured resources
// turned into a stage's pending slots. The pass operations (PD3D11PassOperations.h) call them.
#include <cstdint>
#include <span>

#include "engine/d3d11/PD3D11StageBindings.h"

namespace Plinth::PRendering {

class PShaderParameterCaptureBufferLocationTypeConstantBuffer;
class PShaderPassParameterLocationTypesConstantBuffer;
class PShaderProgramD3D11;
struct PPassBinding;

// One captured parameter row: its bytes from the buffer's start (its size word's owner) on.
struct PParameterRow {
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
};

// Empty without a pass or a buffer for the row.
PParameterRow getParameterRow(const PPassBinding& binding, uint32_t row);
// The row's records, cut to those the array holds.
std::span<const PShaderParameterCaptureBufferLocationTypeConstantBuffer> getRowLocations(
    const PShaderPassParameterLocationTypesConstantBuffer& locations, uint32_t row);

// See applyPassUniforms.
void copyUniforms(PShaderProgramD3D11& program, const PParameterRow& row,
                  const PShaderPassParameterLocationTypesConstantBuffer& locations, uint32_t rowIndex);
// See bindPassResources and unbindPassResources.
void bindStageResources(PShaderProgramD3D11& program, const PParameterRow& row,
                        const PShaderPassParameterLocationTypesConstantBuffer& locations, uint32_t rowIndex,
                        PD3D11StageBindings& stage, bool unbinding);

} // namespace Plinth::PRendering
