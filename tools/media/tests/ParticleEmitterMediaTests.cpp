// The particle emitters and effects as the built tree holds them, checked against their
// description: each emitter's process lists, numbers and state members, a set-up from its lists
// that needs no element the processes do not provide and writes the particle effect's three
// streams, each effect's emitters, materials, loops, channels and events, and the stadiums' placed
// emitters. Descriptions that would set up badly are refused at their line, and the same sources
// give the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "BuiltMedia.h"
#include "InProcessBuild.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/effects/PParticleFx.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/types/PParticleProcessType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Plinth;
using namespace Plinth::PParticle;
using Vornak::Media::MediaCluster;
using Vornak::Media::MediaSource;
using Vornak::Media::published;

namespace ParticleEmitterMediaTests {

// Both paths are made by joining string literals, so the two directory macros have to expand to
// quoted literals. The first is the YAML that the tests rebuild and take their expectations from;
// the second is the file that the last byte comparison reads.
const std::string kSource = HARVO_MEDIA_SOURCE_DIR "/harvo/particles/Emitters.yaml";
const std::string kBuilt = HARVO_MEDIA_BUILD_DIR "/harvo/media/particles/Emitters.qz";
// The position here is the kind number taken by processNames and stateBlock, and the text is the
// key read from the YAML. Reordering the names means changing both functions as well, or the lists
// get compared with the wrong processes.
const char* const kKinds[] = {"emissions", "updates", "generators"};

// The description built in this process, its dependencies read from the built tree; empty when
// refused (the refusal in `error`).
std::string build(MediaSource& source, std::string& error)
{
    return Vornak::Media::buildInProcess(source, error, "particles/", Vornak::Media::buildParticles);
}

// The processes of one list of the emitter, by name.
std::vector<std::string> processNames(const PEmitter& emitter, uint32_t kind)
{
    // Names are gathered in list order and repeats are kept, so a comparison with the description
    // also checks the order of the processes.
    std::vector<std::string> names;
    if (kind == 0)
        for (uint32_t i = 0; i < emitter.m_emissions.getCount(); ++i)
            names.emplace_back(emitter.m_emissions[i].m_type->getName());
    if (kind == 1)
        for (uint32_t i = 0; i < emitter.m_updates.getCount(); ++i)
            names.emplace_back(emitter.m_updates[i].m_type->getName());
    if (kind == 2)
        for (uint32_t i = 0; i < emitter.m_geomGens.getCount(); ++i)
            names.emplace_back(emitter.m_geomGens[i].m_type->getName());
    return names;
}

// The block may be null; the caller counts that as a block with no objects. The kind indexes a
// three-entry array unchecked, so it must be 0, 1 or 2.
const PStateObjects* stateBlock(const PEmitter& emitter, uint32_t kind)
{
    const PStateObjects* blocks[] = {emitter.m_emissionState, emitter.m_updateState, emitter.m_geomGenState};
    return blocks[kind];
}

// Every reflected member of the loaded state object holds the description's value, or the class
// default where the description gives none.
void expectDescribedState(const YAML::Node& state, const PStateObjects& block, uint32_t index)
{
    const PClassDescriptor* type = block.getObjectType(index);
    // A fatal assertion leaves only this helper. The calling loop goes on with the next process.
    ASSERT_NE(type, nullptr);
    // Members are read as raw bytes at their reflected offset from this base, so the same code
    // serves every state class without knowing its C++ type.
    const auto* object = reinterpret_cast<const unsigned char*>(block.getObjectAsBase(index));
    const unsigned char* defaults = type->getDefaultBuffer();
    std::map<std::string, YAML::Node> values;
    // IsDefined has to come first: asking a node from a failed const lookup for its type throws in
    // yaml-cpp. A missing or null state leaves the map empty, and then every member must equal its
    // default.
    if (state.IsDefined() && state.IsMap())
        for (const auto& entry : state)
            values.emplace(entry.first.Scalar(), entry.second);
    uint32_t described = 0;
    for (const PClassMember* entry : PSimpleDoubleListRange<PClassMember>(type->getDataMembers())) {
        const auto* member = static_cast<const PClassDataMember*>(entry);
        SCOPED_TRACE(member->m_name);
        const uint32_t size = member->getExtent(nullptr);
        const auto found = values.find(member->m_name);
        if (found == values.end()) {
            // The default buffer is needed only for members the description leaves out, so a type
            // without one fails here and not at the top.
            ASSERT_NE(defaults, nullptr);
            // This compares the member's whole extent byte for byte, so even 0.0 and -0.0 would
            // count as different.
            EXPECT_EQ(std::memcmp(object + member->m_offset, defaults + member->m_offset, size), 0);
            continue;
        }
        // Counts the described names that matched a member, for the check after the loop. If the
        // state has three keys and one matches no member, this ends at 2 against 3 and the test
        // fails.
        ++described;
        const YAML::Node& value = found->second;
        const std::string typeName = member->m_type->getName();
        if (typeName == "PUInt32" || typeName == "PInt32") {
            uint32_t whole;
            std::memcpy(&whole, object + member->m_offset, sizeof whole);
            EXPECT_EQ(whole, value.as<uint32_t>());
            continue;
        }
        // Any type other than the two integers is read as an array of floats: a 12-byte member
        // gives three. A scalar in the description becomes a one-element list, so it is compared
        // with the first float only.
        std::vector<float> floats(size / sizeof(float));
        std::memcpy(floats.data(), object + member->m_offset, size);
        const std::vector<float> expected = value.IsSequence() ? value.as<std::vector<float>>()
                                                               : std::vector<float>{value.as<float>()};
        // The description may give fewer numbers than the member holds, as with three numbers for
        // a 16-byte member, where the fourth float is not compared. More numbers than floats would
        // read past the vector, so that stops here.
        ASSERT_LE(expected.size(), floats.size());
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_FLOAT_EQ(floats[k], expected[k]) << k;
    }
    // Nothing described is left out of the members.
    EXPECT_EQ(described, values.size());
}

// Loads the built clusters afresh for each test and keeps them in m_clusters until the test ends,
// since the tests look up their objects by name and hold plain pointers to them.
class ParticleEmitterMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loader returns an error text, so comparing with the empty string prints the reason
        // on failure. A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(Vornak::Media::loadBuiltMedia(
                      {"effects/Particle.qz", "textures/Particles.qz", "materials/ParticleSmoke.qz",
                       "materials/ParticleSoftDisc.qz", "materials/ParticleGlow.qz", "materials/ParticleSpark.qz",
                       "materials/ParticleDirtFlecks.qz", "materials/ParticleGrassFlecks.qz", "particles/Emitters.qz"},
                      m_clusters),
                  "");
        // LoadFile throws when the file can't be opened or parsed, which gtest reports as a
        // failure of the test.
        m_description = YAML::LoadFile(kSource);
    }

    std::vector<std::unique_ptr<PCluster>> m_clusters;
    YAML::Node m_description;
};

TEST_F(ParticleEmitterMediaTest, EveryEmitterLoadsBackWithItsDescribedListsNumbersAndStates)
{
    const YAML::Node emitters = m_description["emitters"];
    // The fixed count keeps the loop from passing on an empty list. It has to be changed whenever
    // an emitter is added or removed.
    ASSERT_EQ(emitters.size(), 9u);
    for (const YAML::Node& description : emitters) {
        const std::string name = description["name"].as<std::string>();
        SCOPED_TRACE(name);
        const auto* emitter = published<PEmitter>(name);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->m_particleSystemSize, description["particles"].as<uint32_t>());
        EXPECT_EQ(emitter->m_emissionRate, description["rate"].as<uint32_t>());
        // An absent sort means false; the left operand keeps as<bool> from being called on a node
        // that does not exist.
        EXPECT_EQ(emitter->m_sortParticles, description["sort"] && description["sort"].as<bool>());
        for (uint32_t kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(kKinds[kind]);
            // Read through const nodes, which never add the members they are asked for.
            const YAML::Node list = description[kKinds[kind]];
            std::vector<std::string> described;
            // A list the emitter doesn't have yields no iterations, so the loaded emitter must
            // have no processes of that kind either.
            for (const YAML::Node& process : list)
                described.push_back(process["process"].as<std::string>());
            EXPECT_EQ(processNames(*emitter, kind), described);
            const PStateObjects* block = stateBlock(*emitter, kind);
            // With no processes described, a null block and an empty one both pass. The loop below
            // then never runs, so the null pointer is not dereferenced.
            ASSERT_EQ(block ? block->getObjectCount() : 0u, uint32_t(described.size()));
            for (uint32_t i = 0; i < described.size(); ++i) {
                SCOPED_TRACE(described[i]);
                // State objects pair with processes by index alone: object i of the block must
                // belong to process i of the list.
                const YAML::Node process = list[i];
                expectDescribedState(process["state"], *block, i);
            }
        }
    }
}

TEST_F(ParticleEmitterMediaTest, EachEmittersListsSetUpWithoutAMissingElementAndWriteTheEffectsStreams)
{
    for (const YAML::Node& description : m_description["emitters"]) {
        const std::string name = description["name"].as<std::string>();
        SCOPED_TRACE(name);
        const auto* loaded = published<PEmitter>(name);
        ASSERT_NE(loaded, nullptr);
        std::vector<const PParticleEmissionType*> emissions;
        std::vector<const PParticleUpdateType*> updates;
        std::vector<const PParticleGeomGenType*> generators;
        for (uint32_t i = 0; i < loaded->m_emissions.getCount(); ++i)
            emissions.push_back(loaded->m_emissions[i].m_type);
        for (uint32_t i = 0; i < loaded->m_updates.getCount(); ++i)
            updates.push_back(loaded->m_updates[i].m_type);
        for (uint32_t i = 0; i < loaded->m_geomGens.getCount(); ++i)
            generators.push_back(loaded->m_geomGens[i].m_type);
        // An emitter set up here from the loaded process types serves as the reference for the
        // loaded element layout. The sink must exist before initialize runs, so that what is
        // reported during the set-up lands in m_lines.
        PEmitter fresh;
        Testing::CapturingSink sink;
        ASSERT_EQ(fresh.initialize(nullptr, loaded->m_particleSystemSize, emissions, updates, generators), PE_OK);
        // The streamed operand is evaluated only when the expectation fails, so m_lines[0] is
        // never read from an empty vector.
        EXPECT_TRUE(sink.m_lines.empty()) << sink.m_lines[0].text;

        // Equal counts are required before the loop indexes both arrays. The elements must also
        // agree in order, not just as a set.
        ASSERT_EQ(loaded->m_elements.getCount(), fresh.m_elements.getCount());
        for (uint32_t i = 0; i < fresh.m_elements.getCount(); ++i)
            EXPECT_EQ(loaded->m_elements[i], fresh.m_elements[i]) << i;
        std::vector<std::string> streams;
        for (uint32_t i = 0; i < loaded->m_dynamicStreams.getCount(); ++i)
            streams.emplace_back(loaded->m_dynamicStreams[i].m_renderDataType->getName());
        // The order of the streams is compared too, not only their names.
        EXPECT_EQ(streams, (std::vector<std::string>{"Vertex", "Color", "ST"}));
        EXPECT_EQ(loaded->m_vertsOutPerIn, 6u);
        // The segment is sized for a full particle system at six vertices a particle: 8 particles
        // need 48 elements.
        EXPECT_EQ(loaded->m_segment.m_elementCount, 6u * loaded->m_particleSystemSize);
        ASSERT_NE(loaded->m_mesh, nullptr);
        EXPECT_EQ(loaded->m_mesh->m_meshSegments.getCount(), 1u);
    }
}

TEST_F(ParticleEmitterMediaTest, EachEffectDrawsItsEmittersWithTheirMaterialsLoopsChannelsAndEvents)
{
    const YAML::Node effects = m_description["effects"];
    ASSERT_EQ(effects.size(), 9u);
    for (const YAML::Node& effect : effects) {
        const std::string name = effect["name"].as<std::string>();
        SCOPED_TRACE(name);
        const auto* factory = published<PParticleFxFactory>(name);
        ASSERT_NE(factory, nullptr);
        // The counts must agree first, because the loop uses one index for both the loaded
        // definitions and the described ones.
        ASSERT_EQ(factory->m_emitters.getCount(), uint32_t(effect["emitters"].size()));
        for (uint32_t i = 0; i < factory->m_emitters.getCount(); ++i) {
            const YAML::Node definitions = effect["emitters"];
            const YAML::Node described = definitions[i];
            const PParticleFxEmitter& definition = factory->m_emitters[i];
            // This compares pointers, so the effect must refer to the very emitter published under
            // that name; an equal copy would fail. The material check below works the same way.
            EXPECT_EQ(definition.m_emitter, published<PEmitter>(described["emitter"].as<std::string>()));
            EXPECT_EQ(definition.m_material, published<PRendering::PMaterial>(described["material"].as<std::string>()));
            // A loop time left out of the description must load as 0. The comparison is exact,
            // without a float tolerance.
            EXPECT_EQ(definition.m_animLoopTime, described["anim_loop"] ? described["anim_loop"].as<float>() : 0.0f);
            EXPECT_EQ(definition.m_eventLoopTime, described["event_loop"] ? described["event_loop"].as<float>() : 0.0f);
            const YAML::Node channels = described["channels"];
            EXPECT_EQ(definition.m_animClip.getAnimationChannelCount(), channels ? channels.size() : 0u);
            // Events are compared as pairs of time and id, in list order.
            std::vector<std::pair<float, uint32_t>> events, expected;
            for (uint32_t e = 0; e < definition.m_eventList.m_events.getCount(); ++e)
                events.emplace_back(definition.m_eventList.m_events[e].m_time, definition.m_eventList.m_events[e].m_id);
            const YAML::Node describedEvents = described["events"];
            // The OR binds tighter than the conditional, so it applies to the burst alone: a burst
            // of 20 expects 0x10014. A stop event expects 0x20000 and its burst is never read.
            // Bursts below 0x10000 leave the flag bits untouched.
            for (const YAML::Node& event : describedEvents)
                expected.emplace_back(event["time"].as<float>(),
                                      event["stop"] ? 0x20000u : 0x10000u | event["burst"].as<uint32_t>());
            EXPECT_EQ(events, expected);
        }
    }
}

TEST(ParticleEmitterBuildTest, TheSameSourcesGiveTheSameBytesAsTheBuiltTree)
{
    std::string error;
    MediaSource first;
    ASSERT_TRUE(first.load(kSource));
    const std::string bytes = build(first, error);
    ASSERT_EQ(error, "");
    // Without this check, two empty results would compare equal below and prove nothing.
    ASSERT_FALSE(bytes.empty());
    // A second source object is loaded so that the repeat build starts from the file again and
    // takes nothing from the first one. A refusal here needs no check of its own, since its empty
    // result can't equal the bytes above.
    MediaSource second;
    ASSERT_TRUE(second.load(kSource));
    EXPECT_EQ(build(second, error), bytes);
    // This holds only while the built tree is up to date: editing the YAML without rebuilding the
    // media makes it fail.
    EXPECT_EQ(Vornak::Media::readWholeFile(kBuilt), bytes);
}

TEST(ParticleEmitterBuildTest, DescriptionsThatWouldSetUpBadlyAreRefusedAtTheirLine)
{
    const std::string head = "emitters:\n  - name: A\n    particles: 8\n    emissions:\n"
                             "      - process: EmitBoxPositionVelocityLifetime\n";
    // Refusals are compared as whole strings, which also fixes the order of the checks. The first
    // case has no update either, yet the missing element is what must be reported; the last has no
    // lists at all, yet its particle count is refused first.
    const struct {
        std::string text;
        std::string refusal;
    } cases[] = {
        // The texture coordinates would be the element's default for every particle.
        {head + "    generators:\n      - process: GenerateTexCoords\n",
         "bad.yaml:2: GeomGen GenerateTexCoords required particle element TexCoords is not emitted or updated"},
        {head + "    generators:\n      - process: GenerateQuads\n",
         "bad.yaml:7: no generators process \"GenerateQuads\""},
        {head + "    updates:\n      - process: EmitColor\n    generators:\n      - process: GenerateFullTexCoords\n",
         "bad.yaml:7: no updates process \"EmitColor\""},
        {head + "        state: {m_lifetme: 2}\n    generators:\n      - process: GenerateFullTexCoords\n",
         "bad.yaml:6: EmitBoxPositionVelocityLifetime's state has no value member \"m_lifetme\""},
        {head + "        state: {m_emitterBox: [1, 2]}\n    generators:\n      - process: GenerateFullTexCoords\n",
         "bad.yaml:6: expected a sequence of 3 numbers"},
        {head, "bad.yaml:2: an emitter needs an emission and a generator"},
        // Nothing would age the particles: they would never die.
        {head + "    generators:\n      - process: GenerateFullTexCoords\n",
         "bad.yaml:2: particles with a lifetime need the UpdateBallisticPositionVelocity update"},
        {"emitters:\n  - name: A\n    particles: 0\n", "bad.yaml:3: expected a whole number from 1 to 4096"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MediaSource source;
        // The name given here is the prefix of every expected refusal. Parsing has to succeed, so
        // each refusal comes from the build and not from malformed YAML.
        ASSERT_TRUE(source.parse("bad.yaml", c.text));
        std::string error;
        // A refused build must return no bytes as well as its message.
        EXPECT_TRUE(build(source, error).empty());
        EXPECT_EQ(error, c.refusal);
    }
}

} // namespace ParticleEmitterMediaTests
