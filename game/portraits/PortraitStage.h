#pragma once
// The game's portrait studio: the portrait renderer's targets and one shared preview character,
// dressed as one player after another from his rows of the save and posed in his card pose, in
// front of the studio's backdrop. The character and the backdrop live in a cluster of their own
// outside the scene, so that only the portraits draw them.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/match/setup/MatchLineupLoad.h"
#include "game/match/state/GameStateTeams.h"
#include "game/portraits/PortraitRenderer.h"
#include "game/portraits/PortraitStudio.h"
#include "game/season/teams/Lineup.h"

namespace Plinth::PRendering {
class PMeshInstance;
class PRenderer;
} // namespace Plinth::PRendering

namespace Vornak::Application {
class Application;
}
namespace Vornak::Game {
class DbComponent;
class DbQueryResult;
} // namespace Vornak::Game

namespace Vornak::dov {

class BaseballPlayerPreview;

class PortraitStage : public PortraitStudio {
public:
    PortraitStage();
    ~PortraitStage() override;

    // Once, at start-up: the renderer's targets, then the character in the application's world.
    // He reads each player's looks from the save the game has loaded by then. The first failure's
    // code.
    Plinth::PResult setUp(Application::Application& application);
    PortraitRenderer& getRenderer() { return mRenderer; }
    BaseballPlayerPreview* getCharacter() const { return mCharacter; }
    // The shared character's meshes a portrait draws: his body's finest level and what he wears.
    std::vector<Plinth::PRendering::PMeshInstance*> characterMeshes() const;
    // The painted drum round the character; without its model (reported) he stands alone.
    static constexpr const char* kBackdropModel = "harvo/media/characters/export/Props/PortraitBackdrop.DAE#Backdrop";
    // The quad that copies each portrait into its tile through the copy effect.
    static constexpr const char* kCopyQuadModel = "harvo/media/characters/export/Props/PortraitCopyQuad.DAE#CopyQuad";

    bool isReady() const override;
    Plinth::PRendering::PTexture2D* getAtlasTexture(uint32_t atlas) override;
    void clearAtlas(uint32_t atlas) override;
    Event::ImmediateSource<bool>* dressAs(const LineupEntry& player, const MugShotKey& key) override;
    void strikePose(uint32_t pose, int32_t outfit) override;
    // The character in the pose and the outfit, standing at the studio's spot facing its cameras.
    static void poseCharacter(BaseballPlayerPreview& character, uint32_t pose, int32_t outfit);
    std::optional<uint32_t> getViewSetting() const override;
    void renderMugshot(uint32_t atlas, uint32_t tile, uint32_t pose, uint32_t view) override;
    void finishPendingLoads() override;
    Event::ImmediateSource<const Lineup*>* readLineup(const MugShotKey& key) override;

private:
    // One line-up read for a request that came without one.
    struct LineupRead {
        MatchTeamRef mTeam;
        MatchLineupLoad mLoad;
        Event::ConnectionHandle mFinished;
        Event::ImmediateSource<const Lineup*> mRead;
        bool mDone = false;
        void onFinished(Plinth::PResult result);
    };

    // The appearance answer: the character shows the player, then the dressing is complete.
    void onAppearance(const Game::DbQueryResult* result);
    void completeDressing();
    Game::DbComponent* characterDatabase() const;

    PortraitRenderer mRenderer;
    Plinth::PRendering::PRenderer* mEngineRenderer = nullptr;
    Application::Application* mApplication = nullptr;
    // Outlive the cluster whose backdrop and copy quad they place.
    Plinth::PWorldMatrix mBackdropPlacement;
    Plinth::PWorldMatrix mCopyQuadPlacement;
    Plinth::PCluster mCluster;
    ClusterObjectFactory mFactory;
    GameStateTeamRecord mTeam;
    LineupEntry mPlayer;
    BaseballPlayerPreview* mCharacter = nullptr;
    Plinth::PRendering::PMeshInstance* mBackdrop = nullptr;
    // Made with the first dressing; a dressing whose source could not be made raises nothing.
    std::unique_ptr<Event::ImmediateSource<bool>> mDressed;
    bool mDressing = false;
    std::vector<std::unique_ptr<LineupRead>> mLineupReads;
};

} // namespace Vornak::dov
