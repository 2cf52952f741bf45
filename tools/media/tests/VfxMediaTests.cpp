// The visual-effect templates as the built tree holds them: every name the game spawns, each
// template's emitters (kind, source, material, timing, offset) against its description, the trails
// on Beam and the sweeps on Slash over laid-out ribbon meshes; the templates played through a
// manager of their own on a stepped clock (bursts show and go back to their pools by themselves,
// held effects stay until released and then go back); dangling names and ribbons without
// semantics refused at their line; the same sources give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "BuiltMedia.h"
#include "InProcessBuild.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "game/graphics/vfx/VfxClassRegistration.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxEmitterInstanceRibbonTrail.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxPool.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailTesselationSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailUpdateSemantic.h"
#include "game/graphics/vfx/VfxTemplate.h"

using namespace Plinth;
using namespace Vornak::Graphics;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vornak::Media::MediaCluster;
using Vornak::Media::MediaSource;
using Vornak::Media::allOf;
using Vornak::Media::published;

namespace VfxMediaTests {

// Used in two ways: parsed with yaml-cpp as the expectation for the loaded templates, and built in
// this process so that its bytes can be compared with those of kBuilt.
const std::string kSource = HARVO_MEDIA_SOURCE_DIR "/harvo/vfx/Effects.yaml";
const std::string kBuilt = HARVO_MEDIA_BUILD_DIR "/harvo/media/vfx/Effects.qz";
// The clock's step in seconds, so frame counts in the play tests read as time: 60 frames are one
// second, 240 are four.
constexpr float kStep = 1.0f / 60.0f;

// Every template the game spawns by name: the ball, bat, pitch, slide, camera and faces, the
// ball's impacts, the fireworks and the stands' flashes.
const char* const kGameNames[] = {
    "BallTravel",      "BallHitLg",       "BallHitMd",     "BallHitSm",     "BatSwingLg",    "BatSwingMd",
    "BatSwingSm",      "SluggerBat",      "PitchLg",       "PlayerSlideDirt", "HomerunBallTravel",
    "Emote_Tears_Eye", "Emote_Rage",      "Emote_Sweat",   "BallDefault",   "BallGrassLg",   "BallGrassMd",
    "BallGrassSm",     "BallGrassRoll",   "BallDirtLg",    "BallDirtMd",    "BallDirtSm",    "BallDirtRoll",
    "FireworkTrail",   "FireworkBurst",   "CameraFlash",
};

// setTranslation replaces the translation of the finished rotation, so the position is taken as
// given and is not turned. The turn is in radians about Z.
Matrix4 placedAt(const Vector3& position, float turn)
{
    Matrix4 matrix = Matrix4::rotationZ(turn);
    matrix.setTranslation(position);
    return matrix;
}

// The description built in this process, its dependencies read from the built tree; empty when
// refused (the refusal in `error`).
std::string build(MediaSource& source, std::string& error)
{
    return Vornak::Media::buildInProcess(source, error, "vfx/", Vornak::Media::buildEffectTemplates);
}

// One emitter as a comparable row: kind (0 particles, 1 ribbon), what it drives, its material,
// start, end, offset and world emission.
using EmitterRow = std::tuple<int, const void*, const void*, float, float, float, float, float, bool>;

// The loaded half of the comparison; describedRow builds the other half with the same fields in
// the same order. Emitters, meshes and materials are compared by address, so a row matches when
// both sides reached the very same object.
EmitterRow rowOf(const VfxEmitter& emitter)
{
    const Vector3& offset = emitter.mLocalOffset;
    if (const auto* particles = dynamic_cast<const VfxEmitterParticles*>(&emitter))
        return {0, particles->mEmitter, particles->mMaterial, emitter.mStartTime, emitter.mEndTime, offset.getX(),
                offset.getY(), offset.getZ(), particles->mWorldEmission};
    // The cast to a reference throws std::bad_cast for an emitter that is neither kind, so a new
    // kind fails the test here until it gets a row of its own. The closing true of the ribbon row
    // is a constant: describedRow gives the same value to a ribbon that sets no world_emission.
    const auto& ribbon = dynamic_cast<const VfxEmitterRibbonTrail&>(emitter);
    return {1, ribbon.mMesh, ribbon.mMaterial, emitter.mStartTime, emitter.mEndTime, offset.getX(), offset.getY(),
            offset.getZ(), true};
}

// Fills in the defaults the built templates are expected to hold: start 0, no offset, world
// emission on. The material and the end have none, so as<> throws where they are absent. For
// example {particles: Sparks, material: RibbonWhite, end: 1} becomes kind 0, the addresses of
// Sparks and RibbonWhite, start 0, end 1, offset 0 0 0, true.
EmitterRow describedRow(const YAML::Node& emitter)
{
    const bool particles = bool(emitter["particles"]);
    // The two branches yield pointers to unrelated types; casting one to const void* gives the
    // conditional a common type.
    const void* source = particles ? static_cast<const void*>(published<PParticle::PEmitter>(
                                         emitter["particles"].as<std::string>()))
                                   : published<VfxRibbonTrailDynamicMesh>(emitter["ribbon"].as<std::string>());
    std::vector<float> offset = emitter["offset"] ? emitter["offset"].as<std::vector<float>>()
                                                  : std::vector<float>{0, 0, 0};
    return {particles ? 0 : 1,
            source,
            published<PRendering::PMaterial>(emitter["material"].as<std::string>()),
            emitter["start"] ? emitter["start"].as<float>() : 0.0f,
            emitter["end"].as<float>(),
            offset[0],
            offset[1],
            offset[2],
            emitter["world_emission"] ? emitter["world_emission"].as<bool>() : true};
}

class VfxMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the game registers them before its statics load.
        registerClasses(getRibbonTrailClasses());
        registerClasses(getVfxClasses());
        // The result is the error text, so a failed load prints its reason. vfx/Effects.qz must
        // stay last in the list: the tests reach the templates' and ribbons' cluster as
        // m_clusters.back().
        ASSERT_EQ(Vornak::Media::loadBuiltMedia(
                      {"effects/Particle.qz", "textures/Particles.qz", "materials/ParticleSmoke.qz",
                       "materials/ParticleSoftDisc.qz", "materials/ParticleGlow.qz", "materials/ParticleSpark.qz",
                       "materials/ParticleDirtFlecks.qz", "materials/ParticleGrassFlecks.qz", "particles/Emitters.qz",
                       "effects/Ribbon.qz", "materials/RibbonWhite.qz", "materials/RibbonBlue.qz",
                       "materials/RibbonGold.qz", "vfx/Effects.qz"},
                      m_clusters),
                  "");
        // As the game finishes a loaded cluster: the ribbon meshes remember theirs.
        ASSERT_EQ(PCluster::finishAssetReferences(*m_clusters.back()), PE_OK);
        m_description = YAML::LoadFile(kSource);
    }

    // Owns the loaded clusters. The base fixture's members are destroyed after those of a derived
    // fixture, so the templates are still there while the manager and pools of VfxMediaPlayTest
    // go.
    std::vector<std::unique_ptr<PCluster>> m_clusters;
    YAML::Node m_description;
};

TEST_F(VfxMediaTest, EveryTemplateTheGameSpawnsLoadsWithItsDescribedTimeline)
{
    const YAML::Node templates = m_description["templates"];
    std::vector<std::string> described;
    for (const YAML::Node& description : templates)
        described.push_back(description["name"].as<std::string>());
    // EXPECT rather than ASSERT, so one run lists every missing name.
    for (const char* name : kGameNames)
        EXPECT_NE(std::find(described.begin(), described.end(), name), described.end()) << name;

    // Walks the description, not kGameNames, so a template that is described but absent from that
    // list is checked as well.
    for (const YAML::Node& description : templates) {
        const std::string name = description["name"].as<std::string>();
        SCOPED_TRACE(name);
        const VfxTemplate* effect = VfxManager::findTemplate(name.c_str());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->mBatchSize, description["batch"] ? description["batch"].as<uint32_t>() : 8u);
        // A YAML node converts to bool by being present, not by its value, so "loop: false" needs
        // the as<bool>() too; an absent key means no loop.
        EXPECT_EQ(effect->mLoop, description["loop"] && description["loop"].as<bool>());
        std::vector<EmitterRow> loaded, expected;
        float lifetime = 0.0f;
        for (uint32_t i = 0; i < effect->mEmitters.getCount(); ++i) {
            ASSERT_NE(effect->mEmitters[i], nullptr);
            loaded.push_back(rowOf(*effect->mEmitters[i]));
        }
        for (const YAML::Node& emitter : description["emitters"]) {
            expected.push_back(describedRow(emitter));
            // Without these two checks a name that resolves to nothing would give null, and a null
            // in the loaded template would then count as a match.
            EXPECT_NE(std::get<1>(expected.back()), nullptr);
            EXPECT_NE(std::get<2>(expected.back()), nullptr);
            // Field 4 of the row is the end time, so a template is expected to live until its last
            // emitter ends: ends of 0.4 and 1.2 give 1.2. The maximum is one of the values
            // themselves, which lets the lifetime be compared exactly below.
            lifetime = std::max(lifetime, std::get<4>(expected.back()));
        }
        // Equal start times keep no order through finalize.
        std::sort(loaded.begin(), loaded.end());
        // Both lists are sorted by the whole row, addresses included. The resulting order has no
        // meaning, but equal sets of rows end up in the same places, and repeated rows still have
        // to match in number.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(effect->mLifetime, lifetime);
    }
}

TEST_F(VfxMediaTest, TrailsAreBeamsSweepsAreSlashesAndTheRestParticles)
{
    // The templates that draw a ribbon, and whether it is a sweep (slash) or a trail. A template
    // name missing here is expected to have no ribbon emitter at all, so a new ribbon effect needs
    // its row.
    const struct {
        const char* name;
        bool slash;
    } ribbons[] = {{"BallTravel", false}, {"PitchLg", false},   {"HomerunBallTravel", false},
                   {"FireworkTrail", false}, {"BatSwingLg", true}, {"BatSwingMd", true},
                   {"BatSwingSm", true},   {"SluggerBat", true}};
    for (const char* name : kGameNames) {
        SCOPED_TRACE(name);
        const VfxTemplate* effect = VfxManager::findTemplate(name);
        ASSERT_NE(effect, nullptr);
        // For a name without a row this is std::end(ribbons), which serves as the mark for "no
        // ribbon expected" in the checks below.
        const auto* ribbon = std::find_if(std::begin(ribbons), std::end(ribbons),
                                          [&](const auto& row) { return std::string(row.name) == name; });
        uint32_t ribbonEmitters = 0;
        for (uint32_t i = 0; i < effect->mEmitters.getCount(); ++i) {
            const auto* trail = dynamic_cast<const VfxEmitterRibbonTrail*>(effect->mEmitters[i]);
            if (!trail)
                continue;
            ++ribbonEmitters;
            // Has to stop the test before ribbon->slash is read: the end pointer lies past the
            // table and must not be dereferenced.
            ASSERT_NE(ribbon, std::end(ribbons)) << "only trails and sweeps draw ribbons";
            const VfxRibbonTrailDynamicMesh& mesh = *trail->mMesh;
            // Tesselation and emission go together: a sweep pairs Slash with the Dual emission, a
            // trail pairs Beam with the Default one. Both fade the same way, so the update
            // semantic is checked after the branch.
            if (ribbon->slash) {
                EXPECT_NE(dynamic_cast<VfxRibbonTrailTesselationSemanticSlash*>(mesh.mTesselationSemantic), nullptr);
                EXPECT_NE(dynamic_cast<VfxRibbonTrailEmissionSemanticDual*>(mesh.mEmissionSemantic), nullptr);
            } else {
                EXPECT_NE(dynamic_cast<VfxRibbonTrailTesselationSemanticBeam*>(mesh.mTesselationSemantic), nullptr);
                EXPECT_NE(dynamic_cast<VfxRibbonTrailEmissionSemanticDefault*>(mesh.mEmissionSemantic), nullptr);
            }
            EXPECT_NE(dynamic_cast<VfxRibbonTrailUpdateSemanticFade*>(mesh.mUpdateSemantic), nullptr);
        }
        // The table gives no count because one ribbon is the rule: a listed template that lost its
        // ribbon fails with 0, one that gained a second fails with 2.
        EXPECT_EQ(ribbonEmitters, ribbon == std::end(ribbons) ? 0u : 1u);
    }
}

TEST_F(VfxMediaTest, EachRibbonLoadsWithItsSemanticsAndLaysOutItsRenderMeshInItsClusterForItsFirstInstance)
{
    // In the order of the mesh's dynamic streams: entry i is compared with stream i, so a
    // reordering fails even when the set of streams is the same.
    const char* const kStreams[] = {"Vertex", "Normal", "ST", "Tangent", "Color"};
    // The particle emitters' render meshes are stored data.
    size_t laidOut = allOf<PGeometry::PMesh>(*m_clusters.back()).size();
    // laidOut starts from the meshes already stored in the cluster and grows by one per ribbon.
    // With 3 stored meshes, the count has to be 4 after the first ribbon and 5 after the second.
    for (const YAML::Node& description : m_description["ribbons"]) {
        const std::string name = description["name"].as<std::string>();
        SCOPED_TRACE(name);
        auto* mesh = published<VfxRibbonTrailDynamicMesh>(name);
        ASSERT_NE(mesh, nullptr);
        const YAML::Node emission = description["emission"];
        const YAML::Node update = description["update"];
        // The width is compared for the Dual emission alone; the Default one is checked for its
        // rate. An emission of neither kind makes the reference cast in the other branch throw.
        if (const auto* dual = dynamic_cast<const VfxRibbonTrailEmissionSemanticDual*>(mesh->mEmissionSemantic)) {
            EXPECT_EQ(dual->mRate, emission["rate"].as<float>());
            EXPECT_EQ(dual->mWidth, emission["width"].as<float>());
        } else {
            const auto& single = dynamic_cast<const VfxRibbonTrailEmissionSemanticDefault&>(*mesh->mEmissionSemantic);
            EXPECT_EQ(single.mRate, emission["rate"].as<float>());
        }
        const auto& fade = dynamic_cast<const VfxRibbonTrailUpdateSemanticFade&>(*mesh->mUpdateSemantic);
        EXPECT_EQ(fade.mWidth, update["width"].as<float>());
        EXPECT_EQ(fade.mLifetime, update["lifetime"].as<float>());
        EXPECT_EQ(fade.mTurbulence, update["turbulence"] ? update["turbulence"].as<float>() : 0.0f);

        EXPECT_EQ(mesh->m_mesh, nullptr) << "the render mesh is no stored data";
        // A cluster apart from the ribbon's own, so that the mesh counts below tell where the
        // render mesh was put. It goes at the end of each pass, while the render meshes laid out
        // so far must still be counted in the effects' cluster.
        PCluster instances;
        ASSERT_NE(mesh->createInstance(instances, nullptr), nullptr);
        // The second instance is there to show reuse: if it laid out a mesh of its own, the count
        // below would rise by two instead of one.
        ASSERT_NE(mesh->createInstance(instances, nullptr), nullptr);
        ASSERT_NE(mesh->m_mesh, nullptr);
        EXPECT_EQ(allOf<PGeometry::PMesh>(instances).size(), 0u);
        EXPECT_EQ(allOf<PGeometry::PMesh>(*m_clusters.back()).size(), ++laidOut) << "one, whatever the instances";
        ASSERT_EQ(mesh->m_mesh->m_meshSegments.getCount(), 1u);
        ASSERT_EQ(mesh->m_segments.getCount(), 1u);
        // The segment is laid out for the longest trail the class allows, kMaxVertices and
        // kMaxIndices, whatever rate or lifetime the ribbon describes.
        EXPECT_EQ(mesh->m_segments[0].m_streamCount, 5u);
        EXPECT_EQ(mesh->m_segments[0].m_elementCount, VfxRibbonTrailDynamicMesh::kMaxVertices);
        EXPECT_EQ(mesh->m_segments[0].m_indexCount, int32_t(VfxRibbonTrailDynamicMesh::kMaxIndices));
        ASSERT_EQ(mesh->m_dynamicStreams.getCount(), 5u);
        for (uint32_t i = 0; i < 5; ++i) {
            ASSERT_NE(mesh->m_dynamicStreams[i].m_renderDataType, nullptr);
            EXPECT_STREQ(mesh->m_dynamicStreams[i].m_renderDataType->getName(), kStreams[i]);
        }
    }
}

// The templates played through a manager of the test's own, as a world plays them.
class VfxMediaPlayTest : public VfxMediaTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the templates must be loaded when the manager is
        // initialised: it is expected to hold one pool for each of them.
        VfxMediaTest::SetUp();
        PParticle::PPBBThreadPoolJob::initializeJobs();
        ASSERT_EQ(m_engineWorld.initialiseSlots(), PE_OK);
        ASSERT_EQ(m_manager.initialize(this, m_pools, nullptr), PE_OK);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the manager lets go first, then the cluster it was given for
        // its pools is emptied, and the particle jobs end last.
        m_manager.terminate(this);
        m_pools.deleteAllInstances();
        PParticle::PPBBThreadPoolJob::terminateJobs();
    }

    // One frame: the manager's update, then what it shows recorded as the renderer records a
    // frame (a ribbon's trail is rebuilt, and expires, only while it is drawn).
    void frame()
    {
        // The visible list is read after the update, so it belongs to this step, and it is
        // recorded before the next update can change it.
        m_manager.update(kStep);
        const auto& visible = m_manager.getVisibleMeshes();
        // Stays set once anything was visible, since a burst may show for a few frames and be gone
        // again when the test looks. The test clears it before each template.
        m_shown = m_shown || visible.getCount() > 0;
        PRendering::PViewRecord view;
        view.m_worldMatrix = PMatrix4x3(placedAt(Vector3(0, -10, 2), 0.0f));
        for (uint32_t i = 0; i < visible.getCount(); ++i) {
            // Visible meshes without a dynamic instance have no vertex data to fill and are passed
            // over, though they still count as shown.
            PRendering::PDynamicMeshInstance* dynamic = visible[i]->m_dynamicMeshInstance;
            if (!dynamic)
                continue;
            PRendering::PDrawContext draw;
            draw.m_camera = &view;
            draw.m_meshInstance = visible[i];
            // The size is asked for this very draw, and room for a PDynamicInstanceData is kept in
            // front of it: fillVertexData is handed the address just behind that header, not the
            // start of the block.
            std::vector<unsigned char> block(sizeof(PGeometry::PDynamicInstanceData) + dynamic->getVertexDataSize(draw));
            EXPECT_EQ(dynamic->fillVertexData(block.data() + sizeof(PGeometry::PDynamicInstanceData), draw), 0u);
        }
    }

    // Frames until the template has no instance out of its pool; the frames run.
    uint32_t runUntilBack(const VfxTemplate& effect, uint32_t most)
    {
        // The effect must belong to a template the manager has a pool for, as the result is
        // dereferenced at once.
        const VfxPool& pool = *m_manager.findPool(&effect);
        uint32_t frames = 0;
        // The pool is looked at before each frame, so nothing runs when all instances are already
        // back. With a batch of 8, frames run while 7 are free and stop at 8. A result equal to
        // `most` means the limit was reached, so callers test for less than it.
        for (; frames < most && pool.getFreeCount() < effect.mBatchSize; ++frames)
            frame();
        return frames;
    }

    PWorld m_engineWorld;
    PCluster m_pools;
    // Declared after m_pools and therefore destroyed before it, which keeps the cluster alive for
    // as long as the manager.
    VfxManager m_manager;
    bool m_shown = false;
};

TEST_F(VfxMediaPlayTest, BurstsShowAndGoBackByThemselvesHeldEffectsStayUntilReleased)
{
    EXPECT_EQ(m_manager.getPoolCount(), uint32_t(m_description["templates"].size()));
    // Held effects get the address of its matrix, so it is declared outside the loop and stays in
    // place while a released effect is still running out.
    PWorldMatrix follow;
    for (const char* name : kGameNames) {
        SCOPED_TRACE(name);
        const VfxTemplate* effect = VfxManager::findTemplate(name);
        ASSERT_NE(effect, nullptr);
        m_shown = false;
        // Puts the matrix back at the start, since the previous held effect left it displaced and
        // turned.
        follow.setMatrix(placedAt(Vector3(0, 0, 1), 0.0f));
        // The game holds what runs longer than any play.
        const bool held = effect->mLifetime > 60.0f;
        // A held effect follows the matrix through the pointer; a burst gets a fixed position and
        // direction and is never released by this test, so its return to the pool has to come from
        // its own timeline.
        VfxInstance* instance = held ? m_manager.spawn(effect, &follow.m_matrix)
                                     : m_manager.spawnAt(effect, Vector3(0, 0, 1), Vector3(0, 1, 0));
        ASSERT_NE(instance, nullptr);
        if (held) {
            // A second of play, moving as a ball or a bat does.
            for (int step = 1; step <= 60; ++step) {
                // Each step moves 0.3 along X and turns 0.05 radians, so after 60 steps the effect
                // is at x = 18, turned by 3 radians. A ribbon needs such movement to have a length
                // to draw.
                follow.setMatrix(placedAt(Vector3(0.3f * float(step), 0, 1), 0.05f * float(step)));
                frame();
            }
            EXPECT_TRUE(m_manager.isActive(instance)) << "ended before its release";
            m_manager.release(instance);
        }
        // The four seconds count from the release for a held effect and from the spawn for a
        // burst, so a burst added to kGameNames has to be over within that time.
        EXPECT_LT(runUntilBack(*effect, 240), 240u) << "not back in its pool within 4 s";
        EXPECT_TRUE(m_shown);
        // Checked inside the loop, so an instance left behind is reported under the template that
        // left it and not under a later one.
        EXPECT_EQ(m_manager.getActiveCount(), 0u);
    }
}

TEST_F(VfxMediaPlayTest, AMissingTemplateSpawnsNothingAndTheOthersPlayOn)
{
    EXPECT_EQ(VfxManager::findTemplate("BallHitXl"), nullptr);
    // The null from the failed lookup goes straight into spawnAt, which has to answer with null,
    // so a caller may chain the two calls without a check between them.
    EXPECT_EQ(m_manager.spawnAt(VfxManager::findTemplate("BallHitXl"), Vector3(0, 0, 1), Vector3(0, 0, 1)), nullptr);
    const VfxTemplate* burst = VfxManager::findTemplate("BallHitLg");
    // Spawned through the same manager after the refused spawn, to show that the refusal left it
    // able to play and to take instances back.
    ASSERT_NE(m_manager.spawnAt(burst, Vector3(0, 0, 1), Vector3(0, 0, 1)), nullptr);
    EXPECT_LT(runUntilBack(*burst, 240), 240u);
    EXPECT_TRUE(m_shown);
}

TEST(VfxMediaBuildTest, TheSameSourcesGiveTheSameBytesAsTheBuiltTree)
{
    std::string error;
    MediaSource first;
    ASSERT_TRUE(first.load(kSource));
    const std::string bytes = build(first, error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(bytes.empty());
    // A source of its own, parsed anew, so that the second build shares no parsed state with the
    // first. Equal bytes then show that nothing varying from run to run, such as an address, gets
    // into the output.
    MediaSource second;
    ASSERT_TRUE(second.load(kSource));
    // Compared whole: a difference of bytes says nothing more.
    EXPECT_TRUE(build(second, error) == bytes);
    // Ties the built tree to the current description: it fails as well when Effects.yaml has
    // changed since the tree was built.
    EXPECT_TRUE(Vornak::Media::readWholeFile(kBuilt) == bytes);
}

TEST(VfxMediaBuildTest, DanglingNamesAndRibbonsWithoutSemanticsAreRefusedAtTheirLine)
{
    // The real description's dependencies, then the case's lines: `at(n)` is the case's line n.
    std::string head = "dependencies:\n";
    // The dependencies are taken from the real description so that names such as Sparks and
    // RibbonWhite resolve, and each case is refused for its own mistake alone.
    for (const YAML::Node& dependency : YAML::LoadFile(kSource)["dependencies"])
        head += "  - " + dependency.as<std::string>() + "\n";
    // The head ends with a newline, so its newline count is its line count and a case's line n is
    // line headLines + n of the whole text. With three dependencies the head has 4 lines, and
    // at(4) gives "bad.yaml:8: ".
    const auto headLines = uint32_t(std::count(head.begin(), head.end(), '\n'));
    const auto at = [&](uint32_t line) { return "bad.yaml:" + std::to_string(headLines + line) + ": "; };
    const std::string ribbon = "ribbons:\n  - name: R\n    emission: {semantic: Default}\n"
                               "    update: {semantic: Fade, width: 0.1, lifetime: 1}\n";
    const std::string templates = "templates:\n  - name: T\n    emitters:\n";
    const struct {
        std::string text;
        std::string refusal;
    } cases[] = {
        {templates + "      - {particles: Nowhere, material: RibbonWhite, end: 1}\n",
         at(4) + "no emitter \"Nowhere\" is published"},
        {templates + "      - {particles: Sparks, material: Nowhere, end: 1}\n",
         at(4) + "no dependency publishes the material \"Nowhere\""},
        {templates + "      - {ribbon: Nowhere, material: RibbonWhite, end: 1}\n",
         at(4) + "no ribbon \"Nowhere\" is described before it"},
        {ribbon + templates + "      - {ribbon: R, material: RibbonWhite, end: 1}\n",
         at(2) + "the ribbon \"R\" has no tesselation semantic"},
        {ribbon + "    tesselation: Ribbon\n", at(5) + "unknown tesselation semantic \"Ribbon\""},
        {"ribbons:\n  - name: R\n    emission: {semantic: Single}\n", at(2) + "the ribbon \"R\" has no update semantic"},
        {ribbon + "    tesselation: Beam\n" + templates + "      - {ribbon: R, particles: Sparks, end: 1}\n",
         at(9) + "an emitter names either \"particles\" or a \"ribbon\""},
        {templates + "      - {particles: Sparks, material: RibbonWhite}\n", at(4) + "missing \"end\""},
        {"templates:\n  - name: T\n    emitters: []\n", at(3) + "a template needs an emitter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MediaSource source;
        // Parsing has to succeed: each case is well-formed YAML, and the refusal must come from
        // the build. The name given here is the one the refusal starts with.
        ASSERT_TRUE(source.parse("bad.yaml", head + c.text));
        std::string error;
        // A refusal gives no bytes at all, and the message is compared whole, so its wording and
        // its line number are both fixed by the table.
        EXPECT_TRUE(build(source, error).empty());
        EXPECT_EQ(error, c.refusal);
    }
}

} // namespace VfxMediaTests
