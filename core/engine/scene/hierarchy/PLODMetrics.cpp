/*
 * Reduces a box and an eye position to one number, either a distance or a share of the screen. The
 * distances are taken directly in world space. screenSize() first rules out an eye inside the box,
 * then looks up the outline corners for the eye's region, projects them and takes the area of the
 * polygon they form.
 */
#include "engine/scene/hierarchy/PLODMetrics.h"

#include <cmath>

#include "engine/core/maths/PBoxRegion.h"

namespace Plinth::PLOD {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// A projected corner this close to the eye plane, or behind it, makes the outline meaningless.
constexpr float MinimumReciprocalDepth = 1e-5f;

} // namespace

Vector3 getEyePosition(const PWorldMatrix* cameraWorldMatrix)
{
    return cameraWorldMatrix ? cameraWorldMatrix->m_matrix.getTranslation() : Vector3(0.0f, 0.0f, 0.0f);
}

float distanceToBoundBox(const Vector3& minBounds, const Vector3& maxBounds, const Vector3& eye)
{
    // For a box from 0 to 10 on each axis and an eye at (13, 5, 14) the gaps are 3, -5 and 4,
    // giving 4 where the straight line would give 5.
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
    // Without this, count - 1 would wrap and read far outside the array.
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
    const PBoxSilhouette& silhouette = getBoxSilhouette(getEyeRegionCode(minBounds, maxBounds, eye));
    if (silhouette.m_count == 0)
        return 1.0f;
    Vector2 outline[6];
    bool behindEye = false;
    for (uint32_t i = 0; i < silhouette.m_count; ++i) {
        const Vector4 projected =
            viewProjection * Vector4(getBoxCorner(minBounds, maxBounds, silhouette.m_corners[i]), 1.0f);
        const float reciprocal = 1.0f / projected.getW();
        behindEye |= reciprocal < MinimumReciprocalDepth;
        outline[i] = Vector2(projected.getX() * reciprocal, projected.getY() * reciprocal);
    }
    if (behindEye)
        return 1.0f;
    // Over the area 4 of the projected screen square from -1 to 1.
    const float fraction = getTwiceSignedArea(outline, silhouette.m_count) * 0.5f * 0.25f;
    // The area is not clipped to the screen, so an outline reaching past its edges is capped here;
    // the negated test also turns a NaN into 1. An outline from -0.5 to 0.5 on both axes has twice
    // the area 2, giving 2 * 0.5 * 0.25 = 0.25.
    if (!(fraction < 1.0f))
        return 1.0f;
    return fraction < 0.0f ? 0.0f : fraction;
}

} // namespace Plinth::PLOD
