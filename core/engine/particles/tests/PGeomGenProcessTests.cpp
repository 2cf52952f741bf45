// The geometry generators: every generator's vertices for a fixed particle, with and without its
// optional elements, in the index list's order, and the reach each reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/processes/PGeomGenProcesses.h"
#include "ParticleRecords.h"

using namespace Plinth;
using namespace Plinth::PParticle;
using Vectormath::Scalar::Aos::Vector3;

namespace ParticleProcessTests {

// "PositionVelocityLifetime" at 0, "Size" at 48, "Orientation2D" at 64, "Color" at 80,
// "TexCoords" at 96, "Orientation3D" at 112.
constexpr uint32_t kStride = 144;
// The state takes 48 bytes and each later element starts on a 16-byte boundary. In the offset
// lists below, -1 stands for an element the particle does not have.
constexpr int32_t kState = 0, kSize = 48, kOrientation2D = 64, kColor = 80, kTexCoords = 96, kOrientation3D = 112;
constexpr float kPi = 3.14159265f;

// Particle 0 at (1, 2, 3) and particle 1 at (-1, -2, -3), both moving up the screen.
ParticleRecords twoParticles()
{
    // The two particles mirror each other in position and in the sign of red, so a value in the
    // output shows which of them it came from.
    ParticleRecords records(2, kStride);
    for (uint32_t i = 0; i < 2; ++i) {
        const float sign = i == 0 ? 1.0f : -1.0f;
        // Floats 0 to 2 are the position, 4 to 6 the velocity, here 4 along z, and float 8 is the
        // share of life remaining, so both particles are at age 0.5.
        const float state[12] = {sign, 2 * sign, 3 * sign, 0, 0, 0, 4, 0, 0.5f, 1.0f, 1.0f, 0};
        std::copy(std::begin(state), std::end(state), records.element(i, kState));
        *records.element(i, kSize) = 2.0f;
        *records.element(i, kOrientation2D) = kPi / 2;
        const float color[4] = {0.1f * sign, 0.2f, 0.3f, 0.4f};
        std::copy(std::begin(color), std::end(color), records.element(i, kColor));
        // Ordered as u from, u to, v from, v to: this rectangle covers u 0.25 to 0.5 and v 0 to
        // 0.5.
        const float rectangle[4] = {0.25f, 0.5f, 0.0f, 0.5f};
        std::copy(std::begin(rectangle), std::end(rectangle), records.element(i, kTexCoords));
        const float quaternion[4] = {0, 0, 0, 1};
        std::copy(std::begin(quaternion), std::end(quaternion), records.element(i, kOrientation3D));
    }
    return records;
}

// The camera looks along +y with z up: right (1, 0, 0), up (0, 0, 1), towards the camera -y.
PParticleGeomGenContext renderRecord(ParticleRecords& records, uint32_t count, const uint32_t* indices = nullptr)
{
    // The context points into the records, which must outlive it. No layout is set because these
    // tests hand the element offsets straight to the generator.
    PParticleGeomGenContext context;
    context.m_particleData = records.data();
    context.m_stride = records.stride();
    context.m_count = count;
    context.m_indices = indices;
    context.m_cameraRight = Vector3(1, 0, 0);
    context.m_cameraUp = Vector3(0, 0, 1);
    return context;
}

// Runs a generator into a buffer of `floatsPerVertex`-float vertices and returns them.
std::vector<float> generated(const PParticleGeomGenType& type, const PParticleGeomGenContext& context,
                             std::initializer_list<int32_t> offsets, const PBase* state, uint32_t floatsPerVertex)
{
    // Four floats beyond the expected output act as a guard: they must still hold the marker value
    // afterwards, or the generator wrote too far.
    std::vector<float> out(context.m_count * type.m_verticesPerParticle * floatsPerVertex + 4, kUntouched);
    PParticleVertexStream stream{reinterpret_cast<uint8_t*>(out.data()), floatsPerVertex * 4};
    // Slots the caller does not list stay at -1, so a generator sees those elements as absent.
    int32_t elementOffsets[4] = {-1, -1, -1, -1};
    std::copy(offsets.begin(), offsets.end(), elementOffsets);
    type.generate(context, stream, elementOffsets, state);
    // The generator has to leave the pointer exactly behind its last vertex. For one particle of
    // 3-float positions that is 18 floats, or 72 bytes, on.
    EXPECT_EQ(stream.m_writePointer, reinterpret_cast<uint8_t*>(out.data() + out.size() - 4))
        << "the stream advances past what was written";
    for (size_t k = out.size() - 4; k < out.size(); ++k)
        EXPECT_EQ(out[k], kUntouched);
    out.resize(out.size() - 4);
    return out;
}

using Corners = std::vector<Vector3>;

// The six vertices C0, C1, C3, C0, C3, C2 of corners C0 to C3.
std::vector<float> quad(const Corners& c)
{
    // Seen from the camera, C0 is top right, C1 top left, C2 bottom right and C3 bottom left. The
    // two triangles share the diagonal from C0 to C3.
    std::vector<float> out;
    for (int corner : {0, 1, 3, 0, 3, 2})
        for (int k = 0; k < 3; ++k)
            out.push_back(c[corner][k]);
    return out;
}

void expectFloats(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // Checked first because the loop indexes both vectors by the length of one. A failed ASSERT
    // leaves this helper but not the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], 2e-6f) << "float " << k;
}

// The particle is at (1, 2, 3) and the quad lies in the camera's x and z axes, so y stays 2. With
// m_size 0.5 the corners are 0.5 away on both axes; a size of 2 doubles that to 1. The quarter
// turn takes C0's offset from (0.5, 0.5) to (-0.5, 0.5), giving (0.5, 2, 3.5).
TEST(GeometryGenerators, CameraAlignedQuadsWithAndWithoutSizeAndAngle)
{
    PGenerateCameraAlignedQuadsState s;
    s.m_size = 0.5f;
    ParticleRecords records = twoParticles();
    const struct {
        const char* name;
        std::initializer_list<int32_t> offsets;
        Corners corners;
    } cases[] = {
        {"square of side 2 m_size",
         {kState, -1, -1},
         {{1.5f, 2, 3.5f}, {0.5f, 2, 3.5f}, {1.5f, 2, 2.5f}, {0.5f, 2, 2.5f}}},
        {"scaled by the size", {kState, kSize, -1}, {{2, 2, 4}, {0, 2, 4}, {2, 2, 2}, {0, 2, 2}}},
        {"a quarter turn counter-clockwise",
         {kState, -1, kOrientation2D},
         {{0.5f, 2, 3.5f}, {0.5f, 2, 2.5f}, {1.5f, 2, 3.5f}, {1.5f, 2, 2.5f}}},
        {"both", {kState, kSize, kOrientation2D}, {{0, 2, 4}, {0, 2, 2}, {2, 2, 4}, {2, 2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectFloats(generated(process<PGenerateCameraAlignedQuads>(), renderRecord(records, 1), c.offsets, &s, 3),
                     quad(c.corners));
    }
}

// With velocity up the screen, half the length is 0.5 and half the width 0.5 * 0.5 = 0.25. A
// stretch of 0.25 at speed 4 adds 1, so the half length becomes 0.5 * 2 = 1 and z runs from 2 to 4
// while the width stays. An offset of 1 moves the quad by one half length, to z 3 to 4.
TEST(GeometryGenerators, VelocityAlignedQuadsFollowTheScreenVelocity)
{
    ParticleRecords records = twoParticles();
    const auto state = [](float aspect, float offset, float stretch) {
        PGenerateVelocityAlignedQuadsState s;
        s.m_size = 0.5f;
        s.m_aspect = aspect;
        s.m_offset = offset;
        s.m_speedStretchFactor = stretch;
        return s;
    };
    const struct {
        const char* name;
        PGenerateVelocityAlignedQuadsState state;
        // A velocity of (0, 7, 4) must give the same quad as (0, 0, 4), because its y part points
        // along the view. (0, -3, 0) has nothing left in the view plane, so no direction can be
        // derived and the camera's up is used.
        Vector3 velocity;
        bool sized;
        Corners corners;
    } cases[] = {
        {"half width by aspect",
         state(0.5f, 0, 0),
         {0, 0, 4},
         false,
         {{1.25f, 2, 3.5f}, {0.75f, 2, 3.5f}, {1.25f, 2, 2.5f}, {0.75f, 2, 2.5f}}},
        {"view-plane part only",
         state(0.5f, 0, 0),
         {0, 7, 4},
         false,
         {{1.25f, 2, 3.5f}, {0.75f, 2, 3.5f}, {1.25f, 2, 2.5f}, {0.75f, 2, 2.5f}}},
        {"stretched by speed",
         state(0.5f, 0, 0.25f),
         {0, 0, 4},
         false,
         {{1.25f, 2, 4}, {0.75f, 2, 4}, {1.25f, 2, 2}, {0.75f, 2, 2}}},
        {"shifted a half length",
         state(0.5f, 1, 0),
         {0, 0, 4},
         false,
         {{1.25f, 2, 4}, {0.75f, 2, 4}, {1.25f, 2, 3}, {0.75f, 2, 3}}},
        {"scaled by the size",
         state(0.5f, 0, 0),
         {0, 0, 4},
         true,
         {{1.5f, 2, 4}, {0.5f, 2, 4}, {1.5f, 2, 2}, {0.5f, 2, 2}}},
        {"towards the camera: the square of m_size, shifted by m_offset g m_size U",
         state(0.5f, 1, 0),
         {0, -3, 0},
         true,
         {{1.5f, 2, 4}, {0.5f, 2, 4}, {1.5f, 2, 3}, {0.5f, 2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The records are shared by the cases, so each overwrites the velocity before generating.
        float* e = records.element(0, kState);
        for (int k = 0; k < 3; ++k)
            e[4 + k] = c.velocity[k];
        expectFloats(generated(process<PGenerateVelocityAlignedQuads>(), renderRecord(records, 1),
                               {kState, c.sized ? kSize : -1}, &c.state, 3),
                     quad(c.corners));
    }
}

TEST(GeometryGenerators, PerVertexDataForAFixedParticle)
{
    ParticleRecords records = twoParticles();
    const PParticleGeomGenContext one = renderRecord(records, 1);
    PGenerateConstantNormalsState normals;
    PGenerateConstantTangentsState tangents;
    tangents.m_tangent = Vector3(0.5f, 0.25f, 1);
    PGenerateTiledTexCoordsOverLifetimeState tiles;
    tiles.m_tilesU = 4;
    tiles.m_tilesV = 2;
    // Repeats one vertex for the whole quad, since these generators give all six corners the same
    // value.
    const auto six = [](std::vector<float> vertex) {
        std::vector<float> out;
        for (int i = 0; i < 6; ++i)
            out.insert(out.end(), vertex.begin(), vertex.end());
        return out;
    };
    // A null state goes with generators that have no settings. In the full coordinates C0 is (0,
    // 0) and C3 is (1, 1), so v grows down the quad, whereas the tiled coordinates start at the
    // tile's upper v and fall.
    const struct {
        const PParticleGeomGenType& type;
        std::initializer_list<int32_t> offsets;
        const PBase* state;
        uint32_t floatsPerVertex;
        std::vector<float> vertices;
    } cases[] = {
        {process<PGenerateColor>(), {kColor}, nullptr, 4, six({0.1f, 0.2f, 0.3f, 0.4f})},
        {process<PGenerateConstantNormals>(), {}, &normals, 3, six({0, 1, 0})},
        {process<PGenerateConstantTangents>(), {}, &tangents, 3, six({0.5f, 0.25f, 1})},
        {process<PGenerateFullTexCoords>(), {}, nullptr, 2, {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1}},
        {process<PGenerateTexCoords>(),
         {kTexCoords},
         nullptr,
         2,
         {0.25f, 0, 0.5f, 0, 0.5f, 0.5f, 0.25f, 0, 0.5f, 0.5f, 0.25f, 0.5f}},
        // Age 0.5 of a 4 by 2 atlas: frame 4, column 0 of row 1.
        {process<PGenerateTiledTexCoordsOverLifetime>(),
         {kState},
         &tiles,
         2,
         {0, 0.5f, 0.25f, 0.5f, 0.25f, 0, 0, 0.5f, 0.25f, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        expectFloats(generated(c.type, one, c.offsets, c.state, c.floatsPerVertex), c.vertices);
    }
}

TEST(GeometryGenerators, TiledTexCoordsPlayTheFramesOverTheLife)
{
    ParticleRecords records = twoParticles();
    // The frame is age times plays times tiles, wrapped at the number of tiles, with age being 1
    // minus the remaining life. For two plays at age 0.25 on 4 by 2 tiles that is 0.25 * 2 * 8 =
    // 4: column 0 of row 1, so u starts at 0 and v at 1 - 1/2 = 0.5.
    const struct {
        uint32_t tilesU, tilesV;
        float repeatCount, remaining;
        float u0, vTop, du, dv;
    } cases[] = {
        {4, 2, 1, 1.0f, 0, 1, 0.25f, 0.5f},     // age 0: frame 0
        {4, 2, 1, 0.75f, 0.5f, 1, 0.25f, 0.5f}, // age 0.25: frame 2, in row 0
        {4, 2, 1, 0.0f, 0, 1, 0.25f, 0.5f},     // age 1 wraps to frame 0
        {4, 2, 2, 0.5f, 0, 1, 0.25f, 0.5f},     // two plays: age 0.5 is frame 8, that is 0
        {4, 2, 2, 0.75f, 0, 0.5f, 0.25f, 0.5f}, // two plays: age 0.25 is frame 4
        {0, 0, 1, 0.5f, 0, 1, 1, 1},            // no tiles work as one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tilesU) + "x" + std::to_string(c.tilesV) + " remaining " +
                     std::to_string(c.remaining));
        PGenerateTiledTexCoordsOverLifetimeState s;
        s.m_tilesU = c.tilesU;
        s.m_tilesV = c.tilesV;
        s.m_repeatCount = c.repeatCount;
        // Float 8 of the state is the remaining life; the other floats do not change between the
        // cases.
        records.element(0, kState)[8] = c.remaining;
        const std::vector<float> st =
            generated(process<PGenerateTiledTexCoordsOverLifetime>(), renderRecord(records, 1), {kState}, &s, 2);
        EXPECT_NEAR(st[0], c.u0, 1e-6f);
        EXPECT_NEAR(st[1], c.vTop, 1e-6f);
        // Floats 4 and 5 belong to the third vertex, corner C3, diagonally opposite C0. Checking
        // these two corners fixes both the place and the extent of the tile.
        EXPECT_NEAR(st[4], c.u0 + c.du, 1e-6f);
        EXPECT_NEAR(st[5], c.vTop - c.dv, 1e-6f);
    }
}

TEST(GeometryGenerators, InstanceTransformsAreTheQuaternionsRowsAt48BytesAParticle)
{
    ParticleRecords records = twoParticles();
    // Left at length root 2 on purpose. A normalised quaternion would give a quarter turn about x,
    // with 0 and -1 in the second row; used as it stands, it gives 1 - 2 = -1 and -2 there.
    const float scaled[4] = {1, 0, 0, 1};
    std::copy(std::begin(scaled), std::end(scaled), records.element(1, kOrientation3D));
    std::vector<float> out(24 + 4, kUntouched);
    // The stride is not consulted.
    PParticleVertexStream stream{reinterpret_cast<uint8_t*>(out.data()), 999};
    const int32_t offsets[4] = {kState, kOrientation3D, -1, -1};
    process<PGenerateInstanceTransforms>().generate(renderRecord(records, 2), stream, offsets, nullptr);
    // Each particle takes three rows of four floats, a row of the rotation followed by one
    // coordinate of the position. Two particles make 24 floats, or 96 bytes.
    EXPECT_EQ(stream.m_writePointer, reinterpret_cast<uint8_t*>(out.data() + 24));
    out.resize(24);
    // The identity, then the non-unit (1, 0, 0, 1), which is not normalised.
    expectFloats(out, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 1, 0, 0, -1, 0, -1, -2, -2, 0, 2, -1, -3});
}

TEST(GeometryGenerators, TheIndexListOrdersEveryParticleStream)
{
    ParticleRecords records = twoParticles();
    // Particle 1 is to be written first. If one generator ignored the list, its stream would no
    // longer match the others, particle for particle.
    const uint32_t backToFront[] = {1, 0};
    const PParticleGeomGenContext sorted = renderRecord(records, 2, backToFront);
    PGenerateCameraAlignedQuadsState quads;
    const std::vector<float> vertices =
        generated(process<PGenerateCameraAlignedQuads>(), sorted, {kState, -1, -1}, &quads, 3);
    EXPECT_FLOAT_EQ(vertices[0], -1.0f + 1.0f) << "C0 of the particle at (-1, -2, -3) comes first";
    // One quad of positions is 18 floats, so this is C0 of the second quad written. The default
    // m_size puts it 1 to the right of the particle at x = 1.
    EXPECT_FLOAT_EQ(vertices[18], 1.0f + 1.0f);
    const std::vector<float> colors = generated(process<PGenerateColor>(), sorted, {kColor}, nullptr, 4);
    EXPECT_FLOAT_EQ(colors[0], -0.1f);
    // One quad of colours is 24 floats, so the second particle written starts here.
    EXPECT_FLOAT_EQ(colors[24], 0.1f);
    const std::vector<float> rows = [&] {
        std::vector<float> out(24);
        PParticleVertexStream stream{reinterpret_cast<uint8_t*>(out.data()), 48};
        const int32_t offsets[4] = {kState, kOrientation3D, -1, -1};
        process<PGenerateInstanceTransforms>().generate(sorted, stream, offsets, nullptr);
        return out;
    }();
    // Float 3 ends the first row and holds the position's x; the second particle's x is 12 floats
    // further on, at 15.
    EXPECT_FLOAT_EQ(rows[3], -1.0f);
    EXPECT_FLOAT_EQ(rows[15], 1.0f);
    PGenerateConstantNormalsState normals;
    // Normals do not depend on the particle, so only the amount can be checked: 2 particles, 6
    // vertices and 3 floats make 36.
    EXPECT_EQ(generated(process<PGenerateConstantNormals>(), sorted, {}, &normals, 3).size(), 36u);
}

TEST(GeometryGenerators, NoParticlesWriteNothing)
{
    ParticleRecords records = twoParticles();
    const PParticleGeomGenContext none = renderRecord(records, 0);
    PGenerateCameraAlignedQuadsState camera;
    PGenerateVelocityAlignedQuadsState velocity;
    PGenerateConstantNormalsState normals;
    PGenerateConstantTangentsState tangents;
    PGenerateTiledTexCoordsOverLifetimeState tiles;
    const struct {
        const PParticleGeomGenType& type;
        const PBase* state;
    } cases[] = {
        {process<PGenerateCameraAlignedQuads>(), &camera},
        {process<PGenerateVelocityAlignedQuads>(), &velocity},
        {process<PGenerateConstantNormals>(), &normals},
        {process<PGenerateConstantTangents>(), &tangents},
        {process<PGenerateFullTexCoords>(), nullptr},
        {process<PGenerateInstanceTransforms>(), nullptr},
        {process<PGenerateTexCoords>(), nullptr},
        {process<PGenerateTiledTexCoordsOverLifetime>(), &tiles},
        {process<PGenerateColor>(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        // With a count of 0 not even the first float may change, and the write pointer has to stay
        // where it was.
        float buffer[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
        PParticleVertexStream stream{reinterpret_cast<uint8_t*>(buffer), 12};
        // One set of offsets serves every generator although their elements differ, because no
        // particle is read when the count is 0.
        const int32_t offsets[4] = {kState, kOrientation3D, -1, -1};
        c.type.generate(none, stream, offsets, c.state);
        EXPECT_EQ(stream.m_writePointer, reinterpret_cast<uint8_t*>(buffer));
        for (float f : buffer)
            EXPECT_EQ(f, kUntouched);
    }
}

TEST(GeometryGenerators, MaxExtentIsTheQuadsReachOrTheInstancedMeshRadius)
{
    PGeometry::PMesh mesh;
    PEmitter emitter;
    emitter.m_mesh = &mesh;
    PEmitterInstance instance(emitter);
    // Set by hand, so the expected reach does not depend on the mesh's contents, which are empty
    // here.
    instance.m_instancedMeshRadius = 3.5f;
    EXPECT_EQ(process<PGenerateInstanceTransforms>().getMaxExtent(nullptr, instance), 3.5f);
    PGenerateCameraAlignedQuadsState camera;
    camera.m_size = 2.0f;
    // m_size is half the side of the square, so the farthest point is a corner at m_size times
    // root 2.
    EXPECT_FLOAT_EQ(process<PGenerateCameraAlignedQuads>().getMaxExtent(&camera, instance), 2.0f * 1.4142135f);
    const struct {
        // The reach is m_size times root 2, times the aspect where that exceeds 1, times 1 plus
        // the offset's magnitude. For (2, 1.5, -0.5) that is 3 * root 2 * 1.5; an aspect of 0.5
        // does not reduce it, since the length still counts.
        float size, aspect, offset, extent;
    } velocityCases[] = {
        {2, 1.5f, -0.5f, 3 * 1.4142135f * 1.5f},
        {2, 0.5f, 0, 2 * 1.4142135f},
        {1, 1, 1, 2 * 1.4142135f},
    };
    for (const auto& c : velocityCases) {
        PGenerateVelocityAlignedQuadsState s;
        s.m_size = c.size;
        s.m_aspect = c.aspect;
        s.m_offset = c.offset;
        // A large stretch leaves the expected extents as they are: the reported reach does not
        // include lengthening by speed.
        s.m_speedStretchFactor = 100.0f;
        EXPECT_FLOAT_EQ(process<PGenerateVelocityAlignedQuads>().getMaxExtent(&s, instance), c.extent);
    }
    PGenerateConstantNormalsState normals;
    PGenerateTiledTexCoordsOverLifetimeState tiles;
    // Generators that write no positions add nothing to the reach, so they report 0 and leave the
    // bounds to the others.
    EXPECT_EQ(process<PGenerateConstantNormals>().getMaxExtent(&normals, instance), 0.0f);
    EXPECT_EQ(process<PGenerateTiledTexCoordsOverLifetime>().getMaxExtent(&tiles, instance), 0.0f);
    EXPECT_EQ(process<PGenerateColor>().getMaxExtent(nullptr, instance), 0.0f);
}

} // namespace ParticleProcessTests
