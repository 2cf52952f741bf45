/*
 * Tests two oriented boxes for overlap by looking for an axis that separates them. A box is built
 * from a transform, whose columns become the rows of the orientation, and from either half extents
 * or two local corners; the corner form also moves the scale out of the axes into the half
 * extents. The overlap test then works in the first box's frame and stops at the first separating
 * axis.
 */
#include "engine/scene/gameplay/POrientedBox.h"

#include <cmath>

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kTolerance = 1e-5f;

// The matrix is stored by columns, four floats apart, so row 1 is read from elements 1, 5 and 9.
Vector3 rowOf(const Matrix3& m, int r) { return {m.m_elements[r], m.m_elements[4 + r], m.m_elements[8 + r]}; }

void setRow(Matrix3& m, int r, const Vector3& v)
{
    for (int c = 0; c < 3; ++c)
        m.m_elements[4 * c + r] = v[c];
}

Vector3 absolute(const Vector3& v) { return {std::fabs(v.getX()), std::fabs(v.getY()), std::fabs(v.getZ())}; }

// A unit vector square to the unit `axis`, from the world axis least along it: that world axis
// itself when `axis` is another world axis.
Vector3 squareTo(const Vector3& axis)
{
    // The least component of a unit axis is at most 0.577 in size, so what remains after the
    // subtraction is well away from zero length and can be normalised. For (0.6, 0.8, 0) the pick
    // is z, giving (0, 0, 1).
    int least = 0;
    for (int w = 1; w < 3; ++w)
        least = std::fabs(axis[w]) < std::fabs(axis[least]) ? w : least;
    Vector3 world(0.0f, 0.0f, 0.0f);
    world[least] = 1.0f;
    return normalize(world - axis * dot(axis, world));
}

} // namespace

POrientedBox::POrientedBox(const Matrix4& transform, const Vector3& halfExtents)
    : m_halfExtents(halfExtents), m_center(transform.getTranslation())
{
    setOrientation(transform);
}

POrientedBox::POrientedBox(const Matrix4& transform, const Point3& minimum, const Point3& maximum)
{
    setOrientation(transform);
    const Point3 middle((minimum.getX() + maximum.getX()) * 0.5f, (minimum.getY() + maximum.getY()) * 0.5f,
                        (minimum.getZ() + maximum.getZ()) * 0.5f);
    // The middle goes through the full transform, scale included, and the half extents must be set
    // before normalizeAxes, which multiplies them. Corners (0, 0, 0) and (2, 4, 6) under a scale
    // of 3 give centre (3, 6, 9) and half extents (3, 6, 9).
    m_center = transform * middle;
    m_halfExtents = Vector3((maximum.getX() - minimum.getX()) * 0.5f, (maximum.getY() - minimum.getY()) * 0.5f,
                            (maximum.getZ() - minimum.getZ()) * 0.5f);
    normalizeAxes();
}

void POrientedBox::setOrientation(const Matrix4& transform)
{
    m_orientation = transpose(transform.getUpper3x3());
}

void POrientedBox::normalizeAxes()
{
    Vector3 axes[3];
    bool flat[3];
    for (int k = 0; k < 3; ++k) {
        const Vector3 axis = rowOf(m_orientation, k);
        const float squares = axis.getX() * axis.getX() + axis.getY() * axis.getY() + axis.getZ() * axis.getZ();
        const float scale = float(std::sqrt(double(squares)));
        // An axis so short that its squares underflow to zero counts as flat too.
        flat[k] = scale == 0.0f;
        axes[k] = flat[k] ? Vector3(0.0f, 0.0f, 0.0f) : axis / scale;
        m_halfExtents[k] = flat[k] ? 0.0f : m_halfExtents[k] * scale;
    }
    // Filled in axis order, each from the ones standing by then; taking a_k = a_(k+1) x a_(k+2) keeps
    // the frame right-handed.
    for (int k = 0; k < 3; ++k) {
        if (!flat[k])
            continue;
        const int next = (k + 1) % 3, after = (k + 2) % 3;
        const Vector3 across = cross(axes[next], axes[after]);
        // With z flat and x and y standing, the cross product gives z directly. With only x
        // standing, y comes from squareTo and z then from the cross product. With all three flat
        // the result is the world axes.
        if (lengthSqr(across) > 0.0f)
            axes[k] = normalize(across);
        else if (!flat[next] || !flat[after])
            axes[k] = squareTo(flat[next] ? axes[after] : axes[next]);
        else
            axes[k] = Vector3(k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f);
        // Cleared so that the axes filled later can build on this one.
        flat[k] = false;
    }
    for (int k = 0; k < 3; ++k)
        setRow(m_orientation, k, axes[k]);
}

bool POrientedBox::overlaps(const POrientedBox& other) const
{
    // For nearly parallel edges the cross product is close to zero, and so are the distance and
    // the radii; the tolerance keeps rounding from passing for a gap there.
    const Vector3 eps(kTolerance);
    const Vector3& eA = m_halfExtents;
    const Vector3& eB = other.m_halfExtents;
    const Vector3 t = other.m_center - m_center;
    const Vector3 T = m_orientation * t;
    // Row i of R holds a_i against B's three axes, so column j is b_j in A's frame.
    Vector3 R[3], AR[3];
    for (int i = 0; i < 3; ++i) {
        const Vector3 a = rowOf(m_orientation, i);
        R[i] = Vector3(dot(a, rowOf(other.m_orientation, 0)), dot(a, rowOf(other.m_orientation, 1)),
                       dot(a, rowOf(other.m_orientation, 2)));
        AR[i] = absolute(R[i]);
    }
    // A's axes.
    const Vector3 rB(dot(eB, AR[0]), dot(eB, AR[1]), dot(eB, AR[2]));
    // Using eA directly as the radius takes A's rows as unit axes. Two aligned boxes of half
    // extent 1 with centres 2 apart are not separated here; 2.1 apart they are.
    if (!allLessOrEqual(absolute(T), (eA + rB) + eps))
        return false;
    // B's axes.
    const Vector3 rA = AR[0] * eA.getX() + AR[1] * eA.getY() + AR[2] * eA.getZ();
    const Vector3 along = R[0] * T.getX() + R[1] * T.getY() + R[2] * T.getZ();
    if (!allLessOrEqual(absolute(along), (rA + eB) + eps))
        return false;
    // The edge axes a_i x b_j, one group per i.
    for (int i = 0; i < 3; ++i) {
        const int p = (i + 1) % 3, q = (i + 2) % 3;
        // The component j of each vector belongs to the axis a_i x b_j, so one comparison covers
        // three axes. For i = 0, p is 1 and q is 2.
        const Vector3 distances = absolute(R[p] * T[q] - R[q] * T[p]);
        const Vector3 radiiA = AR[q] * eA[p] + AR[p] * eA[q];
        if (!allLessOrEqual(distances, (radiiA + symmetricCross(eB, AR[i])) + eps))
            return false;
    }
    return true;
}

bool orientedBoxesOverlap(const Matrix4& transformA, const Matrix4& transformB, const Vector3& halfExtentsA,
                          const Vector3& halfExtentsB)
{
    return POrientedBox(transformA, halfExtentsA).overlaps(POrientedBox(transformB, halfExtentsB));
}

Vector3 symmetricCross(const Vector3& u, const Vector3& v)
{
    return {u.getY() * v.getZ() + u.getZ() * v.getY(), u.getZ() * v.getX() + u.getX() * v.getZ(),
            u.getX() * v.getY() + u.getY() * v.getX()};
}

bool allLessOrEqual(const Vector3& a, const Vector3& b)
{
    // Written as "not greater" on purpose of the NaN rule: with <= instead, a NaN centre would
    // make overlaps return false.
    return !(a.getX() > b.getX()) && !(a.getY() > b.getY()) && !(a.getZ() > b.getZ());
}

} // namespace Plinth::PGameplay
