#include "game/portraits/PortraitStage.h"

#include "application/Application.h"
#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PEntity.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/PropModel.h"
#include "game/characters/face/CharacterHead.h"
#include "game/match/setup/MatchEntities.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/portraits/CardPoses.h"
#include "game/portraits/MugShotKey.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// A slot names a local user by his pad index and this.
constexpr uint32_t kFirstPadUserWord = 2;

// The studio's character is no part of a match, and portraits are drawn while one plays: what he
// draws from the shared counter as he is made, dressed and posed is given back, so the match
// plays the same with portraits as without them.
class KeptRandomCounter {
public:
    KeptRandomCounter() : mKept(getGlobalRandomState()) {}
    ~KeptRandomCounter() { getGlobalRandomState() = mKept; }
    KeptRandomCounter(const KeptRandomCounter&) = delete;
    KeptRandomCounter& operator=(const KeptRandomCounter&) = delete;

private:
    const RandomState mKept;
};

} // namespace

PortraitStage::PortraitStage() = default;

PortraitStage::~PortraitStage()
{
    mDressed.reset();
    mTeam.mUniform.reset();
    mFactory.terminate();
}

Plinth::PResult PortraitStage::setUp(Application::Application& application)
{
    mEngineRenderer = &application.getRenderer();
    if (const Plinth::PResult result = mRenderer.createRenderTargets(*mEngineRenderer); result != Plinth::PE_OK)
        return result;
    if (const Plinth::PResult result = mFactory.setCluster(&mCluster); result != Plinth::PE_OK)
        return result;
    mApplication = &application;
    mTeam.mTeam = MatchTeamRef(new MatchTeam());
    // The character reads nothing until he is dressed: no save is given to his own start.
    const MatchServices services{&application.getGameWorld(), &mFactory, nullptr, &application.getAnimationUpdater()};
    const KeptRandomCounter kept;
    mCharacter = createPlayerPreviewActor(services, &mPlayer, &mTeam);
    if (!mCharacter)
        return Plinth::PE_OUT_OF_MEMORY;
    // The drum is turned about its x axis: stood upright on the character's axis. Without it the
    // portraits show the character alone (its absence is reported).
    mBackdropPlacement.setMatrix(Matrix4(Vector4(0.0f, 0.0f, 1.0f, 0.0f), Vector4(1.0f, 0.0f, 0.0f, 0.0f),
                                         Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f)));
    instantiateModel(kBackdropModel, mCluster, mBackdropPlacement, mBackdrop);
    // Without its model (reported) the portraits are blitted into their tiles.
    Plinth::PRendering::PMeshInstance* copyQuad = nullptr;
    if (instantiateModel(kCopyQuadModel, mCluster, mCopyQuadPlacement, copyQuad) == Plinth::PE_OK)
        return mRenderer.setCopyQuad(copyQuad);
    return Plinth::PE_OK;
}

bool PortraitStage::isReady() const { return mRenderer.hasTargets() && mCharacter && mEngineRenderer; }

Plinth::PRendering::PTexture2D* PortraitStage::getAtlasTexture(uint32_t atlas)
{
    return mRenderer.hasTargets() ? &mRenderer.getAtlasTexture(atlas) : nullptr;
}

void PortraitStage::clearAtlas(uint32_t atlas)
{
    if (mEngineRenderer)
        mRenderer.clearAtlas(*mEngineRenderer, atlas);
}

Event::ImmediateSource<bool>* PortraitStage::dressAs(const LineupEntry& player, const MugShotKey& key)
{
    const Game::DbDescriptor* save = mApplication ? mApplication->getLoadedSaveDatabase() : nullptr;
    Game::DbComponent* database = characterDatabase();
    if (!save || !database)
        return nullptr;
    // The engine's allocation answers null when it fails.
    if (!mDressed)
        mDressed.reset(new Event::ImmediateSource<bool>());
    // A new team wears its own uniform.
    if (mTeam.mTeam->getTeamID() != key.getTeamID() || mTeam.mTeam->getTeamConfigurationID() != int32_t(key.mTeam[1]))
        mTeam.mUniform.reset();
    mTeam.mTeam->setTeam(key.getUserIndex(), int32_t(key.mTeam[1]), key.getTeamID());
    mTeam.mIsHome = key.mSide == 0;
    mPlayer = player;
    mDressing = true;
    database->query(*save, playerAppearanceQuery(int32_t(key.mTeam[1]), player.mPlayerID), &PortraitStage::onAppearance,
                    this);
    return mDressed.get();
}

void PortraitStage::onAppearance(const Game::DbQueryResult* result)
{
    // A result of no row or several leaves the character as he was; the dressing ends all the same.
    if (result && result->getRowCount() == 1) {
        const KeptRandomCounter kept;
        mCharacter->onAttributes(result);
    }
    completeDressing();
}

void PortraitStage::completeDressing()
{
    if (!mDressing)
        return;
    mDressing = false;
    if (mDressed)
        mDressed->raise(true);
}

Game::DbComponent* PortraitStage::characterDatabase() const
{
    const Game::SimulationComponent* owner = mCharacter ? mCharacter->getOwner() : nullptr;
    const Plinth::PEntity* entity = owner ? owner->getEntity() : nullptr;
    return entity ? Game::findComponent<Game::DbComponent>(*entity) : nullptr;
}

void PortraitStage::finishPendingLoads()
{
    if (!mDressing)
        return;
    if (Game::DbComponent* database = characterDatabase())
        database->endAllQueries();
    completeDressing();
}

void PortraitStage::LineupRead::onFinished(Plinth::PResult result)
{
    mDone = true;
    mRead.raise(result == Plinth::PE_OK ? &mTeam->mLineup : nullptr);
}

Event::ImmediateSource<const Lineup*>* PortraitStage::readLineup(const MugShotKey& key)
{
    const Game::DbDescriptor* save = mApplication ? mApplication->getLoadedSaveDatabase() : nullptr;
    Game::DbComponent* database = characterDatabase();
    if (!save || !database)
        return nullptr;
    // Reads that have answered go; their requests took what they read.
    std::erase_if(mLineupReads, [](const std::unique_ptr<LineupRead>& read) { return read->mDone; });
    auto read = std::make_unique<LineupRead>();
    read->mTeam = MatchTeamRef(new MatchTeam());
    read->mTeam->setTeam(key.getUserIndex(), int32_t(key.mTeam[1]), key.getTeamID());
    // A user's team is read as his configuration has it, not as the computer plays it.
    if (!key.mComputerSide)
        read->mTeam->mSlots[0].mUser = key.getUserIndex() + kFirstPadUserWord;
    read->mFinished = read->mLoad.mFinished.connect(&LineupRead::onFinished, read.get());
    read->mLoad.begin(read->mTeam, read->mTeam, *database, *save, 0.0f, {true, false});
    mLineupReads.push_back(std::move(read));
    return &mLineupReads.back()->mRead;
}

void PortraitStage::strikePose(uint32_t pose, int32_t outfit)
{
    if (!mCharacter)
        return;
    const KeptRandomCounter kept;
    poseCharacter(*mCharacter, pose, outfit);
}

void PortraitStage::poseCharacter(BaseballPlayerPreview& character, uint32_t pose, int32_t outfit)
{
    character.setOutfit(outfit);
    if (PlayerStateMachineData* nodes = character.animation(); nodes && nodes->topStates && nodes->tradingCards) {
        nodes->topStates->setStateById(AnimationId::kTradingCards);
        nodes->tradingCards->setState(pose);
    }
    // A character's face is his frame's -y, and his controller turns that frame's -y onto the
    // facing it is given: facing -y, he looks down the cameras' lines at them and the key light.
    character.warpTo(Vectormath::Scalar::Aos::Vector3(0.0f, 0.0f, 0.0f),
                     Vectormath::Scalar::Aos::Vector2(kPortraitFacing[0], kPortraitFacing[1]));
}

std::optional<uint32_t> PortraitStage::getViewSetting() const
{
    if (!mCharacter)
        return std::nullopt;
    const AppearanceAttribute& eyes = mCharacter->appearance().getEntry(AppearanceKind::EyeColor);
    if (eyes.mKind != AppearanceKind::EyeColor)
        return std::nullopt;
    return uint32_t(eyes.mValue);
}

std::vector<Plinth::PRendering::PMeshInstance*> PortraitStage::characterMeshes() const
{
    std::vector<Plinth::PRendering::PMeshInstance*> meshes;
    const CharacterBody* body = mCharacter ? mCharacter->body() : nullptr;
    if (!body)
        return meshes;
    std::vector<Plinth::PRendering::PMeshInstance*> shown = {body->getBody(0), body->getDecal(0),
                                                             body->getCatcherGear(0), body->getFieldersGlove(0),
                                                             body->getCatchersMitt(0)};
    if (const CharacterHead* head = mCharacter->getHead()) {
        const Plinth::PLOD::PLODLevel& nearest = head->lodGroup()->m_levels[0];
        for (uint32_t i = 0; i < nearest.m_meshInstances.getCount(); ++i)
            shown.push_back(nearest.m_meshInstances[i]);
    }
    // What the body shows has its bounds pointing back at it.
    for (Plinth::PRendering::PMeshInstance* mesh : shown) {
        const Plinth::PRendering::PMeshInstanceBounds* bounds = mesh ? mesh->getBounds() : nullptr;
        if (mesh && (!bounds || bounds->m_meshInstance == mesh))
            meshes.push_back(mesh);
    }
    return meshes;
}

void PortraitStage::renderMugshot(uint32_t atlas, uint32_t tile, uint32_t pose, uint32_t view)
{
    if (!mEngineRenderer)
        return;
    const std::vector<Plinth::PRendering::PMeshInstance*> meshes = characterMeshes();
    Plinth::PRendering::PMeshInstance* const backdrop[] = {mBackdrop};
    const PortraitRenderer::MeshList backdrops =
        mBackdrop ? PortraitRenderer::MeshList(backdrop) : PortraitRenderer::MeshList();
    if (const Plinth::PResult result =
            mRenderer.renderMugshot(*mEngineRenderer, atlas, tile, portraitCameraRow(pose, view), meshes, backdrops);
        result != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Warning, "A mug shot could not be drawn (%d)\n", int32_t(result));
}

} // namespace Vornak::dov
