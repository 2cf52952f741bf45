#pragma once
// The back end's side of pass switching, which its command table installs as the render thread's
// pass operations: a pass's programs and parameter rows bound on this back end's context, the one
// every record it is handed is bound to.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {

class PShaderPassD3D11;
struct PPassBinding;
struct PPassBindingRecord;

// Records the pass and its programs in the record and binds each stage's shader (null for a stage
// the pass does not use), making the programs' device objects first; their errors are returned. A
// shader already bound is not set again.
PResult bindPassPrograms(PPassBindingRecord& record, const PShaderPassD3D11& pass);
// Unbinds every stage's shader and forgets the programs the record holds.
void unbindPassPrograms(PPassBindingRecord& record);

// Parameter binding on the render thread, for the programs the record holds, from row `row`
// (PPassBinding::Row) of the binding's captured parameters. Nothing without a pass or row data.
// Uniforms go into each program's constant-buffer copy: plain bytes, or matrix runs transposed
// (code '0': 4x3 elements as 3 rows of 4, code '1': 4x4), a run ending at an element whose first
// word is all ones. Every copy stays inside the copy and the row.
void applyPassUniforms(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row);
// Captured textures, samplers and buffers become each stage's pending slots, writable ones the
// program's unordered views; missing objects bind null, and an unknown capture type or a constant
// buffer past slot 7 is reported and skipped.
void bindPassResources(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row);
// The same slots emptied: samplers fall back to the context's default one.
void unbindPassResources(PPassBindingRecord& record, const PPassBinding& binding, uint32_t row);
// The vertex program's streams from the per-draw row, with its input layout. False, with every
// vertex-buffer slot emptied, when a stream's block has no buffers.
bool bindPassVertexStreams(PPassBindingRecord& record, const PPassBinding& binding);
// Uploads each program's own constant buffer, sets its shader, binds the pixel or compute unordered
// views and commits each stage's pending slots.
void applyPassPrograms(PPassBindingRecord& record, const PPassBinding& binding);

} // namespace Plinth::PRendering
