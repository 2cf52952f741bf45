/*
 * Prepares debug drawing data in plain memory, without a device: the constant block and the vertex
 * records.
 */
#include "engine/d3d11/PD3D11DebugDraw.h"

#include <cstring>

namespace Plinth::PRendering {

void makeDebugDrawConstants(const PMatrix4* transform, const float (&colour)[4],
                            float (&constants)[PD3D11DebugDraw::kConstantBytes / sizeof(float)])
{
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* m = transform ? transform->m_elements : kIdentity;
    // Column-major: row 2 of the result is half of row 2 plus half of row 3.
    for (uint32_t column = 0; column < 4; ++column) {
        // Elements 4 * column to 4 * column + 3 are one column. For a clip position with w = 1, z
        // = -1 becomes 0 and z = 1 stays 1.
        const float* in = m + 4 * column;
        float* out = constants + 4 * column;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = 0.5f * in[2] + 0.5f * in[3];
        out[3] = in[3];
    }
    // The colour takes floats 16 to 19, filling the block's 80 bytes.
    std::memcpy(constants + 16, colour, sizeof colour);
}

void writeDebugRecords(uint8_t* records, const float (*positions)[4], const float (*second)[4], const uint32_t* indices,
                       uint32_t first, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k) {
        // `first` moves the source only: with first = 4096, k = 0 reads element 4096 but writes
        // record 0.
        const uint32_t entry = indices ? indices[first + k] : first + k;
        uint8_t* record = records + size_t(k) * PD3D11DebugDraw::kRecordBytes;
        std::memcpy(record, positions[entry], sizeof positions[entry]);
        if (second)
            std::memcpy(record + sizeof positions[entry], second[entry], sizeof second[entry]);
    }
}

} // namespace Plinth::PRendering
