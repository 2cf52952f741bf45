#pragma once
// The game's application: the studio's application made into the baseball game. It names the
// product, its levels and folders, adds the game's settings and graphics options, starts the
// save-data thread with the default input map, and runs the game's services before every
// simulation step. One global object, built at static initialisation, lives until the process ends.
#include <cstdint>
#include <memory>

#include "application/Application.h"
#include "application/network/NetworkInterface.h"
#include "application/savedata/SaveData.h"
#include "engine/core/world/PCluster.h"
#include "engine/input/PInputMap.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/application/BackgroundPause.h"
#include "game/application/DatabaseSaves.h"
#include "game/application/InputLayers.h"
#include "game/application/LevelDynamicGeometry.h"
#include "game/application/LoadingScreenFlow.h"
#include "game/application/MatchLevelGame.h"
#include "game/application/SaveDataLoads.h"
#include "game/application/ShadowMeshes.h"
#include "game/presentation/MusicFade.h"
#include "game/presentation/VolumeTable.h"
#include "game/application/PostEffectSwitches.h"
#include "game/application/SpawnerScript.h"
#include "game/characters/face/FaceEffects.h"
#include "game/world/ILoadSaveDataLoader.h"

namespace Vornak::Application {

// "kbmouseseparate" as a number cut to a whole one: any value but 0 counts as 1.
bool readKeyboardAndMouseSeparate(const Config& config);

class Harvo : public Application, public Game::ILoadSaveDataLoader {
public:
    PLINTH_REFLECTED_CLASS(Harvo);

    static constexpr const char* kTitle = "Brindlecast";
    static constexpr const char* kProductName = "DOV";
    static constexpr const char* kStartLevel = "harvo/media/FrontEnd.plv.qz";
    static constexpr const char* kSplashLevel = "harvo/media/SplashScreen.plv.qz";
    static constexpr const char* kGameEntryLoadingScreen = "harvo/media/GameEntryLoadingScreen.plv.qz";
    static constexpr const char* kStadiumLevelFormat = "harvo/media/%s.plv.qz";
    static constexpr const char* kAudioProject = "harvo/media/audio/harvo.fdp.qz";
    static constexpr uint32_t kD3D11VertexRingBytes = 67108864;
    static constexpr uint32_t kD3D11IndexRingBytes = 16777216;

    Harvo();
    ~Harvo() override;

    Plinth::PResult configure() override;
    Plinth::PResult initApplication(char** argv, int32_t argc) override;
    // The options screen's graphics record, the match's physics world and materials and the shared
    // samplers, then the studio's scene.
    Plinth::PResult initScene() override;
    Plinth::PResult animate() override;
    Plinth::PResult exitScene() override;
    Plinth::PResult exitApplication() override;
    Plinth::PFramework::PApplicationViewport* createViewport() override;
    // Besides the studio's: "matchlevel" names a stadium the game enters as a match does, behind the
    // game-entry loading screen, and plays the quick debug game there (MatchLevelGame, with its
    // "seed" and "capture"); "fixedstep" runs one step a frame, or the "stepsperframe" given
    // (PE_INVALID_ARGUMENT, reported, for anything but a whole number from 1); "holdlevelload"
    // keeps a loaded level's screen up that many seconds longer.
    Plinth::PResult handleOptions(Vornak::CommandLine& options) override;
    std::span<const Plinth::PFramework::PSwitchUsage> getGameSwitches() const override;
    // Gives the world the game's shared clusters to load, and asks for the audio project, whose
    // banks the audio system registers once it is in.
    Plinth::PResult describeAudio(Plinth::PCluster*& clusters, Plinth::PArray<uint32_t>& counts,
                                  Plinth::PArray<const char* const*>& pathTables) override;
    // Empties the shared clusters and the audio project's.
    Plinth::PResult releaseGameResources() override;
    const char* getProductName() const override { return kProductName; }
    // The settings named after the product, the studio's defaults, then the game's own keys
    // described beside the studio's with their defaults.
    void setDefaultSettings(Config& config) override;

    // The world asks for the save database; a tag already waiting adds nothing.
    void requestSaveDataLoad(uint32_t tag) override;
    // Lets waiting save-data requests start: a level named on the command line, or the intro screen.
    void enableSaveDataLoading() { mSaveDataLoads.enable(); }
    // Shows the save overlay and uploads the database's working copy; the service's result.
    Plinth::PResult requestDatabaseSave(const Game::DbDescriptor& database)
    {
        return mDatabaseSaves.requestDatabaseSave(database);
    }
    // The same for the save database loaded last.
    Plinth::PResult requestSaveDatabaseSave() override { return requestDatabaseSave(mSaveDatabase); }
    Event::ImmediateSource<bool>* getSaveFinishedSource() override { return &mDatabaseSaves.getSaveFinishedSource(); }
    // Keeps a reference to the map and activates it through the input service.
    void setInputMap(Plinth::PInputs::PInputMap* map);
    Plinth::PInputs::PInputMap* getInputMap() const { return mInputMap.get(); }

    // The instance joins the meshes the viewport draws into the sun's shadow map (ShadowMeshes).
    Plinth::PResult addShadowMesh(Plinth::PRendering::PMeshInstance* instance)
    {
        return mShadowMeshes.addShadowMesh(instance);
    }
    ShadowMeshes& getShadowMeshes() { return mShadowMeshes; }
    LevelDynamicGeometry& getLevelDynamicGeometry() { return mLevelDynamicGeometry; }
    Game::SaveData& getSaveData() { return mSaveData; }
    Network::NetworkInterface& getNetworkInterface() { return mNetwork; }
    const SaveDatabase& getSaveDatabase() const { return mSaveDatabase; }
    const Game::DbDescriptor* getLoadedSaveDatabase() const override
    {
        const char* path = mSaveDatabase.getDatabasePath();
        return path && *path ? &mSaveDatabase : nullptr;
    }
    SaveDataLoads& getSaveDataLoads() { return mSaveDataLoads; }
    const MatchLevelGame& getMatchLevelGame() const { return mMatchLevelGame; }
    dov::MusicFade& getMusicFade() { return mMusicFade; }
    dov::VolumeTable& getVolumeTable() { return mVolumeTable; }
    // The one stack the menus, the overlays and the pause while in the background share.
    Game::InputLayerStack* getInputLayers() override { return &mInputLayers; }
    Plinth::PRendering::PTexture2D& getNoiseTexture() { return mNoiseTexture; }
    Plinth::PRendering::PSamplerState& getNoiseSampler() { return mNoiseSampler; }
    Plinth::PRendering::PSamplerState& getPointClampSampler() { return mPointClampSampler; }
    Plinth::PRendering::PSamplerState& getClampSampler() { return mClampSampler; }
    Plinth::PRendering::PSamplerState& getAnisotropicClampSampler() { return mAnisotropicClampSampler; }

private:
    // The save-data jobs, the queries and the loads asked for so far, finished.
    void waitForBackgroundWork();
    static bool onSaveDataLoaded(const Game::SaveDataResult* result, uint32_t userValue);
    static bool onDatabaseSaved(const Game::SaveDataResult* result, uint32_t userValue);
    // Save-data loads wait while a loading screen is up.
    void onLoadingScreenLoading(Game::World::LoadingScreenLoadingEventArgs* event);
    void onLoadingScreenUnloaded(Game::World::LoadingScreenUnloadedEventArgs* event);
    void onStaticClustersLoaded(ClusterLoadingThread::StaticClusterLoadResult* result);

    // The dither noise of LOD blends, with its sampler; the scene-wide parameters bind both.
    Plinth::PRendering::PTexture2D mNoiseTexture;
    Plinth::PRendering::PSamplerState mNoiseSampler;
    Plinth::PRendering::PSamplerState mPointClampSampler;
    Plinth::PRendering::PSamplerState mClampSampler;
    Plinth::PRendering::PSamplerState mAnisotropicClampSampler;
    ShadowMeshes mShadowMeshes;
    LevelDynamicGeometry mLevelDynamicGeometry;
    SpawnerScript mSpawnerScript;
    PostEffectSwitches mPostEffectSwitches;
    // The physics materials live here from initScene to exitScene.
    Plinth::PCluster mPhysicsMaterials;
    BackgroundPause mBackgroundPause;
    Event::ConnectionHandle mLoadingScreenConnection;
    // A finished portrait redraws the player cards, whose fronts draw through surfaces of their own.
    Event::ConnectionHandle mCardRedrawConnection;
    Event::ConnectionHandle mLoadingScreenUnloadedConnection;
    // One per path of the static cluster list, loaded by the world.
    std::unique_ptr<Plinth::PCluster[]> mStaticClusters;
    SaveDataLoads mSaveDataLoads;
    Game::SaveData mSaveData;
    Network::NetworkInterface mNetwork;
    DatabaseSaves mDatabaseSaves{mSaveData, &Harvo::onDatabaseSaved, 0, SaveDataLoads::kTemplatePath};
    dov::MusicFade mMusicFade;
    dov::VolumeTable mVolumeTable;
    dov::InputLayers mInputLayers{mVolumeTable, getInputService(), getWorld()};
    Plinth::PCluster mAudioCluster;
    Event::ConnectionHandle mAudioClusterConnection;
    // The save database the options are read from once it has loaded.
    SaveDatabase mSaveDatabase;
    Plinth::PInputs::PInputMapReference mInputMap;
    LoadingScreenFlow mLoadingScreenFlow{mWorld};
    MatchLevelGame mMatchLevelGame{*this};
    dov::FaceEffects mFaceEffects{getVfxManager()};
};

} // namespace Vornak::Application
