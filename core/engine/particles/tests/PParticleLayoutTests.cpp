#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine//core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/model/PParticleProcessHeader.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/processes/PEmissionProcesses.h"
#include "engine/particles/processes/PGeomGenProcesses.h"
#include "engine/particles/processes/PUpdateProcesses.h"
#include "engine/particles/tests/ParticleModuleRun.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Plinth;
using namespace Plinth::PParticle;

namespace ParticleLayoutTests {

using E = PParticleElement;

const PParticleElementType* element(E e) { return &getParticleElementType(e); }
const PParticleEmissionType* emission(PParticleProcess p) { return PParticleEmissionType::getStaticTypes()[size_t(p)]; }
const PParticleUpdateType* update(PParticleProcess p)
{
    return PParticleUpdateType::getStaticTypes()[size_t(p) - size_t(PParticleProcess::UpdateAngularVelocity2DFromSpline)];
}
const PParticleGeomGenType* geomGen(PParticleProcess p)
{
    return PParticleGeomGenType::getStaticTypes()[size_t(p) - size_t(PParticleProcess::GenerateCameraAlignedQuads)];
}

PParticleElementConfigs layoutOf(std::initializer_list<E> elements)
{
    PParticleElementConfigs layout;
    for (E e : elements) {
        PParticleElementConfig config;
        config.m_type = element(e);
        EXPECT_EQ(layout.m_configs.append(config), PE_OK);
    }
    EXPECT_EQ(layout.computeLayout(), PE_OK);
    return layout;
}

struct Types : ::testing::Test {
    static void SetUpTestSuite() { initializeParticleTypes(); }
    // The other suites see the types as built, unlisted.
    static void TearDownTestSuite() { ParticleTests::unlistParticleTypes(); }
};

TEST_F(Types, LayoutsAlignEachElementAndRoundTheStride)
{
    struct Case {
        std::initializer_list<E> elements;
        std::vector<uint32_t> offsets;
        uint32_t stride;
        uint32_t alignment;
    };
    const Case cases[] = {
        {{E::PositionVelocityLifetime, E::Size, E::Color}, {0, 48, 64}, 80, 16},
        {{E::Size, E::Orientation3D}, {0, 16}, 48, 16},
        {{E::PositionVelocityLifetime, E::Size, E::Color, E::Orientation2D, E::Orientation3D, E::TexCoords,
          E::EnvelopeInterpolators},
         {0, 48, 64, 80, 96, 128, 144},
         160,
         16},
        {{}, {}, 0, 1},
    };
    for (const Case& c : cases) {
        const PParticleElementConfigs layout = layoutOf(c.elements);
        std::vector<uint32_t> offsets;
        for (uint32_t i = 0; i < layout.m_configs.getCount(); ++i) {
            offsets.push_back(layout.m_configs[i].m_offset);
            uint32_t found = 999;
            EXPECT_EQ(layout.findOffset(layout.m_configs[i].m_type, found), PE_OK);
            EXPECT_EQ(found, layout.m_configs[i].m_offset);
        }
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(layout.m_stride, c.stride);
        EXPECT_EQ(layout.m_alignment, c.alignment);
    }
    uint32_t untouched = 7;
    EXPECT_EQ(layoutOf({E::Size}).findOffset(element(E::Color), untouched), PE_NOT_FOUND);
    EXPECT_EQ(untouched, 7u);
}

TEST_F(Types, ANewParticleHoldsTheElementDefaultsAndZeroesElsewhere)
{
    const PParticleElementConfigs layout = layoutOf({E::Color, E::TexCoords});
    unsigned char record[32];
    std::memset(record, 0xAB, sizeof record);
    layout.initialiseRecord(record);
    const float expected[8] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(std::memcmp(record, expected, sizeof record), 0);

    const PParticleElementConfigs state = layoutOf({E::PositionVelocityLifetime});
    float values[12];
    state.initialiseRecord(values);
    EXPECT_EQ(values[8], 0.01f);
    EXPECT_EQ(values[9], 100.0f);
    EXPECT_EQ(values[10], 0.01f);
    EXPECT_EQ(values[0], 0.0f);
}

TEST_F(Types, RegistryCodesAndNamesFollowTheFamilies)
{
    PTypedParticleElementType<PParticleColor> second("Color");
    EXPECT_EQ(PNamedSemantic<PParticleElementType>::registerValue(second), PE_DUPLICATE_NAME);
    EXPECT_EQ(PNamedSemantic<PParticleElementType>::findByName("Color"), element(E::Color));
    EXPECT_EQ(PNamedSemantic<PParticleElementType>::findByName("color"), nullptr);
    EXPECT_EQ(PNamedSemantic<PParticleElementType>::findByName(nullptr), nullptr);
    PTypedParticleElementType<PParticleColor> unnamed(nullptr);
    EXPECT_EQ(PNamedSemantic<PParticleElementType>::registerValue(unnamed), PE_INSUFFICIENT_DATA);
    // The last registered is first in the list.
    EXPECT_EQ(PNamedSemantic<PParticleGeomGenType>::getFirst(), PParticleGeomGenType::getStaticTypes().back());
    EXPECT_STREQ(PNamedSemantic<PParticleGeomGenType>::getFirst()->getName(), "GenerateColor");

    terminateParticleTypes();
    EXPECT_EQ(PNamedSemantic<PParticleEmissionType>::findByName("EmitColor"), nullptr);
    EXPECT_EQ(PNamedSemantic<PParticleGeomGenType>::getFirst(), nullptr);
    EXPECT_EQ(PNamedSemantic<PParticleElementType>::findByName("Color"), element(E::Color));
    initializeParticleTypes();
    EXPECT_EQ(PNamedSemantic<PParticleEmissionType>::findByName("EmitColor"), emission(PParticleProcess::EmitColor));
}

TEST_F(Types, ElementQueriesAnswerMasksAndOffsets)
{
    const PParticleGeomGenType& quads = *geomGen(PParticleProcess::GenerateCameraAlignedQuads);
    const PParticleElementType* listed[] = {element(E::PositionVelocityLifetime)};
    int32_t offsets[4] = {};
    // Size is laid out but not listed by the emitter: the generator must not read it.
    const PParticleElementConfigs layout = layoutOf({E::Size, E::PositionVelocityLifetime});
    EXPECT_EQ(quads.getElementOffsets(offsets, layout, listed), 1u);
    EXPECT_EQ(std::vector<int32_t>(offsets, offsets + 4), (std::vector<int32_t>{16, -1, -1, -1}));
    EXPECT_EQ(quads.getRequiredElement(0), element(E::PositionVelocityLifetime));
    EXPECT_EQ(quads.getRequiredElement(1), nullptr);

    const PParticleUpdateType& colorSpline = *update(PParticleProcess::UpdateColorFromSplineEnvelope);
    uint32_t updateOffsets[4] = {0, 0, 0, 77};
    EXPECT_EQ(colorSpline.getElementOffsets(layoutOf({E::Color, E::PositionVelocityLifetime}), updateOffsets), 3u);
    EXPECT_EQ(std::vector<uint32_t>(updateOffsets, updateOffsets + 4), (std::vector<uint32_t>{16, 0, 0, 77}));
    EXPECT_EQ(colorSpline.getElement(4), nullptr);

    const PParticleEmissionType& color = *emission(PParticleProcess::EmitColor);
    uint32_t offset = 5;
    EXPECT_FALSE(color.getElementOffset(layout, offset));
    EXPECT_EQ(offset, 5u);
    EXPECT_EQ(color.getElement(0), element(E::Color));
    EXPECT_EQ(color.getElement(1), nullptr);

    const PParticleGeomGenType& transforms = *geomGen(PParticleProcess::GenerateInstanceTransforms);
    EXPECT_EQ(transforms.getOutputType(2), PGeometry::PRenderDataType::findStaticType("InstanceTransform2"));
    EXPECT_EQ(transforms.getOutputType(3), nullptr);
    PGeometry::PVertexStream streams[2];
    streams[1].m_renderDataType = PGeometry::PRenderDataType::findStaticType("InstanceTransform0");
    EXPECT_EQ(transforms.getOutputStreamIndex(streams), 1u);
    EXPECT_EQ(quads.getOutputStreamIndex(streams), 0u);
}

std::vector<std::string> namesOf(const PArray<const PParticleElementType*>& elements)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < elements.getCount(); ++i)
        names.push_back(elements[i]->getName());
    return names;
}

TEST_F(Types, SetUpCollectsElementsAndReportsMissingRequiredOnes)
{
    const PParticleEmissionType* emissions[] = {emission(PParticleProcess::EmitColor)};
    const PParticleUpdateType* updates[] = {update(PParticleProcess::UpdateBallisticPositionVelocity)};
    struct Case {
        PParticleProcess generator;
        std::vector<std::string> elements;
        const char* report;
    };
    const Case cases[] = {
        {PParticleProcess::GenerateCameraAlignedQuads, {"Color", "PositionVelocityLifetime"}, nullptr},
        {PParticleProcess::GenerateTexCoords,
         {"Color", "PositionVelocityLifetime", "TexCoords"},
         "GeomGen GenerateTexCoords required particle element TexCoords is not emitted or updated\n"},
    };
    for (const Case& c : cases) {
        Testing::CapturingSink sink;
        const PParticleGeomGenType* geomGens[] = {geomGen(c.generator)};
        PEmitter emitter;
        ASSERT_EQ(emitter.initialize(nullptr, 100, emissions, updates, geomGens), PE_OK);
        EXPECT_EQ(namesOf(emitter.m_elements), c.elements);
        const auto reports = std::count_if(sink.m_lines.begin(), sink.m_lines.end(), [](const auto& line) {
            return line.text.rfind("GeomGen ", 0) == 0;
        });
        EXPECT_EQ(reports, c.report ? 1 : 0);
        if (c.report) {
            EXPECT_TRUE(sink.has(1, c.report));
        }
        EXPECT_EQ(emitter.m_vertsOutPerIn, 6u);
        EXPECT_EQ(emitter.m_segment.m_elementCount, 600u);
        EXPECT_EQ(emitter.m_segments.getCount(), 1u);
        EXPECT_EQ(emitter.m_segments.getElements(), &emitter.m_segment);
        EXPECT_EQ(uint8_t(emitter.m_geomGens[0].m_index), 0u);
        EXPECT_TRUE(emitter.m_ownsEmissionState);
        EXPECT_EQ(emitter.m_emissionState->getObjectCount(), 1u);
    }
}

TEST_F(Types, SetUpWithoutGeneratorsOrSizeStillBuildsTheEmitter)
{
    Testing::CapturingSink sink;
    const PParticleEmissionType* emissions[] = {emission(PParticleProcess::EmitSize), emission(PParticleProcess::EmitColor)};
    PEmitter emitter;
    ASSERT_EQ(emitter.initialize(nullptr, 0, emissions, {}, {}), PE_OK);
    EXPECT_TRUE(sink.has(1, "Initializing particle emitter with system size of 0\n"));
    EXPECT_EQ(emitter.m_vertsOutPerIn, 0u);
    EXPECT_EQ(emitter.m_mesh->m_meshSegments[0].m_primitiveType, 6u);
    EXPECT_EQ(emitter.m_dynamicStreams.getCount(), 0u);
    EXPECT_EQ(emitter.m_updateState, nullptr);
    EXPECT_EQ(emitter.m_geomGenState, nullptr);
    EXPECT_EQ(uint8_t(emitter.m_emissions[1].m_index), 1u);

    // A state index out of order rebuilds the block; the kept object follows its process.
    PStateObjects* before = emitter.m_emissionState;
    std::swap(emitter.m_emissions[0], emitter.m_emissions[1]);
    ASSERT_EQ(emitter.buildStateObjects(nullptr), PE_OK);
    EXPECT_NE(emitter.m_emissionState, before);
    EXPECT_EQ(uint8_t(emitter.m_emissions[0].m_index), 0u);
    EXPECT_EQ(namesOf(emitter.m_elements), (std::vector<std::string>{"Color", "Size"}));
}

TEST_F(Types, StateBlocksStartAtTheStateDefaultsAndARebuildKeepsEditedObjects)
{
    const PParticleEmissionType* emissions[] = {emission(PParticleProcess::EmitBoxPositionVelocityLifetime)};
    const PParticleUpdateType* updates[] = {update(PParticleProcess::UpdateBallisticPositionVelocity)};
    const PParticleGeomGenType* geomGens[] = {geomGen(PParticleProcess::GenerateCameraAlignedQuads)};
    PEmitter emitter;
    ASSERT_EQ(emitter.initialize(nullptr, 4, emissions, updates, geomGens), PE_OK);
    const PClassDescriptor& boxClass = getClassDescriptorFor<PEmitBoxPositionVelocityLifetimeState>();
    auto* box = static_cast<PEmitBoxPositionVelocityLifetimeState*>(emitter.m_emissionState->getObject(0, boxClass));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_velocity, 12.0f);
    EXPECT_EQ(box->m_lifetime, 3.0f);
    const auto* ballistic = static_cast<const PUpdateBallisticPositionVelocityState*>(emitter.m_updateState->getObject(
        0, getClassDescriptorFor<PUpdateBallisticPositionVelocityState>()));
    ASSERT_NE(ballistic, nullptr);
    EXPECT_EQ(ballistic->m_gravity.getY(), -9.81f);
    const auto* quads = static_cast<const PGenerateCameraAlignedQuadsState*>(
        emitter.m_geomGenState->getObject(0, getClassDescriptorFor<PGenerateCameraAlignedQuadsState>()));
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->m_size, 1.0f);

    // A process put in front: the box's edited object moves with it, the new one starts fresh.
    box->m_velocity = 5.0f;
    PArray<PParticleEmission> longer(2);
    longer[0] = PParticleEmission(emission(PParticleProcess::EmitSize));
    longer[1] = emitter.m_emissions[0];
    emitter.m_emissions = longer;
    ASSERT_EQ(emitter.buildStateObjects(nullptr), PE_OK);
    ASSERT_EQ(emitter.m_emissionState->getObjectCount(), 2u);
    box = static_cast<PEmitBoxPositionVelocityLifetimeState*>(emitter.m_emissionState->getObject(1, boxClass));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_velocity, 5.0f);
    EXPECT_EQ(uint8_t(emitter.m_emissions[1].m_index), 1u);
    EXPECT_EQ(namesOf(emitter.m_elements), (std::vector<std::string>{"Size", "PositionVelocityLifetime"}));
}

TEST_F(Types, AnEmitterCopySharesTheStateBlocksAndOwnsItsLists)
{
    const PParticleEmissionType* emissions[] = {emission(PParticleProcess::EmitColor)};
    const PParticleGeomGenType* geomGens[] = {geomGen(PParticleProcess::GenerateColor)};
    PEmitter emitter;
    ASSERT_EQ(emitter.initialize(nullptr, 12, emissions, {}, geomGens), PE_OK);
    emitter.m_sortParticles = true;
    {
        PEmitter copy;
        copy = emitter;
        EXPECT_EQ(copy.m_mesh, emitter.m_mesh);
        EXPECT_EQ(copy.m_emissionState, emitter.m_emissionState);
        EXPECT_FALSE(copy.m_ownsEmissionState);
        EXPECT_NE(copy.m_emissions.getElements(), emitter.m_emissions.getElements());
        EXPECT_FALSE(copy.m_emissions.isBorrowed());
        EXPECT_EQ(copy.m_segments.getElements(), &copy.m_segment);
        EXPECT_EQ(copy.m_segment.m_elementCount, 72u);
        EXPECT_TRUE(copy.m_sortParticles);
    }
    // The copy went without taking the original's blocks or mesh with it.
    EXPECT_EQ(emitter.m_emissionState->getObjectCount(), 1u);
    EXPECT_EQ(emitter.m_mesh->m_meshSegments.getCount(), 1u);
}

// Generators writing the render data types given, four at most each.
struct FakeGenerator : PParticleGeomGenType {
    explicit FakeGenerator(std::initializer_list<const char*> types) : PParticleGeomGenType("FakeGenerator", 6, 2)
    {
        uint32_t slot = 0;
        for (const char* type : types)
            m_renderDataTypes[slot++] = PGeometry::PRenderDataType::findStaticType(type);
    }
};

TEST_F(Types, CapturedVertexLayoutsInterleaveEachGeneratorsTypes)
{
    Testing::CapturingSink sink;
    const FakeGenerator first({"Vertex", "Color", "ST"});
    const FakeGenerator second({"Color", "Normal"});
    const PParticleGeomGenType* geomGens[] = {&first, &second};
    PEmitter emitter;
    ASSERT_EQ(emitter.initialize(nullptr, 10, {}, {}, geomGens), PE_OK);
    struct Row {
        uint32_t offset;
        const char* type;
        uint8_t format;
    };
    const Row expected[] = {{0, "Vertex", 2}, {12, "Color", 3}, {28, "ST", 1}, {0, "Normal", 2}};
    ASSERT_EQ(emitter.m_dynamicStreams.getCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(emitter.m_dynamicStreams[i].m_offset, expected[i].offset) << i;
        EXPECT_STREQ(emitter.m_dynamicStreams[i].m_renderDataType->getName(), expected[i].type);
        EXPECT_EQ(emitter.m_dynamicStreams[i].m_type, expected[i].format);
    }
    EXPECT_EQ(emitter.m_segment.m_streamCount, 4u);
    EXPECT_TRUE(sink.has(1, "There are two Particle Geom Gen Types writing the render data type Color\n"));

    // Seventeen distinct types: the last is refused.
    const auto all = PGeometry::PRenderDataType::getStaticTypes();
    ASSERT_GE(all.size(), 17u);
    std::vector<std::unique_ptr<FakeGenerator>> many;
    std::vector<const PParticleGeomGenType*> list;
    for (uint32_t i = 0; i < 17; ++i) {
        many.push_back(std::make_unique<FakeGenerator>(std::initializer_list<const char*>{all[i].getName()}));
        list.push_back(many.back().get());
    }
    PEmitter crowded;
    ASSERT_EQ(crowded.initialize(nullptr, 1, {}, {}, list), PE_OK);
    EXPECT_EQ(crowded.m_dynamicStreams.getCount(), 16u);
    EXPECT_TRUE(sink.has(3, "Unable to capture geom gen stream - reached maximum of 16 streams\n"));
}

struct BlockFixture : Types {
    void SetUp() override
    {
        const PParticleEmissionType* emissions[] = {emission(PParticleProcess::EmitColor)};
        const PParticleUpdateType* updates[] = {update(PParticleProcess::UpdateBallisticPositionVelocity),
                                                update(PParticleProcess::UpdateColorFromSpline)};
        ASSERT_EQ(coloured.initialize(nullptr, 32, emissions, updates, {}), PE_OK);
        const PParticleEmissionType* sized[] = {emission(PParticleProcess::EmitSize),
                                                emission(PParticleProcess::EmitColor)};
        ASSERT_EQ(plain.initialize(nullptr, 8, sized, {}, {}), PE_OK);
    }

    PEmitter coloured;
    PEmitter plain;
};

TEST_F(BlockFixture, TheFirstPortionsEmitterOrdersTheBlockLayout)
{
    PEmitterInstance first(plain);
    PEmitterInstance second(coloured);
    PParticleBudgetBlock block;
    ASSERT_EQ(block.addEmitterInstance(first), PE_OK);
    ASSERT_EQ(block.addEmitterInstance(second), PE_OK);
    ASSERT_EQ(block.buildElementLayout(), PE_OK);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < block.m_particleElements.m_configs.getCount(); ++i)
        names.push_back(block.m_particleElements.m_configs[i].m_type->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Size", "Color", "PositionVelocityLifetime"}));
    EXPECT_EQ(block.m_particleElements.m_stride, 80u);
}

TEST_F(BlockFixture, ProcessBlocksCarryStateOffsetsAndElementBytes)
{
    PEmitterInstance instance(coloured);
    instance.m_emissionState = coloured.m_emissionState;
    instance.m_updateState = coloured.m_updateState;
    PParticleBudgetBlock block;
    ASSERT_EQ(block.addEmitterInstance(instance), PE_OK);
    ASSERT_EQ(block.buildElementLayout(), PE_OK);
    PEmitterInstancePortion& portion = block.m_emitterInstancePortions[0];
    ASSERT_EQ(PParticleProcessHeader::build(portion, nullptr, block.m_particleElements), PE_OK);

    const PParticleProcessHeader& header = *portion.m_processHeader;
    EXPECT_TRUE(portion.m_ownsProcessHeader);
    EXPECT_EQ(header.m_updateState, coloured.m_updateState);
    EXPECT_EQ(header.m_updateStateSize, coloured.m_updateState->m_additionalSize + 32);
    EXPECT_EQ(header.m_emissionStateSize, coloured.m_emissionState->m_additionalSize + 32);
    EXPECT_EQ(header.m_stride, 64u);
    EXPECT_EQ(header.m_updateOperationCount, 2u);
    EXPECT_EQ(header.m_emissionOperationCount, 1u);
    EXPECT_EQ(header.m_capacity, 32u);
    // Layout: Color 0, PositionVelocityLifetime 16.
    EXPECT_EQ(header.m_offsetToParticleState, 16u);
    PParticleProcessHeader& writable = *portion.m_processHeader;
    const PParticleProcessUpdateOperation& spline = writable.getUpdateOperations()[1];
    EXPECT_EQ(spline.m_type, update(PParticleProcess::UpdateColorFromSpline));
    EXPECT_EQ(spline.m_stateOffset, coloured.m_updateState->m_objectTypes[1].m_offset);
    EXPECT_EQ((std::vector<int>(spline.m_offsets, spline.m_offsets + 4)), (std::vector<int>{16, 0, 0, 0}));
    const PParticleProcessEmissionOperation& colour = writable.getEmissionOperations()[0];
    EXPECT_EQ(colour.m_type, emission(PParticleProcess::EmitColor));
    EXPECT_EQ(colour.m_stateOffset, 32u);
    EXPECT_EQ(colour.m_offsets[0], 0u);

    // Same counts: rewritten in place; another emitter's counts: a new block.
    ASSERT_EQ(PParticleProcessHeader::build(portion, nullptr, block.m_particleElements), PE_OK);
    EXPECT_EQ(portion.m_processHeader, &header);
    instance.m_dynamicMesh = &plain;
    ASSERT_EQ(PParticleProcessHeader::build(portion, nullptr, block.m_particleElements), PE_OK);
    EXPECT_NE(portion.m_processHeader, &header);
    EXPECT_EQ(portion.m_processHeader->m_updateOperationCount, 0u);
    EXPECT_EQ(portion.m_processHeader->m_emissionOperationCount, 2u);
    EXPECT_EQ(portion.m_processHeader->m_updateStateSize, coloured.m_updateState->m_additionalSize + 32);
    instance.m_dynamicMesh = &coloured;
    instance.m_emissionState = nullptr;
    instance.m_updateState = nullptr;
}

TEST_F(BlockFixture, ALayoutWithoutParticleStateGivesOffsetZero)
{
    PEmitterInstance instance(plain);
    PParticleBudgetBlock block;
    ASSERT_EQ(block.addEmitterInstance(instance), PE_OK);
    ASSERT_EQ(block.buildElementLayout(), PE_OK);
    PEmitterInstancePortion& portion = block.m_emitterInstancePortions[0];
    ASSERT_EQ(PParticleProcessHeader::build(portion, nullptr, block.m_particleElements), PE_OK);
    EXPECT_EQ(portion.m_processHeader->m_offsetToParticleState, 0u);
    EXPECT_EQ(portion.m_processHeader->m_updateStateSize, 0u);
    EXPECT_EQ(portion.m_processHeader->getEmissionOperations()[1].m_offsets[0], 16u);
}

} // namespace ParticleLayoutTests
