/*
 * Evaluates a smooth path through control points and lets callers travel it by distance. Each
 * segment is a cubic Hermite curve over four neighbouring points, and buildDistanceTable walks
 * these curves to place samples at roughly even spacing. The distance queries find two
 * neighbouring samples and blend between them, and the world variants add the spline's matrix.
 * Samples store a segment, a parameter and a finished rotation: positions and directions are
 * evaluated afresh from the control points, but rotations stay as they were when the table was
 * built. So the table has to be built again after the points, angles, tension or loop flag change.
 * The line builders only append to the caller's arrays.
 */
#include "engine/scene/gameplay/PSpline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"

namespace Plinth::PGameplay {

PLINTH_CLASS_DESCRIPTOR(s_splineDescriptor, PCompiledClassDescriptor<PSpline>("PSpline"));

namespace {

constexpr float DegreesToRadians = 0.017453292f;
// The parameter step of the direction's forward difference.
constexpr float DirectionStep = 0.01f;

// Lengths take their square root in double precision.
float preciseLength(const Vector3& v) { return float(std::sqrt(double(dot(v, v)))); }

// Coinciding points give the zero vector instead of a division by zero, which lets tangents and
// directions of a degenerate segment vanish quietly.
Vector3 normalizedOrZero(const Vector3& v)
{
    const float size = preciseLength(v);
    return size == 0.0f ? Vector3(0.0f, 0.0f, 0.0f) : v / size;
}

Quat scaled(const Quat& q, float s) { return Quat(q[0] * s, q[1] * s, q[2] * s, q[3] * s); }
Quat added(const Quat& a, const Quat& b) { return Quat(a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]); }

// The slot (0 applied first) of the x, y and z rotations for each order.
constexpr uint8_t EulerSlots[6][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};

} // namespace

// Angles are in radians. The rightmost factor acts first, so order 0 turns about x, then y, then
// z, while order 1 puts y in slot 0, z in slot 1 and x in slot 2. Orders above 5 wrap: 7 acts as
// 1.
Quat eulerToQuat(const Vector3& angles, uint32_t order)
{
    const Quat axes[3] = {
        Quat(std::sin(angles[0] * 0.5f), 0.0f, 0.0f, std::cos(angles[0] * 0.5f)),
        Quat(0.0f, std::sin(angles[1] * 0.5f), 0.0f, std::cos(angles[1] * 0.5f)),
        Quat(0.0f, 0.0f, std::sin(angles[2] * 0.5f), std::cos(angles[2] * 0.5f)),
    };
    Quat slots[3];
    for (int axis = 0; axis < 3; ++axis)
        slots[EulerSlots[order % 6][axis]] = axes[axis];
    return (slots[2] * slots[1]) * slots[0];
}

Vector3 hermiteTangent(const Vector3& a, const Vector3& b, const Vector3& c, float tension)
{
    // The sum reduces to (c - a) / 2, so the tangent points from the previous point to the next.
    // Its length is 1 - tension: 1 at tension 0, and zero at tension 1.
    return normalizedOrZero(((b - a) + (c - b)) * 0.5f) * (1.0f - tension);
}

Vector3 evaluateHermite(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t, float tension)
{
    const Vector3 startTangent = hermiteTangent(a, b, c, tension);
    const Vector3 endTangent = hermiteTangent(b, c, d, tension);
    const float chord = preciseLength(c - b);
    const float t2 = t * t, t3 = t2 * t;
    // At t = 0 the weights leave b alone and at t = 1 they leave c, so the curve passes through
    // its control points. Scaling the tangents by the chord fits the bend to the segment's size.
    // The parameter is not clamped; getSegmentDirection relies on this when it steps past 1.
    const float h00 = 2 * t3 - 3 * t2 + 1, h01 = -2 * t3 + 3 * t2, h10 = t3 - 2 * t2 + t, h11 = t3 - t2;
    return b * h00 + c * h01 + startTangent * (h10 * chord) + endTangent * (h11 * chord);
}

Quat interpolateOrientation(Quat from, const Quat& to, float t)
{
    float cosine = from[0] * to[0] + from[1] * to[1] + from[2] * to[2] + from[3] * to[3];
    // A quaternion and its negative are the same rotation; flipping one when the cosine is
    // negative makes the blend take the shorter way round.
    if (cosine < 0.0f) {
        from = scaled(from, -1.0f);
        cosine = -cosine;
    }
    float fromWeight = 1.0f - t, toWeight = t;
    // Close to 1 the sine in the divisor nears zero, so plain linear weights are used. This branch
    // also takes a cosine that rounding has pushed above 1, where acos would give NaN. Below it, a
    // cosine of 0 at t = 0.5 gives both weights as 0.7071.
    if (cosine < 0.999f) {
        const float angle = std::acos(cosine);
        fromWeight = std::sin((1.0f - t) * angle) / std::sin(angle);
        toWeight = std::sin(t * angle) / std::sin(angle);
    }
    return added(scaled(from, fromWeight), scaled(to, toWeight));
}

uint32_t PSpline::getSegmentCount() const
{
    const uint32_t count = m_controlPoints.getCount();
    if (count < 2)
        return 0;
    // Four points make three segments on an open path and four on a loop, whose last segment runs
    // back to the first point.
    return m_isLoop ? count : count - 1;
}

Vector3 PSpline::getControlPoint(int32_t index) const
{
    const uint32_t count = m_controlPoints.getCount();
    if (count == 0)
        return Vector3(0.0f, 0.0f, 0.0f);
    const Vector3* points = m_controlPoints.getElements();
    // Only -1 needs its own case, as segment evaluation asks for indices from one before the
    // segment to two after its start. With four points, segment 3 reads points 2, 3, 0 and 1.
    if (m_isLoop)
        return index == -1 ? points[count - 1] : points[uint32_t(index) % count];
    // A single point has no neighbour to mirror.
    if (index <= -1)
        return count < 2 ? points[0] : points[0] + (points[0] - points[1]);
    if (uint32_t(index) >= count)
        return count < 2 ? points[0] : points[count - 1] + (points[count - 1] - points[count - 2]);
    return points[index];
}

Vector3 PSpline::evaluateSegment(uint32_t segment, float t) const
{
    const int32_t i = int32_t(segment);
    return evaluateHermite(getControlPoint(i - 1), getControlPoint(i), getControlPoint(i + 1), getControlPoint(i + 2), t,
                           m_tension);
}

Vector3 PSpline::getSegmentDirection(uint32_t segment, float t) const
{
    // At t = 1 the second point lies at 1.01, on the same cubic carried past its end, so no
    // neighbouring segment is consulted.
    return normalizedOrZero(evaluateSegment(segment, t + DirectionStep) - evaluateSegment(segment, t));
}

Quat PSpline::getSegmentOrientation(uint32_t segment, float t) const
{
    const uint32_t count = m_controlPoints.getCount();
    const uint32_t first = count ? segment % count : 0;
    const uint32_t second = count ? (segment + 1) % count : 0;
    // The angle array can be shorter than the point array. The larger index is tested because on a
    // loop's last segment the second one wraps to 0.
    if (std::max(first, second) >= m_eulers.getCount())
        return Quat::identity();
    const Quat from = eulerToQuat(m_eulers[first] * DegreesToRadians, 0);
    const Quat to = eulerToQuat(m_eulers[second] * DegreesToRadians, 0);
    return interpolateOrientation(from, to, t);
}

float PSpline::lengthOfSegment(uint32_t segment) const
{
    if (m_controlPoints.getCount() < 2)
        return 0.0f;
    const int32_t i = int32_t(segment);
    const Vector3 a = getControlPoint(i - 1), b = getControlPoint(i), c = getControlPoint(i + 1),
                  d = getControlPoint(i + 2);
    const float chord = preciseLength(c - b);
    const Vector3 startTangent = hermiteTangent(a, b, c, m_tension) * chord;
    const Vector3 endTangent = hermiteTangent(b, c, d, m_tension) * chord;
    // The curve at t = 1/3 and 2/3, the basis written out.
    const Vector3 third = b * 0.7407407f + c * 0.2592593f + startTangent * 0.1481481f + endTangent * -0.0740741f;
    const Vector3 twoThirds = b * 0.2592592f + c * 0.7407408f + startTangent * 0.0740741f + endTangent * -0.1481481f;
    // The length is that of three straight chords through t = 0, 1/3, 2/3 and 1, so a curved
    // segment comes out somewhat short. The tangent vectors already carry the chord factor.
    return preciseLength(c - twoThirds) + (preciseLength(twoThirds - third) + preciseLength(third - b));
}

float PSpline::approxLength() const
{
    float total = 0.0f;
    for (uint32_t segment = 0; segment < getSegmentCount(); ++segment)
        total += lengthOfSegment(segment);
    return total;
}

void PSpline::buildDistanceTable(float spacing)
{
    const float total = approxLength();
    // A path of no finite length (a point at infinity or not a number) has no samples to place.
    if (total == 0.0f || !std::isfinite(total) || !(spacing > 0.0f)) {
        m_samples.resize(0);
        return;
    }
    // The first guess; the table grows whenever the curve yields more samples.
    const double guess = std::trunc(double(total) / spacing);
    // A path of length 10 with spacing 0.5 gives a guess of 20 and room for 40 samples. The lower
    // bound of 1 guarantees the slot for the first sample; the upper one limits the first
    // allocation only.
    uint32_t capacity = uint32_t(std::clamp(2.0 * guess, 1.0, double(1u << 24)));
    if (m_samples.resizeDiscardingContents(capacity) != PE_OK)
        return;
    // A step in the curve parameter, not a distance: spacing 0.5 gives 0.005, about 200
    // evaluations per segment.
    const float step = spacing * 0.01f;
    m_samples[0] = PSplineSample{0, 0.0f, 0.0f, getSegmentOrientation(0, 0.0f)};
    uint32_t count = 1;
    Vector3 previous = evaluateSegment(0, 0.0f);
    float leftover = 0.0f, accumulated = 0.0f, t = 0.0f, length = 0.0f;
    for (uint32_t segment = 0; segment < getSegmentCount(); ++segment) {
        // False only once accumulated is NaN: a placed sample resets it to 0 and otherwise it
        // stays below the spacing. The remaining segments are then skipped.
        if (!(spacing > accumulated))
            continue;
        do {
            // Reached when the last step landed exactly on 1, which was still evaluated as part of
            // this segment.
            if (t >= 1.0f) {
                t -= 1.0f;
                break;
            }
            const float next = t + step;
            if (next > 1.0f) {
                // The excess carries into the next segment, so the stepping does not restart at
                // each control point: t = 0.998 with step 0.005 leaves 0.003.
                t = next - 1.0f;
                break;
            }
            const Vector3 point = evaluateSegment(segment, next);
            const float chord = preciseLength(point - previous);
            // The chord runs from the last placed sample, not from the last step. The leftover is
            // that sample's overshoot, carried over so that the errors do not add up along the
            // path.
            accumulated = chord + leftover;
            if (accumulated >= spacing) {
                leftover = accumulated - spacing;
                accumulated = 0.0f;
                if (count == capacity) {
                    capacity *= 2;
                    if (m_samples.resize(capacity) != PE_OK) {
                        // When growth fails, the samples placed so far are kept with the length
                        // they cover, so the table and m_length still agree.
                        m_samples.resize(count);
                        m_length = length;
                        return;
                    }
                }
                m_samples[count++] = PSplineSample{int32_t(segment), next, chord, getSegmentOrientation(segment, next)};
                previous = point;
                // Counts nominal spacings, so m_length is (count - 1) times the spacing and can
                // differ from approxLength.
                length += spacing;
            }
            t = next;
        } while (spacing > accumulated);
    }
    m_length = length;
    m_samples.resize(count);
}

// Needs at least one sample, as count - 1 would wrap on an empty table; the callers test for that
// first.
PSpline::SamplePair PSpline::findSamples(float distance) const
{
    const uint32_t count = m_samples.getCount();
    float position = m_length > 0.0f ? distance / m_length * float(count) : 0.0f;
    // Negative, non-finite and past-the-end distances answer from the table's ends.
    if (!(position >= 0.0f))
        position = 0.0f;
    if (position >= float(count))
        position = float(count - 1);
    const uint32_t first = uint32_t(int64_t(position));
    uint32_t second = first + 1;
    // On a loop the stretch after the last sample blends back to sample 0, while on an open path
    // the last sample blends with itself. With 21 samples, position 20.4 gives the pair 20 and 0,
    // or 20 and 20, with blend 0.4.
    if (second >= count)
        second = m_isLoop ? 0 : first;
    return {first, second, position - float(first)};
}

Vector3 PSpline::pointOf(const PSplineSample& sample) const
{
    return evaluateSegment(uint32_t(sample.m_segment), sample.m_parameter);
}

Vector3 PSpline::getPositionAtDistance(float distance) const
{
    if (m_samples.getCount() == 0)
        return evaluateSegment(0, 0.0f);
    const SamplePair pair = findSamples(distance);
    // A straight blend of two curve points, so between samples the path follows the chord; a finer
    // spacing brings it closer to the curve.
    return pointOf(m_samples[pair.m_first]) * (1.0f - pair.m_blend) + pointOf(m_samples[pair.m_second]) * pair.m_blend;
}

Vector3 PSpline::getDirectionAtDistance(float distance) const
{
    if (m_samples.getCount() == 0)
        return getSegmentDirection(0, 0.0f);
    const SamplePair pair = findSamples(distance);
    const PSplineSample& first = m_samples[pair.m_first];
    const PSplineSample& second = m_samples[pair.m_second];
    // The blend is not normalised again: halfway between two unit directions at right angles its
    // length is 0.7071.
    return getSegmentDirection(uint32_t(first.m_segment), first.m_parameter) * (1.0f - pair.m_blend) +
           getSegmentDirection(uint32_t(second.m_segment), second.m_parameter) * pair.m_blend;
}

Matrix3 PSpline::getRotationAtDistance(float distance) const
{
    if (m_samples.getCount() == 0)
        return Matrix3(Quat::identity());
    const SamplePair pair = findSamples(distance);
    return Matrix3(
        interpolateOrientation(m_samples[pair.m_first].m_rotation, m_samples[pair.m_second].m_rotation, pair.m_blend));
}

Vector3 PSpline::getWorldPositionAtDistance(float distance) const
{
    const Matrix4 world = PWorldMatrix::expand(m_localToWorldMatrix);
    // Multiplying by a Vector3 applies only the upper 3x3, so the translation is added by hand.
    // The direction query leaves it out, and keeps whatever scale the matrix has.
    return world * getPositionAtDistance(distance) + world.getTranslation();
}

Vector3 PSpline::getWorldDirectionAtDistance(float distance) const
{
    return PWorldMatrix::expand(m_localToWorldMatrix) * getDirectionAtDistance(distance);
}

Matrix3 PSpline::getWorldRotationAtDistance(float distance) const
{
    return PWorldMatrix::expand(m_localToWorldMatrix).getUpper3x3() * getRotationAtDistance(distance);
}

void PSpline::getSplinePointAndRotation(float distance, Matrix4& transform, bool upright) const
{
    const Matrix4 world = PWorldMatrix::expand(m_localToWorldMatrix);
    const Vector3 direction = world * getDirectionAtDistance(distance);
    const Vector3 up(0.0f, 1.0f, 0.0f);
    Vector3 x, y, z;
    if (upright) {
        // Keeps world up and turns only about it.
        x = normalize(cross(up, direction));
        y = up;
        z = normalize(cross(x, up));
    } else {
        // The side axis brings in the roll from the control points' angles. The direction is kept
        // exactly as z and the side is only made square to it, through y.
        const Vector3 side = (world.getUpper3x3() * getRotationAtDistance(distance)).getCol(0);
        z = normalize(direction);
        y = normalize(cross(direction, side));
        x = normalize(cross(y, z));
    }
    transform = Matrix4(Matrix3(x, y, z), getWorldPositionAtDistance(distance));
}

void PSpline::getSplinePoint(float distance, Matrix4& transform) const
{
    // Replaces the translation alone; the rotation the caller passed in stays.
    transform.setTranslation(getWorldPositionAtDistance(distance));
}

namespace {

void appendVertex(PArray<Vector4>& vertices, const Vector3& point) { vertices.append(Vector4(point, 1.0f)); }

// Index values come from 16-bit counters.
void appendLine(PArray<uint32_t>& indices, uint32_t from, uint32_t to)
{
    // The narrowing keeps the low 16 bits, so vertex 65536 is stored as 0.
    indices.append(uint16_t(from));
    indices.append(uint16_t(to));
}

} // namespace

void PSpline::buildCurveLines(PArray<Vector4>& vertices, PArray<uint32_t>& indices, int32_t steps) const
{
    const uint32_t first = vertices.getCount();
    if (steps > 1) {
        const float step = 1.0f / float(steps);
        for (uint32_t segment = 0; segment < getSegmentCount(); ++segment) {
            // Each segment adds its start and then one point per step, so neighbouring segments
            // repeat their shared point. Two segments at 4 steps give 10 vertices and 9 lines, one
            // of zero length.
            appendVertex(vertices, getControlPoint(int32_t(segment)));
            float t = 0.0f;
            for (int32_t i = 0; i < steps; ++i) {
                t += step;
                appendVertex(vertices, evaluateSegment(segment, t));
            }
        }
    } else {
        for (uint32_t i = 0; i < m_controlPoints.getCount(); ++i)
            appendVertex(vertices, m_controlPoints[i]);
    }
    // Starting at the count taken on entry keeps the new strip from being joined to vertices
    // already in the array.
    for (uint32_t i = first; i + 1 < vertices.getCount(); ++i)
        appendLine(indices, i, i + 1);
}

void PSpline::buildTangentLines(PArray<Vector4>& vertices, PArray<uint32_t>& indices) const
{
    for (uint32_t segment = 0; segment < getSegmentCount(); ++segment) {
        const int32_t i = int32_t(segment);
        const Vector3 point = getControlPoint(i);
        const uint32_t start = vertices.getCount();
        appendVertex(vertices, point);
        // The tangent is drawn before any chord scaling, so each line is 1 - tension long whatever
        // the segment's size.
        appendVertex(vertices, point + hermiteTangent(getControlPoint(i - 1), point, getControlPoint(i + 1), m_tension));
        appendLine(indices, start, start + 1);
    }
}

void PSpline::buildRibbon(PArray<Vector4>& vertices, PArray<uint32_t>& indices, int32_t steps) const
{
    const uint32_t first = vertices.getCount();
    auto appendAcross = [&](const Vector3& point, const Quat& orientation) {
        // Half a unit to either side along the orientation's x axis makes the ribbon one unit
        // wide.
        const Vector3 side = normalize(Matrix3(orientation).getCol(0)) * 0.5f;
        appendVertex(vertices, point - side);
        appendVertex(vertices, point + side);
    };
    if (steps > 1) {
        for (uint32_t segment = 0; segment < getSegmentCount(); ++segment) {
            for (int32_t j = 0; j <= steps; ++j) {
                const float t = float(j) / float(steps);
                appendAcross(evaluateSegment(segment, t), getSegmentOrientation(segment, t));
            }
        }
    } else {
        for (uint32_t i = 0; i < m_controlPoints.getCount(); ++i) {
            const Quat orientation =
                i < m_eulers.getCount() ? eulerToQuat(m_eulers[i] * DegreesToRadians, 0) : Quat::identity();
            appendAcross(m_controlPoints[i], orientation);
        }
    }
    const uint32_t pairs = (vertices.getCount() - first) / 2;
    for (uint32_t pair = 0; pair + 1 < pairs; ++pair) {
        // Each pair is joined to the next by a crossbar, two rails and a diagonal. The last pair
        // has no successor and so gets no crossbar: 5 pairs give 16 lines.
        const uint32_t f = first + 2 * pair;
        appendLine(indices, f, f + 1);
        appendLine(indices, f, f + 2);
        appendLine(indices, f + 1, f + 3);
        appendLine(indices, f + 1, f + 2);
    }
}

// The builders append in local space, so callers must note the vertex count before building and
// pass it as first; earlier vertices are then not transformed a second time.
void PSpline::transformToWorld(PArray<Vector4>& vertices, uint32_t first) const
{
    const Matrix4 world = PWorldMatrix::expand(m_localToWorldMatrix);
    for (uint32_t i = first; i < vertices.getCount(); ++i) {
        const Vector3 point = world * vertices[i].getXYZ() + world.getTranslation();
        vertices[i] = Vector4(point, vertices[i].getW());
    }
}

void PSpline::buildWorldTangentLines(PArray<Vector4>& vertices, PArray<uint32_t>& indices) const
{
    const uint32_t first = vertices.getCount();
    buildTangentLines(vertices, indices);
    transformToWorld(vertices, first);
}

void PSpline::buildWorldRibbon(PArray<Vector4>& vertices, PArray<uint32_t>& indices, int32_t steps) const
{
    const uint32_t first = vertices.getCount();
    buildRibbon(vertices, indices, steps);
    transformToWorld(vertices, first);
}

void PSpline::reflectRegister()
{
    PClassDescriptor& descriptor = s_splineDescriptor;
    constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;
    getClassDescriptorFor<PArray<Vector3>>("PArray<Vector3>");
    // Scripts may read these fields but not write them, which suits a distance table that does not
    // follow such changes by itself.
    bindMember<"m_controlPoints", &PSpline::m_controlPoints>(descriptor, kReadOnly);
    bindMember<"m_eulers", &PSpline::m_eulers>(descriptor, kReadOnly);
    bindMember<"m_localToWorldMatrix", &PSpline::m_localToWorldMatrix>(descriptor, kReadOnly);
    bindMember<"m_isLoop", &PSpline::m_isLoop>(descriptor, kReadOnly);
    bindMember<"m_tension", &PSpline::m_tension>(descriptor, kReadOnly);
    bindMethod<"approxLength", &PSpline::approxLength>(descriptor);
    bindMethod<"getLength", &PSpline::getLength>(descriptor);
    bindMethod<"lengthOfSegment", &PSpline::lengthOfSegment>(descriptor);
    bindMethod<"getIsLooped", &PSpline::getIsLooped>(descriptor);
    bindMethod<"getControlPointCount", &PSpline::getControlPointCount>(descriptor);
    bindMethod<"getSegmentCount", &PSpline::getSegmentCount>(descriptor);
    bindMethod<"getSplinePointAndRotation", &PSpline::getSplinePointAndRotation>(descriptor);
    bindMethod<"getSplinePoint", &PSpline::getSplinePoint>(descriptor);
    bindMethod<"getLocalToWorldMatrix", &PSpline::getLocalToWorldMatrix>(descriptor);
}

} // namespace Plinth::PGameplay
