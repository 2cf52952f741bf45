/*
 * Turns one frame's trails into a strip of vertex pairs. Each tesselate builds a context on the
 * stack, with a writer and references to both trails, and has trail A walked with a callback. The
 * callback gets the context back as a void pointer, works out a left and a right position for the
 * point and appends them through the writer. The writer moves its streams on together, so a pair
 * has the same index in each stream that is present.
 */
#include "game/graphics/vfx/VfxRibbonTrailTesselationSemantic.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "game/graphics/vfx/VfxRibbonTrail.h"

namespace Vornak::Graphics {

using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(sTesselationSemanticClass,
                        Plinth::PCompiledClassDescriptor<VfxRibbonTrailTesselationSemantic, Plinth::PBase,
                                                         Plinth::PClassDescriptorAbstract>(
                            "VfxRibbonTrailTesselationSemantic"));
PLINTH_CLASS_DESCRIPTOR(sBeamClass, Plinth::PCompiledClassDescriptor<VfxRibbonTrailTesselationSemanticBeam,
                                                                     VfxRibbonTrailTesselationSemantic>(
                                        "VfxRibbonTrailTesselationSemanticBeam"));
PLINTH_CLASS_DESCRIPTOR(sSlashClass, Plinth::PCompiledClassDescriptor<VfxRibbonTrailTesselationSemanticSlash,
                                                                      VfxRibbonTrailTesselationSemantic>(
                                         "VfxRibbonTrailTesselationSemanticSlash"));

namespace {

// Below this squared length a side or normal vector is taken as zero.
constexpr float kTinyLengthSqr = 0.0001f;
// Beam's walk: flatness and spacing; Slash spaces its points closer.
constexpr float kFlatness = 0.01f;
constexpr float kBeamSpacing = 0.1f;
constexpr float kSlashSpacing = 0.01f;

// The cut is a length of 0.01. Shorter vectors give zero instead of being divided by a length
// close to 0.
Vector3 unitOrZero(const Vector3& v)
{
    const float lengthSqrV = lengthSqr(v);
    return lengthSqrV < kTinyLengthSqr ? Vector3(0.0f) : v / std::sqrt(lengthSqrV);
}

void put(float*& stream, const Vector3& v)
{
    stream[0] = v.getX();
    stream[1] = v.getY();
    stream[2] = v.getZ();
    stream += 3;
}

// Holds the trails by reference, so the frame has to outlive the walk.
struct StripContext {
    VfxRibbonStripWriter mWriter;
    const VfxRibbonTrail& mTrailA;
    const VfxRibbonTrail& mTrailB;
    // Beam: the view direction; Slash: the camera position.
    Vector3 mCamera;
};

// With direction (0, 1, 0), view (0, 0, 1) and half width 0.25 the cross product is (1, 0, 0), so
// the pair lies 0.25 to either side along x. Where the trail runs along the view direction the
// side is zero and both vertices fall on the centre line.
bool beamPoint(const VfxRibbonWalkPoint& point, void* context)
{
    auto& strip = *static_cast<StripContext*>(context);
    VfxRibbonTrail::Attributes attributes;
    strip.mTrailA.sampleAttributes(point.mT, attributes);
    const Vector3 side = unitOrZero(cross(point.mDirection, strip.mCamera)) *
                         attributes.mValues[VfxRibbonTrail::kHalfWidth];
    return strip.mWriter.appendPair(point.mPosition - side, point.mPosition + side, strip.mCamera, point.mDirection,
                                    attributes.mValues[VfxRibbonTrail::kAgeFraction],
                                    &attributes.mValues[VfxRibbonTrail::kRed]);
}

// The band's width comes from the distance between the curves, so the half width is not used. Age
// and colour are sampled from trail A alone. The normal points from the vertex on trail A to the
// camera and serves both vertices.
bool slashPoint(const VfxRibbonWalkPoint& point, void* context)
{
    auto& strip = *static_cast<StripContext*>(context);
    VfxRibbonTrail::Attributes attributes;
    strip.mTrailA.sampleAttributes(point.mT, attributes);
    const Vector3 other = strip.mTrailB.evaluate(point.mT);
    const Vector3 normal = unitOrZero(strip.mCamera - point.mPosition);
    return strip.mWriter.appendPair(point.mPosition, other, normal, point.mDirection,
                                    attributes.mValues[VfxRibbonTrail::kAgeFraction],
                                    &attributes.mValues[VfxRibbonTrail::kRed]);
}

} // namespace

bool VfxRibbonStripWriter::appendPair(const Vector3& left, const Vector3& right, const Vector3& normal,
                                      const Vector3& tangent, float ageFraction, const float* color)
{
    // Tested before anything is written, so a refused pair leaves the streams and the count as
    // they were.
    if (mPairs >= kMaxVertexPairs)
        return false;
    if (mPairs == 0)
        mFirstAgeFraction = ageFraction;
    // Age fractions 0.2 and then 0.5 give v 0 and 0.3, so the texture starts at the first pair
    // whatever its age.
    const float v = ageFraction - mFirstAgeFraction;
    float** streams = mStreams.mStreams;
    put(streams[VfxRibbonStreamTable::kVertex], left);
    put(streams[VfxRibbonStreamTable::kVertex], right);
    // A reference to the writer's own copy of the pointer: put moves it on for the next pair,
    // while the caller's table keeps its start addresses.
    if (float*& out = streams[VfxRibbonStreamTable::kNormal]) {
        put(out, normal);
        put(out, normal);
    }
    if (float*& out = streams[VfxRibbonStreamTable::kST]) {
        out[0] = 0.0f;
        out[1] = v;
        out[2] = 1.0f;
        out[3] = v;
        out += 4;
    }
    if (float*& out = streams[VfxRibbonStreamTable::kTangent]) {
        put(out, tangent);
        put(out, tangent);
    }
    // Both vertices get the same four floats, so colour varies along the ribbon but not across it.
    if (float*& out = streams[VfxRibbonStreamTable::kColor]) {
        for (uint32_t vertex = 0; vertex < 2; ++vertex)
            for (uint32_t i = 0; i < 4; ++i)
                *out++ = color[i];
    }
    ++mPairs;
    return true;
}

void VfxRibbonTrailTesselationSemanticBeam::reflectRegister()
{
    Plinth::bindMember<"mPadData", &VfxRibbonTrailTesselationSemanticBeam::mPadData>(sBeamClass);
}

uint32_t VfxRibbonTrailTesselationSemanticBeam::tesselate(const VfxRibbonTrailFrameData& frame,
                                                          const VfxRibbonStreamTable& streams) const
{
    // Trail B is passed only to fill the shared context; beamPoint does not read it.
    StripContext strip{VfxRibbonStripWriter(streams), frame.mTrailA, frame.mTrailB, frame.mViewDirection};
    frame.mTrailA.walk(beamPoint, kFlatness, kBeamSpacing, &strip);
    // Taken from the writer, so pairs it refused are not counted.
    return strip.mWriter.getQuadCount();
}

void VfxRibbonTrailTesselationSemanticSlash::reflectRegister()
{
    Plinth::bindMember<"mPadData", &VfxRibbonTrailTesselationSemanticSlash::mPadData>(sSlashClass);
}

uint32_t VfxRibbonTrailTesselationSemanticSlash::tesselate(const VfxRibbonTrailFrameData& frame,
                                                           const VfxRibbonStreamTable& streams) const
{
    // The last field is a position here, not a direction: slashPoint subtracts the point from it
    // to get the normal.
    StripContext strip{VfxRibbonStripWriter(streams), frame.mTrailA, frame.mTrailB, frame.mCameraPosition};
    frame.mTrailA.walk(slashPoint, kFlatness, kSlashSpacing, &strip);
    return strip.mWriter.getQuadCount();
}

} // namespace Vornak::Graphics
