/*
 * Turns particle records into vertex data, six vertices per particle for quads or one 48-byte
 * transform per particle for instanced meshes. A generator reads the elements it needs at byte
 * offsets into each record, visits the particles through forEachParticle and writes through
 * VertexWriter, which leaves the stream's write pointer behind the last vertex. Positions, texture
 * coordinates and colours come from separate generators, so they fit together only while they keep
 * the same particle order and the same corner order. The state classes supply constants such as
 * sizes and tile counts and are registered for reflection here.
 */
#include "engine/particles/processes/PGeomGenProcesses.h"

#include <cmath>
#include <cstring>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/types/PParticleContexts.h"

namespace Plinth::PParticle {

using Vectormath::Scalar::Aos::Vector3;

// Each state class has one descriptor, and its own reflectRegister fills it in. A new state needs
// both.
PLINTH_CLASS_DESCRIPTOR(s_cameraDescriptor,
                        PCompiledClassDescriptor<PGenerateCameraAlignedQuadsState>("PGenerateCameraAlignedQuadsState"));
PLINTH_CLASS_DESCRIPTOR(s_normalsDescriptor,
                        PCompiledClassDescriptor<PGenerateConstantNormalsState>("PGenerateConstantNormalsState"));
PLINTH_CLASS_DESCRIPTOR(s_tangentsDescriptor,
                        PCompiledClassDescriptor<PGenerateConstantTangentsState>("PGenerateConstantTangentsState"));
PLINTH_CLASS_DESCRIPTOR(s_tiledDescriptor, PCompiledClassDescriptor<PGenerateTiledTexCoordsOverLifetimeState>(
                                               "PGenerateTiledTexCoordsOverLifetimeState"));
PLINTH_CLASS_DESCRIPTOR(s_velocityDescriptor, PCompiledClassDescriptor<PGenerateVelocityAlignedQuadsState>(
                                                  "PGenerateVelocityAlignedQuadsState"));

// The bound name is a string kept apart from the C++ member, so renaming the field alone leaves
// the name in the descriptor as it was. A field with no bindMember line is unknown to the
// descriptor; the other reflectRegister functions follow the same pattern.
void PGenerateCameraAlignedQuadsState::reflectRegister()
{
    PClassDescriptor& d = s_cameraDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_size", &PGenerateCameraAlignedQuadsState::m_size>(d);
}

void PGenerateConstantNormalsState::reflectRegister()
{
    PClassDescriptor& d = s_normalsDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_normal", &PGenerateConstantNormalsState::m_normal>(d);
}

void PGenerateConstantTangentsState::reflectRegister()
{
    PClassDescriptor& d = s_tangentsDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_tangent", &PGenerateConstantTangentsState::m_tangent>(d);
}

void PGenerateTiledTexCoordsOverLifetimeState::reflectRegister()
{
    using S = PGenerateTiledTexCoordsOverLifetimeState;
    PClassDescriptor& d = s_tiledDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_tilesU", &S::m_tilesU>(d);
    bindMember<"m_tilesV", &S::m_tilesV>(d);
    bindMember<"m_repeatCount", &S::m_repeatCount>(d);
}

void PGenerateVelocityAlignedQuadsState::reflectRegister()
{
    using S = PGenerateVelocityAlignedQuadsState;
    PClassDescriptor& d = s_velocityDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_size", &S::m_size>(d);
    bindMember<"m_aspect", &S::m_aspect>(d);
    bindMember<"m_offset", &S::m_offset>(d);
    bindMember<"m_speedStretchFactor", &S::m_speedStretchFactor>(d);
}

namespace {

// Ratio of a square's centre-to-corner distance to half its side.
constexpr float kSqrt2 = 1.4142135f;

// The roots, sines and cosines below are computed in double and come back to float in this one
// step.
float rounded(double value) { return float(value); }

// Needs a vector of non-zero length, since it divides by that length. Both callers pass
// cross(right, up), which is non-zero as long as the camera axes are non-zero and not parallel.
Vector3 unit(const Vector3& v) { return v / rounded(std::sqrt(double(dot(v, v)))); }

// The offset counts bytes, not floats. An optional element that is absent has offset -1, which the
// generators test for before they call this.
const float* elementOf(const uint8_t* record, int32_t offset)
{
    return reinterpret_cast<const float*>(record + offset);
}

Vector3 vectorAt(const float* values) { return {values[0], values[1], values[2]}; }

// Writes the stream's vertices one at a time, advancing its write pointer by its stride.
class VertexWriter {
public:
    // Keeps a reference, so each put moves the caller's own stream, and the stream has to outlive
    // the writer.
    explicit VertexWriter(PParticleVertexStream& stream) : m_stream(stream) {}

    // Copies count floats but advances by the stride, so bytes between the two are left untouched:
    // three floats at a stride of 32 write 12 bytes and skip 20. The stride must be at least the
    // size copied, or the next vertex overwrites the end of this one. The copy through memcpy puts
    // no alignment demand on the write pointer.
    void put(const float* values, size_t count)
    {
        std::memcpy(m_stream.m_writePointer, values, count * sizeof(float));
        m_stream.m_writePointer += m_stream.m_stride;
    }
    void put(const Vector3& v) { put(v.m_elements, 3); }
    void put(float u, float v)
    {
        const float st[2] = {u, v};
        put(st, 2);
    }
    // The quad's corners in the order of its two triangles.
    void quad(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3)
    {
        // c0 and c3 are opposite corners and form the edge both triangles share, so the arguments
        // do not run around the rim. The texture coordinate generators rely on this order: c0 gets
        // (0, 0), c1 (1, 0), c3 (1, 1) and c2 (0, 1).
        for (const Vector3* corner : {&c0, &c1, &c3, &c0, &c3, &c2})
            put(*corner);
    }

private:
    PParticleVertexStream& m_stream;
};

// Calls each(record) for every particle in drawing order; the choice of loop is made once.
template <class Each>
void forEachParticle(const PParticleGeomGenContext& context, Each each)
{
    // Without an index list the records are taken in storage order. With one, m_indices[i] picks
    // the record, and size_t keeps the byte offset from wrapping at 32 bits in a large buffer.
    if (context.m_indices) {
        for (uint32_t i = 0; i < context.m_count; ++i)
            each(context.m_particleData + size_t(context.m_stride) * context.m_indices[i]);
    } else {
        const uint8_t* record = context.m_particleData;
        for (uint32_t i = 0; i < context.m_count; ++i, record += context.m_stride)
            each(record);
    }
}

// v turned about the unit axis n by the angle t.
Vector3 rotated(const Vector3& v, const Vector3& n, float t)
{
    // Rodrigues' rotation formula, which holds only for a unit n. With n = cross(right, up) and
    // perpendicular unit camera axes, a quarter turn takes up to minus right. The last term keeps
    // the part of v along n, which is zero for corners lying in the camera plane.
    const float c = rounded(std::cos(double(t)));
    const float s = rounded(std::sin(double(t)));
    return v * c + cross(n, v) * s + n * (dot(n, v) * (1.0f - c));
}

// a and b are half diagonals, already scaled by the state's size. The flags are compile-time, so
// the loop has no test per particle, and offsets[1] or offsets[2] is read only in the versions
// where that element exists.
template <bool Sized, bool Rotated>
void cameraAlignedQuads(const PParticleGeomGenContext& context, VertexWriter& writer, const int32_t* offsets,
                        const Vector3& a, const Vector3& b, const Vector3& n)
{
    forEachParticle(context, [&](const uint8_t* record) {
        const Vector3 p = vectorAt(elementOf(record, offsets[0]));
        Vector3 pa = a, pb = b;
        if constexpr (Sized) {
            // Multiplies the state's size and does not replace it: a state size of 0.5 and an
            // element value of 3 give a half side of 1.5.
            const float k = *elementOf(record, offsets[1]);
            pa = pa * k;
            pb = pb * k;
        }
        if constexpr (Rotated) {
            const float t = *elementOf(record, offsets[2]);
            pa = rotated(pa, n, t);
            pb = rotated(pb, n, t);
        }
        // The opposite corners are the negated half diagonals, so the quad stays centred on p.
        // Both diagonals were turned by the same angle, so its shape is kept too.
        writer.quad(p + pa, p + pb, p - pb, p - pa);
    });
}

// count groups of six copies of one vertex.
void writeConstant(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const Vector3& value)
{
    // Reads no records and ignores the index list, because the same value goes to every vertex
    // whatever the order.
    VertexWriter writer(stream);
    for (uint32_t i = 0; i < context.m_count * 6; ++i)
        writer.put(value);
}

} // namespace

float PGenerateCameraAlignedQuads::getMaxExtent(const PBase* state, const PEmitterInstance&) const
{
    // m_size is half a side, so the corner lies sqrt(2) times as far out when the camera axes are
    // perpendicular unit vectors: a size of 2 gives about 2.83. Turning the quad about its centre
    // does not change that distance.
    return static_cast<const PGenerateCameraAlignedQuadsState*>(state)->m_size * kSqrt2;
}

void PGenerateCameraAlignedQuads::generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                                           const int32_t* elementOffsets, const PBase* state) const
{
    const float s = static_cast<const PGenerateCameraAlignedQuadsState*>(state)->m_size;
    const Vector3& r = context.m_cameraRight;
    const Vector3& u = context.m_cameraUp;
    // With right (1, 0, 0), up (0, 1, 0) and s = 1, a is (1, 1, 0) and b is (-1, 1, 0); together
    // with their negatives they reach the four corners.
    const Vector3 a = (u + r) * s, b = (u - r) * s;
    const Vector3 n = unit(cross(r, u));
    VertexWriter writer(stream);
    // The optional elements are tested once per call, and the result picks one of four loops.
    const bool sized = elementOffsets[1] != -1, turned = elementOffsets[2] != -1;
    if (sized && turned)
        cameraAlignedQuads<true, true>(context, writer, elementOffsets, a, b, n);
    else if (sized)
        cameraAlignedQuads<true, false>(context, writer, elementOffsets, a, b, n);
    else if (turned)
        cameraAlignedQuads<false, true>(context, writer, elementOffsets, a, b, n);
    else
        cameraAlignedQuads<false, false>(context, writer, elementOffsets, a, b, n);
}

float PGenerateVelocityAlignedQuads::getMaxExtent(const PBase* state, const PEmitterInstance&) const
{
    const auto& s = *static_cast<const PGenerateVelocityAlignedQuadsState*>(state);
    // The longer of the two half sides sets the corner distance. The offset counts by magnitude
    // because a negative one shifts the quad just as far, in the other direction.
    return std::fmax(s.m_size, s.m_aspect * s.m_size) * kSqrt2 * (1.0f + std::fabs(s.m_offset));
}

void PGenerateVelocityAlignedQuads::generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                                             const int32_t* elementOffsets, const PBase* state) const
{
    const auto& st = *static_cast<const PGenerateVelocityAlignedQuadsState*>(state);
    const float s = st.m_size;
    const Vector3& r = context.m_cameraRight;
    const Vector3& u = context.m_cameraUp;
    const Vector3 n = unit(cross(r, u));
    const Vector3 fallbackUp = u * s, fallbackE = (u + r) * s, fallbackF = (u - r) * s;
    const int32_t sizeOffset = elementOffsets[1];
    VertexWriter writer(stream);
    forEachParticle(context, [&](const uint8_t* record) {
        const float* e = elementOf(record, elementOffsets[0]);
        const Vector3 p = vectorAt(e);
        // The first element keeps its position in floats 0 to 2 and its velocity in floats 4 to 6;
        // float 3 is skipped.
        const Vector3 v = vectorAt(e + 4);
        const float g = sizeOffset != -1 ? s * *elementOf(record, sizeOffset) : s;
        // Removes the part of the velocity along the view axis so that the quad faces the camera.
        // With n = (0, 0, 1), a velocity of (3, 4, 5) becomes (3, 4, 0) and l is 5.
        const Vector3 w = v - n * dot(v, n);
        const float l = rounded(std::sqrt(double(dot(w, w))));
        Vector3 d, corner, side;
        // l is zero for a particle that stands still or moves straight along n. Dividing by it
        // would give no direction, so such a quad takes its corners from the camera axes.
        if (l > 0.0f) {
            const Vector3 along = w / l;
            // Only the length grows with speed, and only with the speed seen across the view: l =
            // 5 and a stretch factor of 0.1 make the half length 1.5 * g. The width below uses g
            // without the stretch.
            d = along * (g * (1.0f + st.m_speedStretchFactor * l));
            const Vector3 across = cross(along, n) * (st.m_aspect * g);
            // For motion along camera up with an aspect of 1 these are the half diagonals (up +
            // right) and (up - right), the same pair the camera-aligned quads use, so the corner
            // order agrees.
            corner = d + across;
            side = d - across;
        } else {
            corner = fallbackE;
            side = fallbackF;
            d = fallbackUp * g;
        }
        // The offset is measured in half lengths of the quad. For a moving particle 1 puts the
        // trailing edge at p, -1 puts the leading edge there, and 0 keeps the quad centred.
        const Vector3 shift = d * st.m_offset;
        writer.quad(p + corner + shift, p + side + shift, p - side + shift, p - corner + shift);
    });
}

void PGenerateConstantNormals::generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                                        const int32_t*, const PBase* state) const
{
    writeConstant(context, stream, static_cast<const PGenerateConstantNormalsState*>(state)->m_normal);
}

void PGenerateConstantTangents::generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                                         const int32_t*, const PBase* state) const
{
    writeConstant(context, stream, static_cast<const PGenerateConstantTangentsState*>(state)->m_tangent);
}

void PGenerateFullTexCoords::generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                                      const int32_t*, const PBase*) const
{
    // Follows the corner order of VertexWriter::quad, so reordering one means reordering the
    // other. The values are the same for each particle, so the index list is not needed.
    static constexpr float kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    VertexWriter writer(stream);
    for (uint32_t i = 0; i < context.m_count; ++i)
        for (const auto& st : kCorners)
            writer.put(st, 2);
}

void PGenerateTexCoords::generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                                  const int32_t* elementOffsets, const PBase*) const
{
    VertexWriter writer(stream);
    forEachParticle(context, [&](const uint8_t* record) {
        const float* t = elementOf(record, elementOffsets[0]);
        // The element stores a range per axis, both u values before both v values, not two corner
        // points. A range of 0, 1, 0, 1 reproduces the coordinates of PGenerateFullTexCoords.
        const float uMin = t[0], uMax = t[1], vMin = t[2], vMax = t[3];
        writer.put(uMin, vMin);
        writer.put(uMax, vMin);
        writer.put(uMax, vMax);
        writer.put(uMin, vMin);
        writer.put(uMax, vMax);
        writer.put(uMin, vMax);
    });
}

void PGenerateTiledTexCoordsOverLifetime::generate(const PParticleGeomGenContext& context,
                                                   PParticleVertexStream& stream, const int32_t* elementOffsets,
                                                   const PBase* state) const
{
    const auto& s = *static_cast<const PGenerateTiledTexCoordsOverLifetimeState*>(state);
    // A count of 0 becomes 1, which avoids dividing by zero in du and dv and in the remainder by
    // frames.
    const uint32_t tilesU = s.m_tilesU ? s.m_tilesU : 1;
    const uint32_t tilesV = s.m_tilesV ? s.m_tilesV : 1;
    const uint32_t frames = tilesU * tilesV;
    const float du = 1.0f / float(tilesU), dv = 1.0f / float(tilesV);
    VertexWriter writer(stream);
    forEachParticle(context, [&](const uint8_t* record) {
        const float* e = elementOf(record, elementOffsets[0]);
        // e[8] * e[9] is the share of life left, so x climbs from 0 at birth to repeat count times
        // frames at the end. With 4 by 2 tiles, one repeat and half the life left, x is 4. At the
        // very end x is 8, which the remainder wraps to frame 0.
        const float x = (1.0f - e[8] * e[9]) * s.m_repeatCount * float(frames);
        // Ages outside a life may show any frame, but never convert out of range.
        const uint32_t frame = std::fabs(x) < 0x1p62f ? uint32_t(int64_t(x)) % frames : 0;
        // Frames run along u first and then on to the next row, with the first row at v = 1 and
        // later rows below it. Frame 4 of a 4 by 2 grid is column 0 of row 1: u from 0 to 0.25 and
        // v from 0.5 down to 0.
        const float u0 = float(frame % tilesU) * du, u1 = u0 + du;
        const float vTop = 1.0f - float(frame / tilesU) * dv, vBottom = vTop - dv;
        writer.put(u0, vTop);
        writer.put(u1, vTop);
        writer.put(u1, vBottom);
        writer.put(u0, vTop);
        writer.put(u1, vBottom);
        writer.put(u0, vBottom);
    });
}

float PGenerateInstanceTransforms::getMaxExtent(const PBase*, const PEmitterInstance& instance) const
{
    // The size comes from the mesh the instance draws, so the state plays no part.
    return instance.m_instancedMeshRadius;
}

void PGenerateInstanceTransforms::generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                                           const int32_t* elementOffsets, const PBase*) const
{
    // The three rows are this generator's whole buffer, so they advance by 48 bytes whatever the stride.
    float* out = reinterpret_cast<float*>(stream.m_writePointer);
    forEachParticle(context, [&](const uint8_t* record) {
        const float* p = elementOf(record, elementOffsets[0]);
        const float* q = elementOf(record, elementOffsets[1]);
        const float x = q[0], y = q[1], z = q[2], w = q[3];
        // The rotation matrix of the quaternion (x, y, z, w) in rows, with the position as fourth
        // column. It is a pure rotation only for a unit quaternion. (0, 0, 0, 1) gives the
        // identity, and a quarter turn about Z, (0, 0, 0.707, 0.707), starts the rows with 0, -1,
        // 0 and 1, 0, 0.
        const float rows[12] = {
            1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w,     2 * x * z + 2 * y * w,     p[0],
            2 * x * y + 2 * z * w,     1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w,     p[1],
            2 * x * z - 2 * y * w,     2 * y * z + 2 * x * w,     1 - 2 * x * x - 2 * y * y, p[2],
        };
        std::memcpy(out, rows, sizeof(rows));
        out += 12;
    });
    // The loop advanced a local pointer, so the stream is brought up to date here; otherwise it
    // would still point at the first transform.
    stream.m_writePointer = reinterpret_cast<uint8_t*>(out);
}

void PGenerateColor::generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                              const int32_t* elementOffsets, const PBase*) const
{
    VertexWriter writer(stream);
    forEachParticle(context, [&](const uint8_t* record) {
        const float* color = elementOf(record, elementOffsets[0]);
        // All six vertices get the same four floats, so the colour does not vary across the quad.
        for (int vertex = 0; vertex < 6; ++vertex)
            writer.put(color, 4);
    });
}

} // namespace Plinth::PParticle
