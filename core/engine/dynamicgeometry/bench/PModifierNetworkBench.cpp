// 200 meshes of 2,000 vertices a frame through a "Skin" network (four bones a vertex, 32 palette
// entries) and through a "Morph33" network of three targets: packets sized, written and run as the
// render thread runs them, against a plain loop that builds the same palette and does the same
// arithmetic straight from the sources into the destinations.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/testsupport/PBenchmark.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/PEngine.h"
#include "engine/dynamicgeometry/bench/PlainLoops.h"
#include "engine/dynamicgeometry/PModifierJobPacket.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/dynamicgeometry/PSkinningModifiers.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/renderer/PDrawContext_local.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using Vectormath::Scalar::Aos::Matrix4;

namespace {

using Bench::kBones;
using Bench::kMeshes;
using Bench::kRepetitions;
using Bench::kTargets;
using Bench::kVertices;

// Exits the process at once, so no figure is ever printed for a scene that was only partly set up.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::exit(1);
    }
}

// Gives the vector's storage 16-byte alignment, and with it each packet, which starts on a whole
// word.
struct alignas(16) Word {
    uint8_t m_bytes[16];
};

// One job packet block per mesh, reused every frame.
struct Packets {
    // A block is one 16-byte header word and the packet rounded up to whole words: 100 bytes give
    // (16 + 100 + 15) / 16 = 8 words. The expression is written out twice because m_words is
    // declared, and so initialised, before m_stride, which can't be read yet at that point.
    explicit Packets(uint32_t bytes) : m_words(kMeshes * ((16 + bytes + 15) / 16)), m_stride((16 + bytes + 15) / 16) {}
    // The 1 steps over the header word: with a stride of 8, mesh 2's packet starts at word 17.
    PModifierJobPacket* get(uint32_t mesh) { return reinterpret_cast<PModifierJobPacket*>(&m_words[mesh * m_stride + 1]); }
    std::vector<Word> m_words;
    size_t m_stride;
};

// Writes and runs every mesh's packet; `inputs` gives mesh m's input table, `outputs` its outputs.
template <class Inputs, class Outputs>
void runAll(const PModifierNetwork& network, PModifierContext& context, Packets& packets, Inputs&& inputs,
            Outputs&& outputs)
{
    // Each packet is written afresh every frame and run before the next mesh's is written, so the
    // cost of writing counts in the network's time. The network writes its part first; the
    // streams, destinations and vertex count are the caller's to fill in before the run.
    for (uint32_t m = 0; m < kMeshes; ++m) {
        PModifierJobPacket* packet = packets.get(m);
        network.writeJobPacket(packet, context);
        packet->m_inputStreams = inputs(m);
        outputs(m, packet->getOutputDestinations());
        packet->m_vertexCount = kVertices;
        // Completion is pointed at the packet's own vertex count, so the benchmark needs no
        // separate completion word. The count is set again for each frame.
        packet->m_completionAddress = &packet->m_vertexCount;
        packet->m_completionValue = 0;
        PModifierNetwork::runJobPacket(packet);
    }
}

// The draw context, the modifier context and the input tables all point into this object or its
// vectors. It must therefore stay where it was built, and the source vectors must not be resized
// after the constructor.
struct SkinScene {
    SkinScene()
    {
        require(m_mesh.m_defaultPose.resize(kBones) == PE_OK && m_mesh.m_skeletonMatrices.resize(kBones) == PE_OK &&
                    m_mesh.m_meshSegments.resize(1) == PE_OK && m_mesh.m_meshSegments[0].m_skinBones.resize(kBones) == PE_OK,
                "mesh");
        // Bone b uses hierarchy matrix b and skeleton matrix b, which lets the plain loop index
        // both without a lookup.
        for (uint32_t b = 0; b < kBones; ++b) {
            m_mesh.m_skeletonMatrices[b] = PMatrix4(Bench::skeletonMatrix(b));
            m_mesh.m_meshSegments[0].m_skinBones[b].m_hierarchyMatrixIndex = uint16_t(b);
            m_mesh.m_meshSegments[0].m_skinBones[b].m_skeletonMatrixIndex = uint16_t(b);
        }
        m_instance = std::make_unique<PRendering::PMeshInstance>(m_mesh);
        // One pose more than there are bones, because the joint matrices handed to the draw
        // context start at element 1. Bone 0 then takes pose 1 and bone 31 pose 32; pose 0, the
        // identity, is not used. runLoop has to apply the same shift to get the same palette.
        m_joints.resize(kBones + 1);
        for (uint32_t j = 0; j <= kBones; ++j)
            m_joints[j] = Bench::jointPose(j);
        m_draw.m_meshInstance = m_instance.get();
        m_draw.m_segment = &m_mesh.m_meshSegments[0];
        m_draw.m_jointMatrices = m_joints.data() + 1;
        m_context.m_segmentContext = &m_draw;

        PBench::PInputRandom random(7);
        // Every mesh has sources of its own, 1,200,000 position floats in all, so neither side
        // gains from reading one mesh's data again and again.
        m_positions.resize(size_t(kMeshes) * kVertices * 3);
        m_normals.resize(m_positions.size());
        m_weights.resize(size_t(kMeshes) * kVertices * 4);
        m_indices.resize(m_weights.size());
        Bench::fillSkinSources(random, size_t(kMeshes) * kVertices, m_positions.data(), m_normals.data(),
                               m_weights.data(), m_indices.data());
        m_outPositions.resize(m_positions.size());
        m_outNormals.resize(m_positions.size());
        require(m_network.setModifierCount(1) == PE_OK && m_network.setModifier(0, &getSkinModifier()) == PE_OK &&
                    m_network.compile(nullptr) == PE_OK,
                "skin network");
        // Four pointers a mesh, in the order of the network's inputs: positions, normals, weights,
        // indices. Mesh 5 starts at vertex 10,000, so its row is entries 20 to 23 and its
        // positions start at float 30,000.
        m_tables.resize(kMeshes * 4);
        for (uint32_t m = 0; m < kMeshes; ++m) {
            const size_t v = size_t(m) * kVertices;
            m_tables[4 * m] = reinterpret_cast<const uint8_t*>(&m_positions[3 * v]);
            m_tables[4 * m + 1] = reinterpret_cast<const uint8_t*>(&m_normals[3 * v]);
            m_tables[4 * m + 2] = reinterpret_cast<const uint8_t*>(&m_weights[4 * v]);
            m_tables[4 * m + 3] = &m_indices[4 * v];
        }
    }

    // Writes to the same output arrays as runLoop, so both sides touch the same destination
    // memory.
    void runNetwork(Packets& packets)
    {
        runAll(m_network, m_context, packets, [&](uint32_t m) { return &m_tables[4 * m]; },
               [&](uint32_t m, uint8_t** out) {
                   out[0] = reinterpret_cast<uint8_t*>(&m_outPositions[3 * size_t(m) * kVertices]);
                   out[1] = reinterpret_cast<uint8_t*>(&m_outNormals[3 * size_t(m) * kVertices]);
               });
    }

    void runLoop()
    {
        Matrix4 palette[kBones];
        for (uint32_t m = 0; m < kMeshes; ++m) {
            // The palette is rebuilt for each mesh although the poses don't change, since the
            // network's packets are also written once per mesh. Moving this out of the mesh loop
            // would spare the baseline work that the network still does.
            for (uint32_t b = 0; b < kBones; ++b)
                palette[b] = m_joints[b + 1] * m_mesh.m_skeletonMatrices[b].toMatrix4();
            const size_t v = size_t(m) * kVertices;
            Bench::skinPlainly(palette, kVertices, &m_positions[3 * v], &m_normals[3 * v], &m_weights[4 * v],
                               &m_indices[4 * v], &m_outPositions[3 * v], &m_outNormals[3 * v]);
        }
    }

    // Declared before m_instance, which is built on it, and so destroyed after it.
    PGeometry::PMesh m_mesh;
    std::unique_ptr<PRendering::PMeshInstance> m_instance;
    std::vector<Matrix4> m_joints;
    PRendering::PDrawContext m_draw;
    PModifierContext m_context = {};
    std::vector<float> m_positions, m_normals, m_weights, m_outPositions, m_outNormals;
    std::vector<uint8_t> m_indices;
    std::vector<const uint8_t*> m_tables;
    PModifierNetwork m_network;
};

struct MorphScene {
    MorphScene()
    {
        // Entry 4 of the morph list is "Morph33", counting from "Morph22" at 0.
        PModifier* morph33 = getMorphModifiers()[4];
        require(m_network.setModifierCount(1) == PE_OK && m_network.setModifier(0, morph33) == PE_OK &&
                    m_network.compile(nullptr) == PE_OK,
                "morph network");
        // Input q carries the number q, in line with runLoop, which pairs target q with weight q.
        for (uint32_t q = 0; q < 3; ++q)
            m_network.m_inputs[q].m_info = q;
        require(m_weights.m_weights.resize(3) == PE_OK && m_state.setModifierNetwork(&m_network) == PE_OK &&
                    m_state.setModifierUserData(0, &m_weights) == PE_OK,
                "morph instance");
        // Weight 0 is not set, because the first target takes what the others leave: 1 - 0.3 - 0.2
        // = 0.5.
        m_weights.m_weights[1] = 0.3f;
        m_weights.m_weights[2] = 0.2f;
        m_context.m_segmentState = &m_state;
        PBench::PInputRandom random(11);
        m_targets.resize(size_t(kMeshes) * kVertices * 3 * kTargets);
        Bench::fillMorphTarget(random, m_targets.size(), m_targets.data());
        m_out.resize(size_t(kMeshes) * kVertices * 3);
        m_tables.resize(kMeshes * 3);
        // The targets lie mesh by mesh, three to a mesh. Mesh 2's target 1 is table entry 7 and
        // starts at float (2 * 3 + 1) * 2,000 * 3 = 42,000.
        for (uint32_t m = 0; m < kMeshes; ++m) {
            for (uint32_t t = 0; t < 3; ++t)
                m_tables[3 * m + t] = reinterpret_cast<const uint8_t*>(&m_targets[(size_t(m) * 3 + t) * kVertices * 3]);
        }
    }

    void runNetwork(Packets& packets)
    {
        runAll(m_network, m_context, packets, [&](uint32_t m) { return &m_tables[3 * m]; },
               [&](uint32_t m, uint8_t** out) { out[0] = reinterpret_cast<uint8_t*>(&m_out[3 * size_t(m) * kVertices]); });
    }

    void runLoop()
    {
        // Asks for the weights through getMorphWeight instead of reading the array, so that the
        // first one comes out as the remainder. They are fetched once a frame, as all the meshes
        // share them.
        const float w[3] = {m_weights.getMorphWeight(0), m_weights.getMorphWeight(1), m_weights.getMorphWeight(2)};
        for (uint32_t m = 0; m < kMeshes; ++m) {
            const auto target = [&](uint32_t t) { return reinterpret_cast<const float*>(m_tables[3 * m + t]); };
            Bench::morphPlainly(target(0), target(1), target(2), w, 3 * kVertices, &m_out[3 * size_t(m) * kVertices]);
        }
    }

    PModifierNetwork m_network;
    PModifierNetworkInstance m_state;
    PMorphModifierWeightsUserDataObject m_weights;
    PModifierContext m_context = {};
    std::vector<float> m_targets, m_out;
    std::vector<const uint8_t*> m_tables;
};

// Sizes the packets once, outside the timed part, which holds as long as the scene's context stays
// the same between frames. Each run times the network first and the loop second, and the pair
// keeps that order.
template <class Scene>
void measure(const char* title, const char* figure, Scene& scene)
{
    Packets packets(scene.m_network.getJobPacketSize(scene.m_context));
    PBench::printTitle(title);
    PBench::printFiveRuns(figure, "plain loop", PBench::PRatio::MultipleOfTime, [&] {
        const double network = PBench::bestOf(kRepetitions, [&] { scene.runNetwork(packets); });
        const double loop = PBench::bestOf(kRepetitions, [&] { scene.runLoop(); });
        return PBench::PTimedPair{network, loop};
    });
}

} // namespace

int main()
{
    // Comes before the scenes, which compile networks from the engine's modifiers. The inner block
    // then destroys both scenes before the engine is terminated.
    if (initialiseEngine() != PE_OK)
        return 1;
    {
        auto skin = std::make_unique<SkinScene>();
        measure("200 meshes of 2,000 vertices skinned over four bones", "Skin network", *skin);
        auto morph = std::make_unique<MorphScene>();
        measure("200 meshes of 2,000 vertices morphed from three targets", "Morph33 network", *morph);
    }
    terminateEngine();
    return 0;
}
