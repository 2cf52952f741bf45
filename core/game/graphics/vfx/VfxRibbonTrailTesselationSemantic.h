#pragma once
// How a frame's trails become quads: Beam turns one centre line into a band facing the camera,
// Slash spans the band between two edge curves. Both walk trail A and write one vertex pair per
// handed point, so vertex pairs k and k + 1 form quad k; the texture's v grows with the age
// fraction from 0 at the newest end. At most 1025 pairs (1024 quads) per trail and frame.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Graphics {

struct VfxRibbonTrailFrameData;

// The mesh's five streams, each a run of packed floats written from its first vertex: "Vertex"
// (three per vertex), "Normal" (three), "ST" (two), "Tangent" (three), "Color" (four). A null
// stream is skipped; "Vertex" must be present.
struct VfxRibbonStreamTable {
    enum Stream : uint32_t { kVertex, kNormal, kST, kTangent, kColor, kStreamCount };
    static constexpr uint32_t kFloatsPerVertex[kStreamCount] = {3, 3, 2, 3, 4};

    float* mStreams[kStreamCount] = {};
};

// Writes vertex pairs (left, right) into the streams, refusing past the pair limit. The texture's v
// of a pair is its age fraction less the first pair's.
class VfxRibbonStripWriter {
public:
    static constexpr uint32_t kMaxVertexPairs = 1025;

    explicit VfxRibbonStripWriter(const VfxRibbonStreamTable& streams) : mStreams(streams) {}

    // False, nothing written, once kMaxVertexPairs pairs are written. `color` is four floats.
    bool appendPair(const Vectormath::Scalar::Aos::Vector3& left, const Vectormath::Scalar::Aos::Vector3& right,
                    const Vectormath::Scalar::Aos::Vector3& normal, const Vectormath::Scalar::Aos::Vector3& tangent,
                    float ageFraction, const float* color);
    uint32_t getPairCount() const { return mPairs; }
    // Quads between consecutive pairs.
    uint32_t getQuadCount() const { return mPairs >= 2 ? mPairs - 1 : 0; }

private:
    VfxRibbonStreamTable mStreams;
    uint32_t mPairs = 0;
    float mFirstAgeFraction = 0.0f;
};

class VfxRibbonTrailTesselationSemantic : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailTesselationSemantic);

    static constexpr uint32_t kMaxQuads = VfxRibbonStripWriter::kMaxVertexPairs - 1;

    virtual ~VfxRibbonTrailTesselationSemantic() = default;
    // Writes the frame's vertices; the number of quads written (pairs - 1, or 0 below two pairs).
    virtual uint32_t tesselate(const VfxRibbonTrailFrameData& frame, const VfxRibbonStreamTable& streams) const = 0;
};

// A band of the trail's half width (attribute 1) around trail A, turned to face the view direction.
class VfxRibbonTrailTesselationSemanticBeam : public VfxRibbonTrailTesselationSemantic {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailTesselationSemanticBeam);
    static void reflectRegister();

    uint32_t tesselate(const VfxRibbonTrailFrameData& frame, const VfxRibbonStreamTable& streams) const override;

    uint32_t mPadData = 0;
};

// A band from trail A to trail B at the same parameter, lit from the camera's side.
class VfxRibbonTrailTesselationSemanticSlash : public VfxRibbonTrailTesselationSemantic {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailTesselationSemanticSlash);
    static void reflectRegister();

    uint32_t tesselate(const VfxRibbonTrailFrameData& frame, const VfxRibbonStreamTable& streams) const override;

    uint32_t mPadData = 0;
};

} // namespace Vornak::Graphics
