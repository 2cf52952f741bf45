/*
 * Stores a trail as a chain of cubic Bezier segments in a fixed point array and samples or walks
 * it. Anchors sit at indices 0, 3, 6 and so on with two handles between neighbours, and each
 * anchor has one attribute record. Points are appended first, then computeHandles shapes the
 * curve, and only then do evaluate and walk see it smoothed.
 */
#include "game/graphics/vfx/VfxRibbonTrail.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Vornak::Graphics {

using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(sVfxRibbonTrailClass, Plinth::PCompiledClassDescriptor<VfxRibbonTrail>("VfxRibbonTrail"));

namespace {

// Below this squared length a tangent is taken as zero.
constexpr float kTinyLengthSqr = 0.0001f;
constexpr float kOneThird = 0.33333334f;
// The walk's interval stack: a segment never needs more than 31 entries.
constexpr uint32_t kWalkStackSize = 32;
// Compared after a pop: with 29 entries left a split pushes two and reaches 31, which still fits
// the stack.
constexpr uint32_t kWalkStackLimit = 30;
// A piece exactly this wide may still be split, one of 0.125 may not, so a segment yields at most
// 8 pieces.
constexpr float kSmallestPiece = 0.25f;

Vector3 bezier(const Vector3* p, float u)
{
    const float v = 1.0f - u;
    return p[0] * (v * v * v) + p[1] * (3.0f * v * v * u) + p[2] * (3.0f * v * u * u) + p[3] * (u * u * u);
}

// A parameter range of one segment together with the curve points at its two ends, carried along
// so that they are not evaluated again.
struct WalkInterval {
    float mA, mB;
    Vector3 mPa, mPb;
};

} // namespace

void VfxRibbonTrail::reflectRegister()
{
    Plinth::bindMember<"mNumPoints", &VfxRibbonTrail::mNumPoints>(sVfxRibbonTrailClass);
    Plinth::bindMember<"mLength", &VfxRibbonTrail::mLength>(sVfxRibbonTrailClass);
    Plinth::bindMember<"mNumSegments", &VfxRibbonTrail::mNumSegments>(sVfxRibbonTrailClass);
    Plinth::bindMember<"mPad0", &VfxRibbonTrail::mPad0>(sVfxRibbonTrailClass);
    Plinth::bindMember<"mPoints", &VfxRibbonTrail::mPoints>(sVfxRibbonTrailClass);
}

void VfxRibbonTrail::clear()
{
    // The counts alone make the trail empty; old points and attributes stay in their arrays until
    // overwritten.
    mNumPoints = 0;
    mLength = 0.0f;
    mNumSegments = 0;
    mPad0 = 0;
}

// The first call stores 1 point and no segment, the second makes 4 points and 1 segment, the third
// 7 and 2. A full trail drops the new point together with its attributes.
void VfxRibbonTrail::appendPoint(const Vector3& position, const float* attributes, uint32_t count)
{
    uint32_t record = 0;
    if (mNumPoints == 0) {
        mPoints[0] = position;
        mNumPoints = 1;
    } else {
        if (mNumPoints + 3 > kMaxPoints)
            return;
        // Both handles start on the new anchor and keep that place until computeHandles moves
        // them.
        mPoints[mNumPoints] = mPoints[mNumPoints + 1] = mPoints[mNumPoints + 2] = position;
        mNumPoints += 3;
        record = mNumSegments + 1;
    }
    // Values beyond kAttributeCount are cut off; with fewer, the rest of the record keeps what it
    // held.
    std::memcpy(mAttributes[record].mValues, attributes, sizeof(float) * std::min(count, kAttributeCount));
    mNumSegments = (mNumPoints - 1) / 3;
}

// Reads only anchors and writes only handles, so it can be repeated after more points are
// appended. Anchors at 0, 3 and 9 on a line give the middle one handles at about 2 and 5, a third
// of the way to each neighbour. The last segment's second handle is not touched and stays on the
// end anchor.
void VfxRibbonTrail::computeHandles()
{
    for (uint32_t i = 0; i < mNumSegments; ++i) {
        if (i == 0) {
            mPoints[1] = mPoints[0];
            continue;
        }
        const Vector3& before = mPoints[3 * i - 3];
        const Vector3& anchor = mPoints[3 * i];
        const Vector3& after = mPoints[3 * i + 3];
        const Vector3 d = after - before;
        const float lengthSqrD = lengthSqr(d);
        // Neighbours that nearly coincide give no direction; a zero tangent avoids the division
        // and puts both handles on the anchor.
        const Vector3 tangent = lengthSqrD < kTinyLengthSqr ? Vector3(0.0f) : d / std::sqrt(lengthSqrD);
        const float in = dot(tangent, anchor - before);
        const float out = dot(tangent, after - anchor);
        mPoints[3 * i - 1] = anchor - tangent * in * kOneThird;
        mPoints[3 * i + 1] = anchor + tangent * out * kOneThird;
    }
}

namespace {

// The segment holding global parameter t and the local parameter there, both clamped.
void locate(float t, uint32_t segments, uint32_t& s, float& u)
{
    t = std::clamp(t, 0.0f, 1.0f);
    const float n = float(segments);
    // Needs at least one segment. The cap matters at t = 1, which would otherwise select one past
    // the last. With 4 segments, t = 0.6 gives segment 2 and a local parameter of about 0.4.
    s = std::min(uint32_t(n * t), segments - 1);
    const float start = float(s) / n;
    u = std::clamp((t - start) / (float(s + 1) / n - start), 0.0f, 1.0f);
}

} // namespace

Vector3 VfxRibbonTrail::evaluate(float t) const
{
    // Fewer than four points hold no complete segment, so the first point stands for the whole
    // trail.
    if (mNumPoints < 4)
        return mPoints[0];
    uint32_t s;
    float u;
    locate(t, mNumSegments, s, u);
    return bezier(&mPoints[3 * s], u);
}

Vector3 VfxRibbonTrail::evaluateLinear(float t) const
{
    if (mNumPoints < 2)
        return mPoints[0];
    uint32_t s;
    float u;
    locate(t, mNumSegments, s, u);
    return mPoints[s] * (1.0f - u) + mPoints[s + 1] * u;
}

// Here u is local to segment i and neither is clamped; i must be below the segment count.
Vector3 VfxRibbonTrail::evaluateSegment(float u, uint32_t i) const { return bezier(&mPoints[3 * i], u); }

Vector3 VfxRibbonTrail::evaluateLinearSegment(float u, uint32_t i) const
{
    return mPoints[i] * (1.0f - u) + mPoints[i + 1] * u;
}

float VfxRibbonTrail::sampleAttribute(float t, uint32_t index) const
{
    uint32_t s;
    float u;
    locate(t, mNumSegments, s, u);
    // Records s and s + 1 belong to the anchors at the segment's two ends: values 2 and 6 with u =
    // 0.25 give 3.
    const float a = mAttributes[s].mValues[index];
    const float b = mAttributes[s + 1].mValues[index];
    return a + (b - a) * u;
}

void VfxRibbonTrail::sampleAttributes(float t, Attributes& out) const
{
    uint32_t s;
    float u;
    locate(t, mNumSegments, s, u);
    for (uint32_t i = 0; i < kAttributeCount; ++i) {
        const float a = mAttributes[s].mValues[i];
        out.mValues[i] = a + (mAttributes[s + 1].mValues[i] - a) * u;
    }
}

void VfxRibbonTrail::walk(VfxRibbonWalkCallback callback, float flatness, float spacing, void* context) const
{
    if (mNumPoints == 0 || mNumSegments == 0)
        return;
    const float flatnessSqr = flatness * flatness;
    const float spacingSqr = spacing * spacing;
    Vector3 last = mPoints[0];
    uint32_t handed = 0;
    Vector3 start = mPoints[0];
    WalkInterval stack[kWalkStackSize];
    for (uint32_t m = 0; m < mNumSegments; ++m) {
        const Vector3* p = &mPoints[3 * m];
        // The Bezier weights at parameter 0.5, which is where the segment is first halved.
        const Vector3 middle = p[0] * 0.125f + p[1] * 0.375f + p[2] * 0.375f + p[3] * 0.125f;
        const Vector3& end = p[3];
        uint32_t top = 0;
        // The later half is pushed first so that the earlier one is popped first; the splits below
        // do the same, keeping the points in trail order.
        stack[top++] = {0.5f, 1.0f, middle, end};
        stack[top++] = {0.0f, 0.5f, start, middle};
        while (top > 0) {
            const WalkInterval piece = stack[--top];
            const float c = (piece.mA + piece.mB) * 0.5f;
            const Vector3 chord = (piece.mPa + piece.mPb) * 0.5f;
            const Vector3 curve = bezier(p, c);
            if (!(lengthSqr(chord - curve) <= flatnessSqr || top >= kWalkStackLimit ||
                  piece.mB - piece.mA < kSmallestPiece)) {
                stack[top++] = {c, piece.mB, curve, piece.mPb};
                stack[top++] = {piece.mA, c, piece.mPa, curve};
                continue;
            }
            // Measured from the last point handed out, not from the start of the piece, so short
            // pieces add up until they exceed the spacing. The trail's end is left out if it lies
            // within the spacing.
            const Vector3 step = piece.mPb - last;
            const float stepSqr = lengthSqr(step);
            if (stepSqr <= spacingSqr)
                continue;
            const Vector3 direction = step / std::sqrt(stepSqr);
            // The first point waits until a direction is known, and the callback's answer to it is
            // ignored.
            if (handed == 0) {
                callback({last, direction, 0.0f}, context);
                handed = 1;
            }
            // Maps back to the whole trail's parameter: in segment 1 of 4, a piece ending at 0.5
            // gives 0.375. A false answer ends the walk.
            if (!callback({piece.mPb, direction, (float(m) + piece.mB) / float(mNumSegments)}, context))
                return;
            ++handed;
            last = piece.mPb;
        }
        start = end;
    }
}

} // namespace Vornak::Graphics
