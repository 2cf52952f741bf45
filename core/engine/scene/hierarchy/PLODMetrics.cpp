#include "engine/scene/hierarchy/PLODMetrics.h"

#include <cmath>

#include "engine/core/maths/PBoxRegion.h"

namespace Plinth::PLOD {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

struct SilhouetteRow {
    uint8_t m_code;
    PSilhouette m_silhouette;
};

// The hull vertices of the projected-area method for the regions that see one face (4 corners)
// or two or three faces (6 corners); every other region sees no outline.
constexpr SilhouetteRow SilhouetteRows[] = {
    {1, {4, {0, 4, 6, 2}}},         {2, {4, {1, 3, 7, 5}}},         {4, {4, {0, 1, 5, 4}}},
    {5, {6, {0, 1, 5, 4, 6, 2}}},   {6, {6, {0, 1, 3, 7, 5, 4}}},   {8, {4, {3, 2, 6, 7}}},
    {9, {6, {4, 6, 7, 3, 2, 0}}},   {10, {6, {3, 2, 6, 7, 5, 1}}},  {16, {4, {0, 2, 3, 1}}},
    {17, {6, {0, 4, 6, 2, 3, 1}}},  {18, {6, {0, 2, 3, 7, 5, 1}}},  {20, {6, {0, 2, 3, 1, 5, 4}}},
    {21, {6, {3, 1, 5, 4, 6, 2}}},  {22, {6, {0, 2, 3, 7, 5, 4}}},  {24, {6, {0, 2, 6, 7, 3, 1}}},
    {25, {6, {0, 4, 6, 7, 3, 1}}},  {26, {6, {0, 2, 6, 7, 5, 1}}},  {32, {4, {4, 5, 7, 6}}},
    {33, {6, {4, 5, 7, 6, 2, 0}}},  {34, {6, {1, 3, 7, 6, 4, 5}}},  {36, {6, {0, 1, 5, 7, 6, 4}}},
    {37, {6, {0, 1, 5, 7, 6, 2}}},  {38, {6, {0, 1, 3, 7, 6, 4}}},  {40, {6, {3, 2, 6, 4, 5, 7}}},
    {41, {6, {0, 4, 5, 7, 3, 2}}},  {42, {6, {1, 3, 2, 6, 4, 5}}},
};

constexpr std::array<PSilhouette, 64> makeSilhouetteTable()
{
    std::array<PSilhouette, 64> table{};
    for (const SilhouetteRow& row : SilhouetteRows)
        table[row.m_code] = row.m_silhouette;
    return table;
}

constexpr std::array<PSilhouette, 64> SilhouetteTable = makeSilhouetteTable();

// A projected corner this close to the eye plane, or behind it, makes the outline meaningless.
constexpr float MinimumReciprocalDepth = 1e-5f;

} // namespace

const std::array<PSilhouette, 64>& getSilhouetteTable() { return SilhouetteTable; }

Vector3 getEyePosition(const PWorldMatrix* cameraWorldMatrix)
{
    return cameraWorldMatrix ? cameraWorldMatrix->m_matrix.getTranslation() : Vector3(0.0f, 0.0f, 0.0f);
}

float distanceToBoundBox(const Vector3& minBounds, const Vector3& maxBounds, const Vector3& eye)
{
    float largest = -INFINITY;
    for (int axis = 0; axis < 3; ++axis)
        largest = std::fmax(largest, std::fmax(minBounds[axis] - eye[axis], eye[axis] - maxBounds[axis]));
    return largest > 0.0f ? largest : 0.0f;
}

float distanceToNode(const Vector3& minBounds, const Vector3& maxBounds, const Vector3& eye)
{
    return length(eye - (minBounds + maxBounds) * 0.5f);
}

bool isInsideClosedBox(const Vector3& minBounds, const Vector3& maxBounds, const Vector3& eye)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (eye[axis] < minBounds[axis] || eye[axis] > maxBounds[axis])
            return false;
    }
    return true;
}

uint32_t getEyeRegionCode(const Vector3& minBounds, const Vector3& maxBounds, const Vector3& eye)
{
    return getBoxRegionCode(minBounds, maxBounds, eye);
}

float getTwiceSignedArea(const Vector2* vertices, uint32_t count)
{
    if (count == 0)
        return 0.0f;
    float sum = 0.0f;
    Vector2 previous = vertices[count - 1];
    for (uint32_t i = 0; i < count; ++i) {
        sum += (previous.getY() + vertices[i].getY()) * (previous.getX() - vertices[i].getX());
        previous = vertices[i];
    }
    return sum;
}

float screenSize(const Vector3& minBounds, const Vector3& maxBounds, const Vector3& eye, const Matrix4& viewProjection)
{
    if (isInsideClosedBox(minBounds, maxBounds, eye))
        return 1.0f;
    const PSilhouette& silhouette = SilhouetteTable[getEyeRegionCode(minBounds, maxBounds, eye)];
    if (silhouette.m_count == 0)
        return 1.0f;
    Vector2 outline[6];
    bool behindEye = false;
    for (uint32_t i = 0; i < silhouette.m_count; ++i) {
        const uint8_t corner = silhouette.m_corners[i];
        const Vector4 point((corner & 1) ? maxBounds.getX() : minBounds.getX(),
                            (corner & 2) ? maxBounds.getY() : minBounds.getY(),
                            (corner & 4) ? maxBounds.getZ() : minBounds.getZ(), 1.0f);
        const Vector4 projected = viewProjection * point;
        const float reciprocal = 1.0f / projected.getW();
        behindEye |= reciprocal < MinimumReciprocalDepth;
        outline[i] = Vector2(projected.getX() * reciprocal, projected.getY() * reciprocal);
    }
    if (behindEye)
        return 1.0f;
    // Over the area 4 of the projected screen square from -1 to 1.
    const float fraction = getTwiceSignedArea(outline, silhouette.m_count) * 0.5f * 0.25f;
    if (!(fraction < 1.0f))
        return 1.0f;
    return fraction < 0.0f ? 0.0f : fraction;
}

} // namespace Plinth::PLOD
