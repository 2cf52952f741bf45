#pragma once
// The gameplay path: cubic Hermite segments through control points, open or closed, with an
// orientation (Euler angles in degrees) at every point and a tension that flattens the tangents.
// A distance table built on request turns distances along the path into segment positions.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// One entry of the distance table.
struct PSplineSample {
    int32_t m_segment = 0;
    float m_parameter = 0.0f;
    float m_chordDistance = 0.0f; // straight distance from the previous sample's point
    Quat m_rotation = Quat(1.0f, 1.0f, 1.0f, 1.0f);
};

// Orientation from angles in radians; order 0 applies x, then y, then z (see the order table).
Quat eulerToQuat(const Vector3& angles, uint32_t order);
Vector3 evaluateHermite(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t, float tension);
// (1 - tension) * normalise(((b - a) + (c - b)) / 2); zero for a zero vector.
Vector3 hermiteTangent(const Vector3& a, const Vector3& b, const Vector3& c, float tension);
// Spherical below a cosine of 0.999, linear above, along the shorter arc.
Quat interpolateOrientation(Quat from, const Quat& to, float t);

class PSpline : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSpline);

    PSpline() = default;
    virtual ~PSpline() = default;
    PSpline(const PSpline&) = default;
    PSpline& operator=(const PSpline&) = default;

    // Script methods.
    float approxLength() const;
    float getLength() const { return m_length; }
    // 0 with fewer than two control points.
    float lengthOfSegment(uint32_t segment) const;
    bool getIsLooped() const { return m_isLoop; }
    uint32_t getControlPointCount() const { return m_controlPoints.getCount(); }
    // n - 1 open, n looped, 0 below two control points.
    uint32_t getSegmentCount() const;
    void getSplinePointAndRotation(float distance, Matrix4& transform, bool upright) const;
    // Writes only the translation; the rest of the matrix keeps its values.
    void getSplinePoint(float distance, Matrix4& transform) const;
    const PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }

    // Loops wrap; open ends mirror the neighbour across the end point. No points give the origin.
    Vector3 getControlPoint(int32_t index) const;
    Vector3 evaluateSegment(uint32_t segment, float t) const;
    // Zero where the curve does not move.
    Vector3 getSegmentDirection(uint32_t segment, float t) const;
    Quat getSegmentOrientation(uint32_t segment, float t) const;
    // Samples about `spacing` apart along chords of the curve; a spacing that is not positive
    // empties the table.
    void buildDistanceTable(float spacing);
    // Distances outside [0, length) answer from the nearest end of the table.
    Vector3 getPositionAtDistance(float distance) const;
    Vector3 getDirectionAtDistance(float distance) const;
    Matrix3 getRotationAtDistance(float distance) const;
    Vector3 getWorldPositionAtDistance(float distance) const;
    Vector3 getWorldDirectionAtDistance(float distance) const;
    Matrix3 getWorldRotationAtDistance(float distance) const;

    const PArray<PSplineSample>& getSamples() const { return m_samples; }

    static void reflectRegister();

    // Debug line geometry appended to a vertex array (w = 1) and an index array of line pairs.
    // Curve: each segment from its start point in `steps` parameter steps (the control points
    // alone below two steps), consecutive vertices joined.
    void buildCurveLines(PArray<Vector4>& vertices, PArray<uint32_t>& indices, int32_t steps) const;
    // Each segment's start point and its start tangent.
    void buildTangentLines(PArray<Vector4>& vertices, PArray<uint32_t>& indices) const;
    void buildWorldTangentLines(PArray<Vector4>& vertices, PArray<uint32_t>& indices) const;
    // A strip one unit wide across the orientation's x axis, sampled like the curve.
    void buildRibbon(PArray<Vector4>& vertices, PArray<uint32_t>& indices, int32_t steps) const;
    void buildWorldRibbon(PArray<Vector4>& vertices, PArray<uint32_t>& indices, int32_t steps) const;

    PArray<Vector3> m_controlPoints;
    PArray<Vector3> m_eulers; // degrees about x, y and z, one per control point
    const PWorldMatrix* m_localToWorldMatrix = nullptr;
    bool m_isLoop = false;
    float m_tension = 0.0f;

private:
    struct SamplePair {
        uint32_t m_first;
        uint32_t m_second;
        float m_blend;
    };
    SamplePair findSamples(float distance) const;
    Vector3 pointOf(const PSplineSample& sample) const;
    void transformToWorld(PArray<Vector4>& vertices, uint32_t first) const;

    float m_length = 0.0f;
    PArray<PSplineSample> m_samples;
};

} // namespace Plinth::PGameplay
