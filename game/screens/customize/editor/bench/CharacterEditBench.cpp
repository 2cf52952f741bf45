// One character editor step after a head change: the head part stepped on a preview player dressed
// from the template save's first player, so that the edit copies its 22 entries into him and offers
// them to his parts (the head, hair and facial-hair meshes swapped on every level, the props fitted
// again). The baseline binds the same meshes and material sets to the same instances in a plain
// loop. The characters' media is read from the built tree in the order the game loads its static
// clusters, over the bench device, whose shaders and buffers the effects and meshes need.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "application/ClassVocabulary.h"
#include "base/ClusterLoadingThread.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/GameClassRegistration.h"
#include "game/characters/ClusterObjects.h"
#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/characters/face/CharacterHead.h"
#include "game/match/MatchClassRegistration.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/screens/customize/editor/CharacterEditInProgress.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/teams/Lineup.h"
#include "game/season/teams/MatchTeam.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

namespace PBench = Plinth::PBench;
using Plinth::PRendering::PMeshInstance;

constexpr uint32_t kStepsPerRun = 20;

// The characters' static clusters after the animations, in the game's order: the effect, the colour
// maps, the textures and material sets, then the bodies, heads and props.
constexpr const char* kCharacterClusters[] = {
    "harvo/media/effects/Character.qz",
    "harvo/media/maps/indexed_material_sets.ags.qz",
    "harvo/media/maps/character/CharacterMaps.qz",
    "harvo/media/maps/HairColors.qz",
    "harvo/media/maps/teams/TeamMaps.qz",
    "harvo/media/characters/export/Bodies/Bodies.qz",
    "harvo/media/characters/heads.ags.qz",
    "harvo/media/characters/export/Props/Props.qz",
};
constexpr uint32_t kClusterCount = sizeof(kCharacterClusters) / sizeof(kCharacterClusters[0]);

// One level's instance of a head piece and what it is bound to; every piece's every level has its
// place, empty where the head has none.
struct Binding {
    PMeshInstance* mInstance;
    Plinth::PGeometry::PMesh* mMesh;
    Plinth::PGeometry::PMaterialSet* mMaterials;
};

std::vector<Binding> headBindings(const CharacterHead& head)
{
    std::vector<Binding> bindings;
    for (uint32_t piece = 0; piece < CharacterHead::kPieceCount; ++piece) {
        for (uint32_t level = 0; level < CharacterHead::pieceLevels(CharacterHead::Piece(piece)); ++level) {
            PMeshInstance* instance = head.pieceMesh(CharacterHead::Piece(piece), level);
            bindings.push_back({instance, instance ? &instance->getMesh() : nullptr,
                                instance ? instance->m_materialSet : nullptr});
        }
    }
    return bindings;
}

struct IgnoredChange {
    void onChanged(bool) {}
};

class CharacterEditStep : public Testing::PlayerAnimationWorld {
protected:
    // The engine is the program's (the animation fixtures start it once); the device, which takes
    // the meshes' buffers and the effects' shaders, is this suite's.
    static void SetUpTestSuite()
    {
        sWindow = Plinth::Testing::createHiddenWindow(64, 64);
        ASSERT_NE(sWindow, nullptr);
        {
            Plinth::PRendering::PD3D11ContextLock lock;
            Plinth::PRendering::PDeviceParameters parameters;
            parameters.m_window = sWindow;
            parameters.m_width = 64;
            parameters.m_height = 64;
            ASSERT_EQ(Plinth::PRendering::getD3D11Context().initialize(&parameters, 1u << 20, 1u << 18), Plinth::PE_OK);
        }
        setUpMedia(false);
        // What the game registers before it loads its static clusters.
        ASSERT_TRUE(registerLayerClasses());
        ASSERT_TRUE(Game::registerGameClasses());
        ASSERT_TRUE(registerMatchClasses());
        ASSERT_TRUE(registerPlayerClasses());
        Plinth::PNamespace::initialiseClasses();
        ASSERT_EQ(sPaths.resize(kClusterCount), Plinth::PE_OK);
        for (uint32_t i = 0; i < kClusterCount; ++i) {
            ASSERT_EQ(sPaths[i].set(("Z:" HARVO_MEDIA_BUILD_DIR "/" + std::string(kCharacterClusters[i])).c_str()),
                      Plinth::PE_OK);
            ASSERT_EQ(sClusterList.append(&sClusters[i]), Plinth::PE_OK);
        }
        Plinth::Testing::CapturingSink reports;
        const Plinth::PResult loaded = loadClusters(sPaths, sClusterList);
        std::string lines;
        for (const Plinth::Testing::ReportedLine& line : reports.m_lines)
            lines += line.text;
        ASSERT_EQ(loaded, Plinth::PE_OK) << lines;
    }
    static void TearDownTestSuite()
    {
        for (uint32_t i = kClusterCount; i-- > 0;)
            sClusters[i].deleteAllInstancesInChain();
        sClusterList.resize(0);
        sPaths.resize(0);
        PlayerAnimationWorld::TearDownTestSuite();
        {
            Plinth::PRendering::PD3D11ContextLock lock;
            Plinth::PRendering::getD3D11Context().releaseDevice();
        }
        Plinth::Testing::destroyWindow(sWindow);
        sWindow = nullptr;
    }

    static inline void* sWindow = nullptr;
    static inline Plinth::PCluster sClusters[kClusterCount];
    static inline Plinth::PArray<Plinth::PCluster*> sClusterList;
    static inline Plinth::PSharray<Plinth::PString> sPaths;
};

TEST_F(CharacterEditStep, OneStepAfterAHeadChangeAgainstBindingTheSameMeshesInAPlainLoop)
{
    Game::DbConnection connection;
    ASSERT_EQ(connection.open(mSave.mPath.c_str()), Plinth::PE_OK);
    // The first player of configuration 1 of team 1, in his team's uniform.
    GameStateTeamRecord team;
    team.mTeam = MatchTeamRef(new MatchTeam());
    team.mTeam->setTeam(0, 1, 1);
    LineupEntry player;
    player.mPlayerID = 1;
    BaseballPlayerPreview* preview = createPlayerPreviewActor(services(), &player, &team);
    ASSERT_NE(preview, nullptr);
    const Game::DbQueryResult row = runQuery(connection, playerAppearanceQuery(1, 1));
    ASSERT_EQ(row.getRowCount(), 1u);
    Plinth::Testing::CapturingSink reports;
    preview->onAttributes(&row);
    AppearanceCatalogue catalogue;
    ASSERT_EQ(catalogue.load(connection), Plinth::PE_OK);
    catalogue.addRanges({.mHairColours = 5, .mIrisColours = 5, .mSkinTones = 5, .mGloveColours = 3, .mBatColours = 3});
    CharacterEditInProgress edit;
    IgnoredChange ignored;
    Event::ConnectionHandle changes = edit.begin(*preview, catalogue, &IgnoredChange::onChanged, &ignored, nullptr);
    const CharacterHead* head = preview->getHead();
    std::string lines;
    for (const Plinth::Testing::ReportedLine& line : reports.m_lines)
        lines += line.text;
    ASSERT_NE(head, nullptr) << lines;
    ASSERT_TRUE(head->isBuilt());

    // Both heads' bindings, the step's figure's two ends; the step really changes the head.
    const std::vector<Binding> first = headBindings(*head);
    edit.step(AppearanceKind::Head, true, nullptr);
    const std::vector<Binding> second = headBindings(*head);
    edit.step(AppearanceKind::Head, false, nullptr);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_NE(first[0].mMesh, nullptr);
    ASSERT_NE(first[0].mMesh, second[0].mMesh);
    uint32_t bound = 0;
    for (size_t i = 0; i < first.size(); ++i)
        bound += first[i].mMesh && second[i].mMesh ? 1 : 0;

    // The plain loop's own instances, one per level the step swaps: the character's stay the edit's.
    Plinth::PCluster plainCluster;
    std::vector<PMeshInstance*> plain;
    for (size_t i = 0; i < first.size(); ++i)
        plain.push_back(first[i].mMesh && second[i].mMesh
                            ? constructInCluster<PMeshInstance>(plainCluster, *first[i].mMesh)
                            : nullptr);
    std::printf("%u head, hair and facial-hair instances bound per step\n", unsigned(bound));
    PBench::printTitle("Character editor: 20 steps, each after a head change (22 entries applied)");
    PBench::printFiveRuns(
        "editor step after a head change", "the same meshes and material sets bound in a plain loop",
        PBench::PRatio::MultipleOfTime, [&] {
            PBench::PTimedPair run{};
            run.m_seconds = PBench::bestOf(3, [&] {
                for (uint32_t step = 0; step < kStepsPerRun; ++step)
                    edit.step(AppearanceKind::Head, step % 2 == 0, nullptr);
            });
            run.m_baselineSeconds = PBench::bestOf(3, [&] {
                for (uint32_t step = 0; step < kStepsPerRun; ++step) {
                    const std::vector<Binding>& to = step % 2 == 0 ? second : first;
                    for (size_t i = 0; i < plain.size(); ++i) {
                        if (!plain[i] || !to[i].mMesh)
                            continue;
                        plain[i]->setMesh(*to[i].mMesh);
                        plain[i]->m_materialSet = to[i].mMaterials;
                    }
                }
            });
            return run;
        });
    plain.clear();
    plainCluster.deleteAllInstances();
    changes.reset();
    connection.close();
    // As a level goes: the preview is released before his team's record.
    EXPECT_EQ(mWorld->unloadLevel(), Plinth::PE_OK);
}

} // namespace
} // namespace Vornak::dov

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
