// 64 emitter instances of 500 particles each (near a capacity of 512) drawn as sorted camera-
// aligned quads with a colour and a flip-book tile each: every instance's render record filled
// and its segment updated into three vertex buffers, as the render thread fills them. Against
// it, a direct loop that sorts an index array by depth and writes the same vertices. Before
// timing, both write every buffer and the bytes are compared.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/bench/PParticleSimulationBench.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleElementConfigs.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/processes/PGeomGenProcesses.h"
#include "engine/particles/types/PParticleContexts.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PParticle;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr uint32_t kInstances = 64;
constexpr uint32_t kCapacity = 512;
constexpr uint32_t kParticles = 500;
// Six vertices, two triangles, per particle: 6 * 512 = 3072, or 36864 bytes of positions at 12
// bytes each. With 500 particles, 3000 vertices are written and the tail keeps its zeros.
constexpr uint32_t kVertices = 6 * kCapacity;
constexpr uint32_t kRepetitions = 10;
constexpr uint32_t kTiles = 4;
// Bytes per vertex of the three buffers: position, colour, texture coordinates.
constexpr uint32_t kStrides[3] = {12, 16, 8};

// Ends the whole process with status 1, so code after a call may rely on the condition. It also
// guards the comparison of the two outputs in main.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::exit(1);
    }
}

const PParticleGeomGenType* generator(PParticleProcess process)
{
    // The table holds one family and starts at its first enumerator, so the camera-aligned quads
    // land on index 0. A process from another family would index outside the table.
    return PParticleGeomGenType::getStaticTypes()[size_t(process) - size_t(PParticleProcess::GenerateCameraAlignedQuads)];
}

// Three vertex buffers of room for a full instance, as a draw's placed blocks.
struct Buffers {
    // The blocks point into the byte vectors and m_pointers into the blocks. The vectors must not
    // be resized afterwards, and a copied Buffers would still point at the blocks of its source.
    Buffers()
    {
        for (uint32_t b = 0; b < 3; ++b) {
            m_bytes[b].assign(size_t(kStrides[b]) * kVertices, 0);
            m_blocks[b].m_stride = kStrides[b];
            m_blocks[b].setData(m_bytes[b].data(), uint32_t(m_bytes[b].size()));
            m_pointers[b] = &m_blocks[b];
        }
    }
    std::vector<uint8_t> m_bytes[3];
    PGeometry::PDataBlock m_blocks[3];
    PGeometry::PDataBlock* m_pointers[3];
};

// Header and record are kept in one 16-byte aligned object, which gives the header room for one
// render record behind it.
struct alignas(16) InstanceData {
    PGeometry::PDynamicInstanceData m_header{1, sizeof(PParticleGeomGenContext), {}};
    unsigned char m_record[sizeof(PParticleGeomGenContext)] = {};
};

// The emitter, its particles and the camera that both contenders draw. Instances and the draw
// context hold pointers to other members, so a Scene has to stay where it was built.
struct Scene {
    Scene()
    {
        const PParticleGeomGenType* geomGens[] = {generator(PParticleProcess::GenerateCameraAlignedQuads),
                                                  generator(PParticleProcess::GenerateColor),
                                                  generator(PParticleProcess::GenerateTiledTexCoordsOverLifetime)};
        // The enumerators serve as indices without an offset, which holds as long as the emission
        // processes come first in the enumeration. None of them emits here; the particles are
        // written by hand below.
        const PParticleEmissionType* emissions[] = {
            PParticleEmissionType::getStaticTypes()[size_t(PParticleProcess::EmitBoxPositionVelocityLifetime)],
            PParticleEmissionType::getStaticTypes()[size_t(PParticleProcess::EmitColor)],
            PParticleEmissionType::getStaticTypes()[size_t(PParticleProcess::EmitSize)]};
        require(m_emitter.initialize(nullptr, kCapacity, emissions, {}, geomGens) == PE_OK, "emitter");
        require(m_emitter.m_dynamicStreams.getCount() == 3, "three vertex buffers");
        m_emitter.m_sortParticles = true;
        // Indices into the state objects follow the order of geomGens: 2 is the tiled coordinates,
        // 0 the camera-aligned quads. The casts are unchecked, so reordering that array means
        // changing these numbers too.
        auto* tiles = static_cast<PGenerateTiledTexCoordsOverLifetimeState*>(m_emitter.m_geomGenState->getObjectAsBase(2));
        tiles->m_tilesU = tiles->m_tilesV = kTiles;
        // Kept for runLoop, which scales its corners by the same size as the emitter's generator.
        m_size = static_cast<PGenerateCameraAlignedQuadsState*>(m_emitter.m_geomGenState->getObjectAsBase(0))->m_size;
        for (uint32_t i = 0; i < m_emitter.m_elements.getCount(); ++i) {
            PParticleElementConfig config;
            config.m_type = m_emitter.m_elements[i];
            require(m_layout.m_configs.append(config) == PE_OK, "layout");
        }
        require(m_layout.computeLayout() == PE_OK, "layout");
        // Size and colour are looked up, while the position and lifetime state is read from the
        // start of the record without a lookup, here and in runLoop.
        require(m_layout.findOffset(&getParticleElementType(PParticleElement::Size), m_sizeOffset) == PE_OK &&
                    m_layout.findOffset(&getParticleElementType(PParticleElement::Color), m_colorOffset) == PE_OK,
                "elements");

        // Particles in a box ahead of a camera looking down and across the box.
        PBench::PInputRandom random(112);
        auto unit = [&random] { return float(random.next() % 10000) / 10000.0f; };
        // One block holds the records of all instances: instance k begins at record 500 * k. It is
        // sized once, as the instances keep raw pointers into it.
        m_particles.assign(size_t(m_layout.m_stride) * kParticles * kInstances, 0);
        for (uint32_t i = 0; i < kParticles * kInstances; ++i) {
            uint8_t* record = m_particles.data() + size_t(m_layout.m_stride) * i;
            m_layout.initialiseRecord(record);
            auto* state = reinterpret_cast<float*>(record);
            // unit() runs from 0 to 0.9999, so x lies in -20 to 20, y in 0 to 10 and z between -45
            // and -5.
            state[0] = 40 * unit() - 20, state[1] = 10 * unit(), state[2] = -40 * unit() - 5;
            // Lifetime, its reciprocal and the remaining time have to fit together, as the
            // flip-book frame comes from their product. The lifetime is at least 1, so the
            // division is always defined.
            state[10] = 1 + 2 * unit();
            state[9] = 1 / state[10];
            state[8] = state[10] * unit();
            *reinterpret_cast<float*>(record + m_sizeOffset) = 0.5f + unit();
            auto* color = reinterpret_cast<float*>(record + m_colorOffset);
            color[0] = unit(), color[1] = unit(), color[2] = unit(), color[3] = unit();
        }
        // The second and third columns are perpendicular and of unit length (0.64 + 0.36 = 1), so
        // the matrix is a pure rotation about x with the camera placed at height 5.
        m_camera.m_worldMatrix =
            PMatrix4x3(Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 0.8f, 0.6f, 0), Vector4(0, -0.6f, 0.8f, 0), Vector4(0, 5, 0, 1)));
        m_camera.m_hasWorldMatrix = true;
        m_draw.m_camera = &m_camera;
        for (uint32_t k = 0; k < kInstances; ++k) {
            m_instances.push_back(std::make_unique<PEmitterInstance>(m_emitter));
            PEmitterInstance& instance = *m_instances.back();
            // The instance is pointed at the shared records instead of simulating its own, so its
            // data, stride, layout and count must be set together.
            instance.m_particleData = m_particles.data() + size_t(m_layout.m_stride) * kParticles * k;
            instance.m_particleStride = m_layout.m_stride;
            instance.m_elementConfigs = &m_layout;
            instance.m_particleCount = kParticles;
        }
    }

    void runEmitter(Buffers& buffers)
    {
        for (const std::unique_ptr<PEmitterInstance>& instance : m_instances) {
            InstanceData data;
            instance->fillVertexData(data.m_header.getVertexData(), m_draw);
            m_emitter.updateSegment(0, &data.m_header, buffers.m_pointers, nullptr);
        }
    }

    // The same vertices from the same record, sorted through an index array.
    void runLoop(Buffers& buffers)
    {
        for (const std::unique_ptr<PEmitterInstance>& instance : m_instances) {
            InstanceData data;
            // The same fill as in runEmitter, so both timings include its cost and both start from
            // the same record.
            instance->fillVertexData(data.m_header.getVertexData(), m_draw);
            const auto& record = *reinterpret_cast<const PParticleGeomGenContext*>(data.m_header.getVertexData());
            const Vector3 r = record.m_cameraRight, u = record.m_cameraUp;
            // Points from the scene to the viewer, so a smaller key is farther away. With R = (1,
            // 0, 0) and U = (0, 1, 0) it is (0, 0, 1): a particle at z = -40 sorts before one at z
            // = -5.
            const Vector3 towardsViewer = cross(r, u);
            const uint32_t count = record.m_count;
            const uint32_t stride = record.m_stride;
            const uint8_t* particles = record.m_particleData;
            // The arrays keep their storage between instances and runs, so after the first
            // instance these calls allocate nothing.
            m_keys.resize(count);
            m_order.resize(count);
            for (uint32_t i = 0; i < count; ++i) {
                const auto* p = reinterpret_cast<const float*>(particles + size_t(stride) * i);
                m_keys[i] = p[0] * towardsViewer.getX() + p[1] * towardsViewer.getY() + p[2] * towardsViewer.getZ();
                m_order[i] = i;
            }
            // std::sort gives equal keys no fixed order, so the byte comparison in main counts on
            // particles of one instance not sharing a depth.
            std::sort(m_order.begin(), m_order.end(), [this](uint32_t a, uint32_t b) { return m_keys[a] < m_keys[b]; });

            // Half diagonals of the quad. With R = (1, 0, 0), U = (0, 1, 0), size 1 and k = 1 they
            // are (1, 1, 0) and (-1, 1, 0), which gives a quad two units wide around the particle.
            const Vector3 a = (u + r) * m_size, b = (u - r) * m_size;
            // The three cursors return to the start for each instance, so the buffers end up
            // holding the vertices of the last one.
            auto* position = reinterpret_cast<float*>(buffers.m_bytes[0].data());
            auto* colour = reinterpret_cast<float*>(buffers.m_bytes[1].data());
            auto* st = reinterpret_cast<float*>(buffers.m_bytes[2].data());
            constexpr float du = 1.0f / float(kTiles), dv = 1.0f / float(kTiles);
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* particle = particles + size_t(stride) * m_order[i];
                const auto* e = reinterpret_cast<const float*>(particle);
                const float k = *reinterpret_cast<const float*>(particle + m_sizeOffset);
                const Vector3 p(e[0], e[1], e[2]);
                const Vector3 pa = a * k, pb = b * k;
                // Two triangles that share the diagonal from p + pa to p - pa. The six coordinate
                // pairs written below follow this same corner order.
                const Vector3 corners[6] = {p + pa, p + pb, p - pa, p + pa, p - pa, p - pb};
                for (const Vector3& corner : corners) {
                    std::memcpy(position, corner.m_elements, 12);
                    position += 3;
                }
                const float* c = reinterpret_cast<const float*>(particle + m_colorOffset);
                for (int v = 0; v < 6; ++v, colour += 4)
                    std::memcpy(colour, c, 16);
                // Age times the 16 tiles. With lifetime 2 and 0.5 remaining, age is 0.75 and x is
                // 12: frame 12 is column 0, row 3, so u runs from 0 to 0.25 and v from 0.25 down
                // to 0.
                const float x = (1.0f - e[8] * e[9]) * float(kTiles * kTiles);
                // A particle with no time left has age 1 and x = 16, which the remainder wraps to
                // frame 0. The step through int64_t keeps a negative x defined, which a direct
                // conversion to unsigned would not.
                const uint32_t frame = uint32_t(int64_t(x)) % (kTiles * kTiles);
                const float u0 = float(frame % kTiles) * du, u1 = u0 + du;
                const float top = 1.0f - float(frame / kTiles) * dv, bottom = top - dv;
                const float coordinates[12] = {u0, top, u1, top, u1, bottom, u0, top, u1, bottom, u0, bottom};
                std::memcpy(st, coordinates, sizeof(coordinates));
                st += 12;
            }
            for (PGeometry::PDataBlock& block : buffers.m_blocks)
                block.m_elementCount = 6 * count;
        }
    }

    PEmitter m_emitter;
    PParticleElementConfigs m_layout;
    uint32_t m_sizeOffset = 0;
    uint32_t m_colorOffset = 0;
    float m_size = 1.0f;
    std::vector<uint8_t> m_particles;
    PRendering::PViewRecord m_camera;
    PRendering::PDrawContext m_draw;
    // Declared after the emitter, layout and particles that the instances point to, so the
    // instances are destroyed before them.
    std::vector<std::unique_ptr<PEmitterInstance>> m_instances;
    std::vector<float> m_keys;
    std::vector<uint32_t> m_order;
};

} // namespace

int main()
{
    // Comes first because both benchmarks look up process and element types while setting up.
    initializeParticleTypes();
    if (measureSimulation() != 0)
        return 1;
    {
        // The inner scope destroys the scene and its emitter before terminateParticleTypes empties
        // the process families.
        auto scene = std::make_unique<Scene>();
        Buffers emitted, looped;
        scene->runEmitter(emitted);
        scene->runLoop(looped);
        // An exact byte comparison: the loop must keep the emitter's order of float operations,
        // since a different rounding in one vertex ends the run. The untouched tails match because
        // both buffer sets start as zeros.
        for (uint32_t b = 0; b < 3; ++b)
            require(emitted.m_bytes[b] == looped.m_bytes[b], "the emitter and the loop write the same vertices");

        PBench::printTitle("64 instances of 500 sorted camera-aligned quads with colour and tiled coordinates");
        PBench::printFiveRuns("emitter segment updates", "direct loop", PBench::PRatio::MultipleOfTime, [&] {
            const double emitter = PBench::bestOf(kRepetitions, [&] { scene->runEmitter(emitted); });
            const double loop = PBench::bestOf(kRepetitions, [&] { scene->runLoop(looped); });
            return PBench::PTimedPair{emitter, loop};
        });
    }
    terminateParticleTypes();
    return 0;
}
