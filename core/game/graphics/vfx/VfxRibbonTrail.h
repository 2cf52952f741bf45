#pragma once
// A ribbon trail's curve for one drawn frame: a chain of anchors joined by cubic Bezier segments
// whose handles follow the neighbouring anchors, each anchor with a record of six attributes (age
// fraction, half width, red, green, blue, alpha). The frame data carries the frame's two trails and
// the camera from the recording thread to the tessellator.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Graphics {

// What the walk hands its callback: a point, the unit direction from the previously handed point,
// and the point's global curve parameter in [0, 1].
struct VfxRibbonWalkPoint {
    Vectormath::Scalar::Aos::Vector3 mPosition;
    Vectormath::Scalar::Aos::Vector3 mDirection;
    float mT;
};

// False ends the walk.
using VfxRibbonWalkCallback = bool (*)(const VfxRibbonWalkPoint& point, void* context);

class VfxRibbonTrail : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrail);
    static void reflectRegister();

    static constexpr uint32_t kMaxAnchors = 61;
    static constexpr uint32_t kMaxPoints = 1 + 3 * (kMaxAnchors - 1);
    static constexpr uint32_t kAttributeCount = 6;
    // Attribute indices of an anchor's record.
    static constexpr uint32_t kAgeFraction = 0;
    static constexpr uint32_t kHalfWidth = 1;
    static constexpr uint32_t kRed = 2;
    static constexpr uint32_t kAlpha = 5;

    struct Attributes {
        float mValues[kAttributeCount];
    };

    // Back to no anchors.
    void clear();
    // A new last anchor whose two handles start on it; `count` floats (at most six) go to its
    // record. A full trail is left as it is.
    void appendPoint(const Vectormath::Scalar::Aos::Vector3& position, const float* attributes, uint32_t count);
    // Every handle from the anchors around it; the last anchor's incoming handle stays on it so the
    // curve ends without an overshoot.
    void computeHandles();

    // The whole curve at global parameter t (clamped to [0, 1]); anchor 0 for a single anchor.
    Vectormath::Scalar::Aos::Vector3 evaluate(float t) const;
    // The polyline through control points 0 to mNumSegments (handles included) at t.
    Vectormath::Scalar::Aos::Vector3 evaluateLinear(float t) const;
    // Segment i at local u, unclamped and unchecked: the caller keeps i below mNumSegments.
    Vectormath::Scalar::Aos::Vector3 evaluateSegment(float u, uint32_t i) const;
    // Control points i and i + 1 at local u, unclamped and unchecked: i + 1 below mNumPoints.
    Vectormath::Scalar::Aos::Vector3 evaluateLinearSegment(float u, uint32_t i) const;
    // Attribute `index` interpolated along the segment holding t; needs at least one segment.
    float sampleAttribute(float t, uint32_t index) const;
    // All six at once, as sampleAttribute gives each.
    void sampleAttributes(float t, Attributes& out) const;

    // Hands out points along the curve: each segment is cut adaptively into 2 to 8 pieces until
    // its chords lie within `flatness` of the curve, and a piece's end is handed out only when it
    // lies farther than `spacing` from the last handed point. The first handed point is the curve's
    // start, handed just before the first point that passes (its answer is not consulted).
    void walk(VfxRibbonWalkCallback callback, float flatness, float spacing, void* context) const;

    uint32_t getAnchorCount() const { return mNumPoints ? mNumSegments + 1 : 0; }
    const Attributes& getAttributes(uint32_t anchor) const { return mAttributes[anchor]; }

    // 0, or 1 + 3 x segments: anchor k at 3k, its outgoing handle at 3k + 1, the incoming handle
    // of anchor k + 1 at 3k + 2.
    uint32_t mNumPoints = 0;
    float mLength = 0.0f;
    uint32_t mNumSegments = 0;
    uint32_t mPad0 = 0;
    Vectormath::Scalar::Aos::Vector3 mPoints[kMaxPoints];
    Attributes mAttributes[kMaxPoints];
};

// The record a ribbon mesh instance fills for each drawn frame and the tessellator reads on the
// render thread.
struct VfxRibbonTrailFrameData {
    // The centre line, or edge 0 of a two-edged trail.
    VfxRibbonTrail mTrailA;
    // Edge 1; empty for a centre-line trail.
    VfxRibbonTrail mTrailB;
    Vectormath::Scalar::Aos::Vector3 mCameraPosition;
    // Unit length, the way the camera looks.
    Vectormath::Scalar::Aos::Vector3 mViewDirection;
};

} // namespace Vornak::Graphics
