/*
 * Turns a roster entry into a dressed ballplayer with bat, ball and selection marker, and then
 * runs him through a set of states as the match goes on. His look comes from a database query
 * whose answer builds the meshes and headgear. Once initialised he stands in a list shared by the
 * players of the match, and game events reach him through his component. Some events first change
 * his state, skills or playing flag; those that concern his behaviour go on to the state current
 * at that moment. The roster entry and team must be set before his key, side or skills are read.
 */
#include "game/players/BaseballPlayerSim.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/device/PRenderDevice.h"
#include "events/GameEventCodes.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/BlendTreeBuilders.h"
#include "game/characters/StateMachineData.h"
#include "game/match/PlayerMotion.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/Bat.h"
#include "game/match/computer/GamePressure.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/setup/UserInputColour.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/physics/CharacterController.h"
#include "game/players/PlayerStateTable.h"
#include "game/players/defense/CatchMoveRecord.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/season/teams/Lineup.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballPlayerBaseClass,
                        Plinth::PCompiledClassDescriptor<BaseballPlayerBase, BaseballCharacter,
                                                         Plinth::PClassDescriptorAbstract, 16>("BaseballPlayerBase"));
PLINTH_CLASS_DESCRIPTOR(sBaseballPlayerSimClass,
                        Plinth::PCompiledClassDescriptor<BaseballPlayerSim, BaseballPlayerBase,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "BaseballPlayerSim"));

namespace {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

// Compared with a squared length, so a heading of 0.01 or shorter counts as no heading.
constexpr float kNearZeroSquared = 0.0001f;
constexpr float kDefaultBlend_s = 0.2f;

// The players of the running match, in the order they initialised.
std::vector<BaseballPlayerSim*> sPlayers;

} // namespace

// ---- BaseballPlayerBase ----

BaseballPlayerBase::BaseballPlayerBase()
{
    // The parts and the face are the player's own members. applyAppearance later gives the body
    // part its body, and setRosterEntry gives the name part its record.
    editableParts().registerPart(mBodyPart);
    editableParts().registerPart(mNamePart);
    editableParts().setExpressionPlayer(&mFace);
}
BaseballPlayerBase::~BaseballPlayerBase() = default;

// The marker and the bat are set up at once, while the meshes and head props wait for the
// database, since onAttributes builds them from the answer.
void BaseballPlayerBase::loadResources()
{
    BaseballCharacter::loadResources();
    if (Plinth::PCluster* cluster = getCluster())
        mSelectionMarker.bind(*cluster);
    makeBat();
    const Game::SimulationComponent* owner = getOwner();
    const Plinth::PEntity* entity = owner ? owner->getEntity() : nullptr;
    Game::DbComponent* database = entity ? Game::findComponent<Game::DbComponent>(*entity) : nullptr;
    if (!database || !getDatabase() || !mRosterEntry || !mTeam || !mTeam->mTeam)
        return;
    // The query is built from the team's configuration and the player's id, which is why a missing
    // team or roster entry ends the loading above without a query.
    const Game::DbQuery query = playerAppearanceQuery(mTeam->mTeam->getTeamConfigurationID(), key().playerId);
    database->query(*getDatabase(), query, &BaseballPlayerBase::onAttributes, this);
}

// Makes the bat once: a later call finds mBat set and returns. The bat's component becomes a child
// of the player's; if it cannot join, that is reported and mBat stays set.
void BaseballPlayerBase::makeBat()
{
    Game::SimulationComponent* owner = getOwner();
    if (mBat || !owner || !getAnimationFactory() || !getGameWorld())
        return;
    mBat = createBatActor(*getAnimationFactory(), *getGameWorld());
    if (mBat && owner->addChild(*mBat->getOwner()) != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "A player's bat could not join his actor\n");
}

// Works from the single row in a fixed order. The appearance must be loaded before the disposition
// is read from it and before the meshes are built, and the broadcast comes after the build so that
// it reaches the new body and head.
void BaseballPlayerBase::onAttributes(const Game::DbQueryResult* result)
{
    // One player, one row: an answer of none or of several names nobody for sure.
    if (!result || result->mResult != Plinth::PE_OK || result->getRowCount() != 1) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Failed to execute database query to obtain BaseballPlayer attributes\n");
        return;
    }
    // The columns are named by index, so i = 0 reads uniqueAnim0, i = 1 reads uniqueAnim1, and so
    // on up to kUniqueAnimationCount - 1.
    std::array<int32_t, kUniqueAnimationCount> animations{};
    for (uint32_t i = 0; i < kUniqueAnimationCount; ++i)
        animations[i] = int32_t(result->getValue(0, ("uniqueAnim" + std::to_string(i)).c_str()).getInt64());
    setUniqueAnimations(animations);
    mAppearance.loadAppearance(*result, 0);
    mCharacterAttributesID = int32_t(result->getValue(0, "characterAttributesID").getInt64());
    mFace.mDisposition = dispositionIndex(mAppearance.getEntry(AppearanceKind::Disposition).mValue);
    // A failed build is reported but does not end the work: the broadcast still runs, and the head
    // props depend on there being a head.
    if (applyAppearance() != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Harvo Character initalization error: Failed to create CharacterMeshes\n");
    // What was built from the row takes every entry of it, and so do his names.
    editableParts().broadcastAll(mAppearance);
    // The props are named after the head and placed by the hair, which the parts know only now.
    if (Plinth::PCluster* cluster = getTreeCluster(); cluster && mFace.mHead && mTeam) {
        // Needs the head that applyAppearance built. A headless run returned PE_OK without
        // building one.
        createHeadProps(uniformLook(*cluster));
        showOutfitOnBody();
    }
}

// Creates the team's look on first use and keeps it in the team record, so the first player to ask
// supplies the cluster and his team-mates get the same object. mTeam must be set; a record with no
// team behind it uses 1 as the team id.
TeamUniformLook& BaseballPlayerBase::uniformLook(Plinth::PCluster& cluster)
{
    if (!mTeam->mUniform) {
        const int32_t team = mTeam->mTeam ? mTeam->mTeam->getTeamID() : 1;
        mTeam->mUniform = std::make_unique<TeamUniformLook>(uint32_t(team), mTeam->mIsHome, cluster);
    }
    return *mTeam->mUniform;
}

// Replaces the body as a whole, then builds the head and dresses both from the outfit held so far.
// The body part and the mesh group learn of the new body only after it was built successfully.
Plinth::PResult BaseballPlayerBase::applyAppearance()
{
    // A headless game draws nothing and so misses nothing; its players draw their glove colour all
    // the same, so that it plays as the drawn game does.
    if (!Plinth::PRendering::getRenderDevice().getDevice()) {
        drawGloveColorIndex();
        return Plinth::PE_OK;
    }
    Plinth::PCluster* cluster = getTreeCluster();
    if (!cluster || !mTeam) {
        // No body can be built here, yet the glove colour is still drawn, as in the headless case.
        drawGloveColorIndex();
        return Plinth::PE_NOT_FOUND;
    }
    // The body part points at the old body and the mesh group belongs to it, so both are let go
    // before the assignment below destroys that body.
    mBodyPart.setBody(nullptr);
    if (mBody)
        removeMeshGroup(mBody->getGroup());
    mBody = std::make_unique<CharacterBody>(*cluster);
    // A body that fails to build is thrown away, which leaves mBody null and the body part empty.
    // Later calls to showOutfitOnBody then stop after the head props.
    if (!mBody->buildPlayer(mAppearance, throwsLeftHanded(), uniformLook(*cluster), getSkeleton())) {
        mBody.reset();
        return Plinth::PE_NOT_FOUND;
    }
    mBodyPart.setBody(mBody.get());
    addMeshGroup(mBody->getGroup());
    mFace.mHead = buildHead(mAppearance);
    showOutfitOnBody();
    return Plinth::PE_OK;
}

void BaseballPlayerBase::createHeadProps(TeamUniformLook& team)
{
    // In this order, each in what the outfit holds for it.
    CharacterEditableParts& parts = editableParts();
    parts.createHeadProp(HeadPropKind::Hat, team.hatMaterial(), true, true);
    parts.createHeadProp(HeadPropKind::Helm, team.helmetMaterial(), true, true);
    parts.createHeadProp(HeadPropKind::CatcherMaskFrame, team.catcherMaskTeamMaterial(), false, false);
    parts.createHeadProp(HeadPropKind::CatcherMask, team.catcherMaskMaterial(), false, false);
}

// Carries mOutfit over to the meshes. Head props and hair go through the editable parts and need
// no body; the hand items and catcher's gear do. An outfit chosen before the body exists is not
// lost, because applyAppearance calls this again after building one.
void BaseballPlayerBase::showOutfitOnBody()
{
    CharacterEditableParts& parts = editableParts();
    parts.showHeadProp(HeadPropKind::Hat, mOutfit.mHat);
    parts.showHeadProp(HeadPropKind::Helm, mOutfit.mHelmet);
    parts.showHeadProp(HeadPropKind::CatcherMask, mOutfit.mCatcherMask);
    // Mask and frame are two props under one flag, so they appear and vanish together.
    parts.showHeadProp(HeadPropKind::CatcherMaskFrame, mOutfit.mCatcherMask);
    // A hat or a helmet counts as headgear for the hair; a catcher's mask alone does not.
    parts.hair().setHeadgear(mOutfit.mHat || mOutfit.mHelmet);
    if (!mBody)
        return;
    mBody->showHandItems(mOutfit.mGloveShown, mOutfit.mMittShown);
    mBody->showCatcherGear(mOutfit.mCatcherGear);
}

Animation::BTNode* BaseballPlayerBase::buildBlendTree(ClusterObjectFactory& factory)
{
    return buildPlayerBlendTree(factory, getSkeleton(), this);
}

// The blend tree and its cluster must exist first; without them the answer is PE_NOT_INITIALISED
// and nothing is bound.
Plinth::PResult BaseballPlayerBase::bindAnimationTree(Plinth::PAnimation::PAnimationSet* set)
{
    if (!getBlendTree() || !getTreeCluster())
        return Plinth::PE_NOT_INITIALISED;
    mAnimationBound = true;
    return mAnimation.bind(*getBlendTree(), *getTreeCluster(), set, getSkeleton());
}

StateMachineData* BaseballPlayerBase::getStateMachineData() { return animation(); }

// Keeps pointers to both arguments, so the entry and the team record must outlive the player's use
// of them. key, side and throwsLeftHanded read them directly and rely on this call having come
// first.
void BaseballPlayerBase::setRosterEntry(LineupEntry& entry, GameStateTeamRecord& team)
{
    mRosterEntry = &entry;
    mTeam = &team;
    mNamePart.setRecord(&entry);
}

// Home is 0 and away is 1. Team numbers in events are compared with this value and posted with it.
uint32_t BaseballPlayerBase::side() const { return mTeam->mIsHome ? 0 : 1; }

PlayerKey BaseballPlayerBase::key() const { return mRosterEntry->getKey(); }

bool BaseballPlayerBase::isNamedBy(const PlayerKey& other) const { return key().denotesSamePlayer(other); }

// Compares team records by address and stores nothing, so the answer follows the game state when
// the teams change sides. Without a game state nobody is fielding.
bool BaseballPlayerBase::isFielding() const
{
    const GameStateRoot* root = getGameStateRoot();
    return root && &root->getTeams().getFieldingRecord() == mTeam;
}

// A mThrows of 0 means left-handed except at catcher: an entry with 0 gives true at first base but
// false behind the plate.
bool BaseballPlayerBase::throwsLeftHanded() const
{
    return mRosterEntry->mThrows == 0 && mRosterEntry->mPosition != kCatcherPosition;
}

// The ball, the animation and the flag are handled separately: without a ball or a skeleton the
// hand target is still set and mHoldsBall still becomes true.
void BaseballPlayerBase::attachBallToHand(bool right)
{
    if (GameStateRoot* root = getGameStateRoot(); root && root->getBall().mBall) {
        Ball& ball = *root->getBall().mBall;
        // The ball's body is disabled before the hand takes it, so that physics and the hand do
        // not both move it.
        ball.disableBody();
        if (getSkeleton())
            ball.holdInHand(*getSkeleton(), right);
    }
    if (StateMachineData* data = getStateMachineData())
        data->setHandTarget(HandTarget::Ball, true);
    mHoldsBall = true;
}

// Takes back the steps of attachBallToHand. It does not look at mHoldsBall itself, so a caller
// that is unsure tests it first, as onStoppedPlaying does.
void BaseballPlayerBase::detachBall()
{
    if (GameStateRoot* root = getGameStateRoot(); root && root->getBall().mBall && getSkeleton())
        root->getBall().mBall->letGoOfHand(*getSkeleton());
    if (StateMachineData* data = getStateMachineData())
        data->setHandTarget(HandTarget::Ball, false);
    mHoldsBall = false;
}

// Unlike the ball, the bat is the player's own, made by makeBat, so the game state is not asked
// for it.
void BaseballPlayerBase::attachBatToHand(bool right)
{
    if (mBat && getSkeleton())
        mBat->equip(*getSkeleton(), right);
    if (StateMachineData* data = getStateMachineData())
        data->setHandTarget(HandTarget::Bat, true);
    mHoldsBat = true;
}

// Called at the end of the batter's at-bat and also by the timer of scheduleBatRelease, so it can
// run a second time for the same bat; the flag and hand target are then just cleared again.
void BaseballPlayerBase::releaseBat()
{
    if (mBat)
        mBat->unequip();
    if (StateMachineData* data = getStateMachineData())
        data->setHandTarget(HandTarget::Bat, false);
    mHoldsBat = false;
}

// Starts from a fresh PlayerOutfit, so no flag of the earlier kind stays behind, and a kind not
// listed gets the defaults. Kind 4, for example, turns on mask, catcher's gear, mitt and held-item
// blend.
void BaseballPlayerBase::setOutfit(int32_t kind)
{
    PlayerOutfit outfit;
    switch (kind) {
    case 0:
        outfit.mHat = true;
        break;
    case 1:
        outfit.mHat = true;
        outfit.mGloveShown = true;
        break;
    case 2:
    case 3:
        outfit.mHelmet = true;
        // Kind 2 gives variant 1 and kind 3 gives variant 0; the two outfits are otherwise the
        // same.
        outfit.mHelmetVariant = kind == 2 ? 1 : 0;
        break;
    case 4:
        outfit.mCatcherMask = true;
        outfit.mCatcherGear = true;
        outfit.mMittShown = true;
        outfit.mHeldItemBlend = true;
        break;
    case 5:
        outfit.mHeldItemBlend = true;
        break;
    default:
        break;
    }
    mOutfit = outfit;
    // Kind 1 passes false for catcher and so shows the glove, kind 4 passes true and shows the
    // mitt. The call is needed because it also sets the glove's hand target, which the flags alone
    // do not.
    if (kind == 1 || kind == 4)
        setHandItems(true, kind == 4);
    showOutfitOnBody();
}

// Glove and mitt exclude each other: show with catcher gives the mitt, show without catcher gives
// the glove, and show false clears both. The result is written into mOutfit, so it holds when the
// outfit is next shown.
void BaseballPlayerBase::setHandItems(bool show, bool catcher)
{
    mOutfit.mMittShown = show && catcher;
    mOutfit.mGloveShown = show && !catcher;
    if (StateMachineData* data = getStateMachineData())
        data->setHandTarget(HandTarget::Glove, show);
    showOutfitOnBody();
}

// Hiding the marker also ends its tick, so it is no longer stepped once it is unbound from the
// cluster. The head pointer is dropped before the base class releases the character.
void BaseballPlayerBase::release()
{
    hideSelectionMarker();
    mSelectionMarker.unbind();
    mFace.mHead = nullptr;
    BaseballCharacter::release();
}

// User 0 stands for no marker, so passing it takes away one that is showing. For other users the
// marker starts in the user's colour and follows the player every tick.
void BaseballPlayerBase::showSelectionMarker(uint32_t user, float size, float height)
{
    if (user == 0)
        return hideSelectionMarker();
    mSelectionMarker.start(userInputColour(user), size, height, getPosition());
    Game::SimulationComponent& owner = *getOwner();
    // Dropping the old connection first keeps a repeated call from stepping the marker twice a
    // tick.
    owner.disconnectTick(&BaseballPlayerBase::stepSelectionMarker, this);
    owner.connectEveryTick(&BaseballPlayerBase::stepSelectionMarker, this);
}

// Ends the tick connection as well, so a hidden marker is not stepped further.
void BaseballPlayerBase::hideSelectionMarker()
{
    mSelectionMarker.hide();
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&BaseballPlayerBase::stepSelectionMarker, this);
}

void BaseballPlayerBase::stepSelectionMarker(float timeStep_s) { mSelectionMarker.step(timeStep_s, getPosition()); }

// The index is ignored: whichever attachment is asked for, the caller gets a pointer to the reach
// frame as updateReachFrame last left it.
void BaseballPlayerBase::getAttachment(int32_t, Plinth::PMatrix4x3*& attachment) { attachment = &mReachFrame; }

// Builds a frame at the player's feet with y pointing behind him and z up. Taking x as back cross
// up keeps it right-handed: facing (0, 1, 0) gives back (0, -1, 0) and x (-1, 0, 0). Without a
// controller the previous frame stays.
void BaseballPlayerBase::updateReachFrame()
{
    const Physics::CharacterController* controller = getController();
    if (!controller)
        return;
    const Vectormath::Scalar::Aos::Vector3 forward = controller->getForward3d();
    const Vectormath::Scalar::Aos::Vector3 up(0.0f, 0.0f, 1.0f);
    const Vectormath::Scalar::Aos::Vector3 back = -forward;
    const Vectormath::Scalar::Aos::Matrix3 turn(Vectormath::Scalar::Aos::cross(back, up), back, up);
    mReachFrame = Plinth::PMatrix4x3(Vectormath::Scalar::Aos::Matrix4(turn, controller->getFootPosition()));
}

// ---- BaseballPlayerSim ----

BaseballPlayerSim::BaseballPlayerSim() = default;

// release erases him too. Doing it here covers a player destroyed without a release, and
// std::erase does nothing if he is already off the list.
BaseballPlayerSim::~BaseballPlayerSim() { std::erase(sPlayers, this); }

// The span looks straight into the vector, so it must not be kept while players are initialised,
// released or destroyed.
std::span<BaseballPlayerSim* const> BaseballPlayerSim::getPlayers() { return sPlayers; }

// Returns the first listed player whose key denotes the same player, or null. Someone in the
// line-up who has not initialised is not found.
BaseballPlayerSim* BaseballPlayerSim::findPlayer(const PlayerKey& key)
{
    const auto found = std::find_if(sPlayers.begin(), sPlayers.end(),
                                    [&key](const BaseballPlayerSim* player) { return player->isNamedBy(key); });
    return found == sPlayers.end() ? nullptr : *found;
}

void BaseballPlayerSim::initialise()
{
    BaseballCharacter::initialise();
    mCatchMoves = std::make_unique<CatchMoveRecord>(*this);
    // The states are all made before the first is initialised, and each gets its player first, so
    // a state's initialise can reach the player and his other states.
    for (uint32_t id = 0; id < kPlayerStateCount; ++id)
        mStates[id] = makePlayerState(PlayerStateId(id));
    for (const std::unique_ptr<PlayerState>& state : mStates) {
        state->mPlayer = this;
        state->initialise();
    }
    // He is listed before he subscribes, so findPlayer can find him from his first event on.
    sPlayers.push_back(this);
    connectEvents();
}

void BaseballPlayerSim::release()
{
    std::erase(sPlayers, this);
    BaseballPlayerBase::release();
}

// Leaves the old state and enters the new one, telling each the other's id. Asking for the state
// that is already active does nothing unless force is set, which exits and enters it again. An id
// that is not a player state is ignored.
void BaseballPlayerSim::changeState(PlayerStateId id, const StateEntryParams& params, bool force)
{
    if (!isPlayerState(id))
        return;
    const PlayerStateId old = mCurrentState;
    PlayerState& previous = state(old);
    // A state that is not active gets no exit, and asking for it by its own id still enters it. So
    // the first change goes through whatever mCurrentState began as.
    if (previous.mActive) {
        if (!force && id == old)
            return;
        previous.mActive = false;
        previous.exit(id);
    }
    // Set after exit and before enter: during exit currentState is still the old state, and during
    // enter it is already the new one.
    mCurrentState = id;
    PlayerState& next = state(id);
    next.mActive = true;
    next.enter(old, params);
}

float BaseballPlayerSim::getMojo() const { return mRosterEntry->mSkills.mCurrentSkills[uint32_t(Skill::Mojo)]; }

// Mojo stays within 0 and 1, and the bonus grows by what was really added: 0.9 plus 0.3 gives a
// mojo of 1.0 and a bonus 0.1 higher. mMojoDelta keeps the 0.3 that was asked for, and the report
// sends that.
void BaseballPlayerSim::addMojo(float delta)
{
    SkillState& skills = mRosterEntry->mSkills;
    float& mojo = skills.mCurrentSkills[uint32_t(Skill::Mojo)];
    const float updated = std::clamp(mojo + delta, 0.0f, 1.0f);
    // The bonus carries the change through the next recomputation of the skills.
    skills.mMojoBonus += updated - mojo;
    mojo = updated;
    mMojoChanged = true;
    mMojoDelta = delta;
}

// Needs a change still unreported, a valid hit prediction and a ball nearer than 22 to the
// diamond's centre; at exactly 22 it is not due. This only answers the question and schedules
// nothing.
bool BaseballPlayerSim::isMojoReportDue() const
{
    constexpr float kMojoReportRadius = 22.0f;
    const GameStateRoot* root = getGameStateRoot();
    return mMojoChanged && root && root->getBall().mHitPrediction.valid && root->getBall().mBall &&
           ballDistanceTo(Vector2(kDiamondCentre, kDiamondCentre)) < kMojoReportRadius;
}

void BaseballPlayerSim::scheduleMojoReport(float delay_s)
{
    getOwner()->connectOnce(delay_s, &BaseballPlayerSim::onMojoReportDue, this, true);
}

void BaseballPlayerSim::scheduleBatRelease(float delay_s)
{
    getOwner()->connectOnce(delay_s, &BaseballPlayerSim::onBatReleaseDue, this, true);
}

void BaseballPlayerSim::onBatReleaseDue(float) { releaseBat(); }

// The flag is tested again because the play may have ended during the delay and cleared the
// change. Clearing it here means that several scheduled reports still post one change once.
// Without a game state the change is dropped unposted.
void BaseballPlayerSim::onMojoReportDue(float)
{
    if (!mMojoChanged)
        return;
    if (GameStateRoot* root = getGameStateRoot())
        root->post(PresentMojoResponse(int32_t(side()), key(), mMojoDelta));
    mMojoChanged = false;
    mMojoDelta = 0.0f;
}

// Recomputes the skills and then sets the movement profile from speed. The order matters, since
// speed read earlier would be the value from the previous call. It runs as at-bats and plays
// start, and when a substitute steps in during play.
void BaseballPlayerSim::refreshMotionParameters()
{
    LineupEntry& entry = *mRosterEntry;
    // Line-up roles 0 (bench) and 3 (removed) have no familiarity with the position.
    const bool inGame = entry.mGameState == GameState::Starting || entry.mGameState == GameState::Substitute;
    const uint32_t misplacement = inGame ? positionFit(entry, entry.mPosition, entry.mGameState == GameState::Starting) : 0;
    const GameStateRoot* root = getGameStateRoot();
    // Without a game state there is no situation to judge, so the pressure counts as zero.
    const float pressure = root ? playerCountPressure(root->getSituation(), mTeam->mIsHome) : 0.0f;
    entry.mSkills.recomputeSkills(entry.mPosition, misplacement, pressure);
    Physics::CharacterController* controller = getController();
    if (!controller)
        return;
    const Physics::MotionParameters profile = motionProfileForSpeed(entry.skill(Skill::Speed));
    // Both profiles are the same, so he moves alike whichever one the controller uses.
    controller->setProfiles(profile, profile);
}

Vector3 BaseballPlayerSim::position() const { return getPosition(); }

Vector2 BaseballPlayerSim::position2d() const
{
    const Vector3 where = getPosition();
    return {where.getX(), where.getY()};
}

// Places him at height zero, facing as given. Without a controller nothing happens.
void BaseballPlayerSim::warpTo(const Vector2& where, const Vector2& facing)
{
    if (Physics::CharacterController* controller = getController())
        controller->warp(Vector3(where.getX(), where.getY(), 0.0f), facing, true);
}

void BaseballPlayerSim::warpToSpot(int32_t slot)
{
    const FieldSpot& spot = getFieldSpotTable().getSpot(slot);
    warpTo({spot.mPosition.getX(), spot.mPosition.getY()}, {spot.mFacing.getX(), spot.mFacing.getY()});
}

void BaseballPlayerSim::setBodyInWorld(bool inWorld)
{
    if (Physics::CharacterController* controller = getController())
        controller->setEnabled(inWorld);
}

void BaseballPlayerSim::setTreeActive(bool active)
{
    if (Animation::BlendTree* tree = getBlendTree())
        tree->mSuspended = !active;
}

// False also when there is no tree, so a false answer does not by itself mean that a tree is
// suspended.
bool BaseballPlayerSim::isTreeActive() const
{
    const Animation::BlendTree* tree = getBlendTree();
    return tree && !tree->mSuspended;
}

void BaseballPlayerSim::followPath(bool warp)
{
    Physics::SimplePathProvider& provider = getPathProvider();
    const Vector<PathWaypoint>& path = getPath();
    // An empty path goes in as an empty span, because path[0] exists only when there is a
    // waypoint. The provider gets the path before the controller is told to follow it.
    provider.setPath(path.getCount() ? std::span<const PathWaypoint>(&path[0], path.getCount())
                                     : std::span<const PathWaypoint>());
    if (Physics::CharacterController* controller = getController())
        controller->followPath(&provider, warp);
}

// Turns a request into at most three waypoints: where he is, a detour and the target. Without a
// target the stored path is kept and followed as it stands. An empty path is not followed, but the
// movement animation starts all the same.
void BaseballPlayerSim::moveTo(const MoveRequest& request)
{
    Vector<PathWaypoint>& path = getPath();
    // Only x decides whether a point was given: kNoPoint or more means there is none. The avoided
    // point below uses the same rule.
    if (request.targetX < MoveRequest::kNoPoint) {
        const Vector2 target(request.targetX, request.targetY);
        const Vector3 here = getPosition();
        const Vector2 current(here.getX(), here.getY());
        Vector2 heading(request.headingX, request.headingY);
        // Without a usable heading he faces along his way: from (1, 1) to (4, 5) the heading
        // becomes (3, 4), which is not normalised here.
        if (lengthSqr(heading) <= kNearZeroSquared)
            heading = target - current;
        path.setCount(0);
        Physics::CharacterController* controller = getController();
        // The first waypoint carries his present direction and speed fraction, so the path begins
        // with the motion he already has. Without a controller it begins at rest.
        if (request.fromHere) {
            const Vector3 velocity = controller ? controller->getVelocity() : Vector3(0.0f, 0.0f, 0.0f);
            const float fraction = controller ? controller->getSpeedFraction() : 0.0f;
            path.add(PathWaypoint(here, normalizeSafe(Vector2(velocity.getX(), velocity.getY())), fraction));
        }
        // A negative speed asks for full speed, 1.0. Zero stays zero, and the small margin keeps
        // rounding just below zero from being taken as negative.
        const float speed = request.speed < -0.0001f ? 1.0f : request.speed;
        if (request.avoidX < MoveRequest::kNoPoint) {
            const Vector2 avoid(request.avoidX, request.avoidY);
            const Vector2 way = target - current;
            const float wayLength = length(way);
            const Vector2 along = normalizeSafe(way);
            // How far along the way the avoided point lies. At zero or less it is behind him, and
            // at wayLength or more it is past the target, so in both cases he goes straight.
            const float passedAt = dot(avoid - current, along);
            if (passedAt > 0.0f && passedAt < wayLength) {
                const Vector2 nearest = current + along * passedAt;
                const Vector2 offset = nearest - avoid;
                const float distance = length(offset);
                if (distance < request.clearance) {
                    // Pushes the nearest point of the way outwards until it is exactly the
                    // clearance from the avoided point. Going from (0, 0) to (10, 0) past (4, 1)
                    // with clearance 3, the nearest point is (4, 0) at distance 1, so it moves 2
                    // further to (4, -2).
                    const Vector2 detour = nearest + normalizeSafe(offset) * (request.clearance - distance);
                    path.add(PathWaypoint(Vector3(detour.getX(), detour.getY(), 0.0f), heading, speed));
                }
            }
        }
        path.add(PathWaypoint(Vector3(target.getX(), target.getY(), 0.0f), heading, speed));
    }
    if (path.getCount() != 0)
        followPath(false);
    // A negative blend takes the default of 0.2 seconds, while a blend of 0 is passed on as 0.
    if (PlayerStateMachineData* data = animation(); data && data->topStates)
        data->topStates->setStateByIdWithParam(AnimationId::kMovement,
                                               request.blend < 0.0f ? kDefaultBlend_s : request.blend);
}

// Passes his present facing as the heading, because moveTo would otherwise turn him along the way
// to the target.
void BaseballPlayerSim::moveToStoredTarget()
{
    MoveRequest request;
    request.targetX = mStoredTarget.getX();
    request.targetY = mStoredTarget.getY();
    request.speed = 1.0f;
    if (const Physics::CharacterController* controller = getController()) {
        const Vector2 facing = controller->getForward2d();
        request.headingX = facing.getX();
        request.headingY = facing.getY();
    }
    moveTo(request);
}

void BaseballPlayerSim::updateMotion(float timeStep_s) { currentState().updateMotion(timeStep_s); }

void BaseballPlayerSim::writeDebugText(DebugTextSink& sink)
{
    sink.writeRow("State", playerStateName(mCurrentState));
    currentState().writeDebugText(sink);
}

void BaseballPlayerSim::onStartedPlaying() { setMood(mFace, Mood::kNeutral, false); }

// A ball still in his hand is let go, so it does not stay tied to someone who has stopped playing.
// The test keeps him from releasing a ball that he does not hold.
void BaseballPlayerSim::onStoppedPlaying()
{
    if (mHoldsBall)
        detachBall();
    resetFace(mFace);
}

} // namespace Vornak::dov

namespace Vornak::dov {

// ---- events ----

template <typename E, void (PlayerState::*Handler)(E)>
void BaseballPlayerSim::onForwarded(E event)
{
    (currentState().*Handler)(event);
}

// Drops the event for a player who is not playing. The state is looked up when the event arrives,
// not when it is subscribed, so one subscription serves through later state changes.
template <typename E, void (PlayerState::*Handler)(E)>
void BaseballPlayerSim::onForwardedWhilePlaying(E event)
{
    if (isPlaying())
        (currentState().*Handler)(event);
}

// Runs once, at the end of initialise, because forwarded events need the states to exist. Events
// with a handler of the player's own change something on him, such as marker, skills, bat or
// playing flag; the rest go through a template straight to his state.
void BaseballPlayerSim::connectEvents()
{
    Game::SimulationComponent& component = *getOwner();
    component.subscribe(&BaseballPlayerSim::onAISubstitution, this);
    component.subscribe(&BaseballPlayerSim::onGameStarting, this);
    component.subscribe(&BaseballPlayerSim::onFielderSelected, this);
    component.subscribe(&BaseballPlayerSim::onRunnerSelected, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<SubstitutionMade, &PlayerState::onSubstitutionMade>, this);
    component.subscribe(&BaseballPlayerSim::onCinematicStarting, this);
    component.subscribe(&BaseballPlayerSim::onCinematicEnding, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<CameraAngleChanged, &PlayerState::onCameraAngleChanged>, this);
    component.subscribe(&BaseballPlayerSim::onAtBatStarting, this);
    component.subscribe(&BaseballPlayerSim::onAtBatEnding, this);
    component.subscribe(&BaseballPlayerSim::onPlayStarting, this);
    component.subscribe(&BaseballPlayerSim::onPlayEnding, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<PitchStarted, &PlayerState::onPitchStarted>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<RunnerStealing, &PlayerState::onRunnerStealing>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<BallPitched, &PlayerState::onBallPitched>, this);
    component.subscribe(
        &BaseballPlayerSim::onForwarded<PitchPredictionAvailable, &PlayerState::onPitchPredictionAvailable>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<HitPredictionAvailable, &PlayerState::onHitPredictionAvailable>,
                        this);
    // Throw predictions, like the fielded, missed and thrown balls further down, are dropped for
    // players who are not playing.
    component.subscribe(
        &BaseballPlayerSim::onForwardedWhilePlaying<ThrowPredictionAvailable, &PlayerState::onThrowPredictionAvailable>,
        this);
    component.subscribe(&BaseballPlayerSim::onForwarded<FoulBallRuled, &PlayerState::onFoulBallRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<FairBallRuled, &PlayerState::onFairBallRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<BallCaughtForOut, &PlayerState::onBallCaughtForOut>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<InfieldFlyRuled, &PlayerState::onInfieldFlyRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<OutRuled, &PlayerState::onOutRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<HomerunRuled, &PlayerState::onHomerunRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<GroundRuleDoubleRuled, &PlayerState::onGroundRuleDoubleRuled>,
                        this);
    component.subscribe(&BaseballPlayerSim::onForwarded<OutOfPlayRuled, &PlayerState::onOutOfPlayRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<WalkOffRunRuled, &PlayerState::onWalkOffRunRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<BallHit, &PlayerState::onBallHit>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<PlayAfterPitch, &PlayerState::onPlayAfterPitch>, this);
    component.subscribe(&BaseballPlayerSim::onForwardedWhilePlaying<BallFielded, &PlayerState::onBallFielded>, this);
    component.subscribe(&BaseballPlayerSim::onForwardedWhilePlaying<CatchMissed, &PlayerState::onCatchMissed>, this);
    component.subscribe(&BaseballPlayerSim::onForwardedWhilePlaying<BallThrown, &PlayerState::onBallThrown>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<StrikeoutRuled, &PlayerState::onStrikeoutRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<BaseOnBallsRuled, &PlayerState::onBaseOnBallsRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<HitByPitchRuled, &PlayerState::onHitByPitchRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<HitRuled, &PlayerState::onHitRuled>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<SendRunnerToBase, &PlayerState::onSendRunnerToBase>, this);
    component.subscribe(&BaseballPlayerSim::onForwarded<CommonRunnerCommand, &PlayerState::onCommonRunnerCommand>,
                        this);
}

// Not forced, so a player who is already active in Inactive is not entered again.
void BaseballPlayerSim::onGameStarting(GameStarting) { changeState(PlayerStateId::Inactive); }

// The event goes to the players alike, and the one it names acts on it. The marker takes the
// colour of the user in the fielding slot, and if that user is 0 it is hidden instead.
void BaseballPlayerSim::onFielderSelected(FielderSelected event)
{
    if (event.fielder != this)
        return;
    if (!event.selected)
        return hideSelectionMarker();
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    showSelectionMarker(root->getTeams().getSlot(UserRole::Fielding).mUser, 1.0f, 0.06f);
    setSelectionMarkerBright(root->getControls().mHumanSteering);
}

// Works like the fielder's marker but takes the baserunning user's colour and leaves the
// brightness alone.
void BaseballPlayerSim::onRunnerSelected(RunnerSelected event)
{
    if (event.runner != this)
        return;
    if (!event.selected)
        return hideSelectionMarker();
    if (const GameStateRoot* root = getGameStateRoot())
        showSelectionMarker(root->getTeams().getSlot(UserRole::Baserunning).mUser, 1.0f, 0.06f);
}

// Playing is switched on first and the event is passed on last, so the state chosen here is the
// one that hears it. When a half-inning starts, fielders walk to their spots, the current batter
// goes on deck and the others become inactive.
void BaseballPlayerSim::onCinematicStarting(CinematicStarting event)
{
    hideSelectionMarker();
    setPlaying(true);
    if (event.kind == int32_t(CinematicKind::HalfInningStart)) {
        const int32_t position = mRosterEntry->mPosition;
        if (isFielding()) {
            // Position 0 gets no spot to walk to, so this player sits the half-inning out.
            if (position == 0) {
                changeState(PlayerStateId::Inactive);
            } else {
                StateEntryParams walk;
                walk.nextState = PlayerStateId::IdleFielder;
                walk.fromSpot = foulGroundSpot(position, side());
                // The position number is also the number of the spot: position 6 walks from his
                // side's foul-ground place to spot 6 and idles there as a fielder.
                walk.toSpot = position;
                changeState(PlayerStateId::PlayerTransition, walk);
            }
        } else {
            // The current batting slot names the batter. If it holds nobody, the whole batting
            // side becomes inactive.
            const LineupEntry* batter = mTeam->mTeam->mLineup.battingTableEntry(
                int32_t(mTeam->mTeam->mLineup.getCurrentBattingSlot()));
            changeState(batter && isNamedBy(batter->getKey()) ? PlayerStateId::OnDeck : PlayerStateId::Inactive);
        }
    } else if (event.kind == int32_t(CinematicKind::GameEnd)) {
        setAnimationParameter(0, 0);
    }
    currentState().onCinematicStarting(event);
}

// The state hears of the end while he still counts as playing. A cinematic shown during play
// leaves him playing, since the play goes on after it.
void BaseballPlayerSim::onCinematicEnding(CinematicEnding event)
{
    currentState().onCinematicEnding(event);
    if (!event.duringPlay)
        setPlaying(false);
}

// The skills are refreshed first, so the state's handler works with values for this at-bat.
void BaseballPlayerSim::onAtBatStarting(AtBatStarting event)
{
    refreshMotionParameters();
    currentState().onAtBatStarting(event);
}

// Only the batter named by the event lets go of his bat, and he does so before his state reacts.
void BaseballPlayerSim::onAtBatEnding(AtBatEnding event)
{
    if (isNamedBy(event.batter))
        releaseBat();
    currentState().onAtBatEnding(event);
}

// Playing flag, then skills, then state: onSubstitution repeats these steps for a player who comes
// in during a play.
void BaseballPlayerSim::onPlayStarting(PlayStarting event)
{
    setPlaying(true);
    refreshMotionParameters();
    currentState().onPlayStarting(event);
}

// The state hears the end before he stops playing. An unreported mojo change is dropped, so a
// report still waiting on its delay finds nothing to post.
void BaseballPlayerSim::onPlayEnding(PlayEnding event)
{
    hideSelectionMarker();
    currentState().onPlayEnding(event);
    setPlaying(false);
    mMojoChanged = false;
    mMojoDelta = 0.0f;
}

// Players of the other side ignore the event, and both line-up entries must be present because
// their keys are read next.
void BaseballPlayerSim::onAISubstitution(AISubstitution event)
{
    if (event.team != int32_t(side()) || !event.incoming || !event.outgoing)
        return;
    onSubstitution(event.incoming->getKey(), event.outgoing->getKey());
}

// States not named here count as Fielder, so a new state that is not a fielding one has to be
// added to the switch.
SubstitutionRole BaseballPlayerSim::substitutionRole() const
{
    switch (mCurrentState) {
    case PlayerStateId::Inactive:
    case PlayerStateId::OnDeck:
        return SubstitutionRole::NotInPlay;
    case PlayerStateId::Batting:
        return SubstitutionRole::Batter;
    case PlayerStateId::Baserunning:
    case PlayerStateId::ExitingRunner:
        return SubstitutionRole::Baserunner;
    case PlayerStateId::Pitching:
        return SubstitutionRole::Pitcher;
    case PlayerStateId::PlayerTransition:
        // On his way to the bench or to a fielding spot: his side of the ball decides.
        return isFielding() ? (mRosterEntry->mPosition == 1 ? SubstitutionRole::Pitcher : SubstitutionRole::Fielder) : SubstitutionRole::NotInPlay;
    default:
        return SubstitutionRole::Fielder;
    }
}

// first is the player coming in and second the one going out. Only the incoming player acts, so
// the exchange is made and posted once. During play he takes over the other's state at once;
// otherwise only his role is worked out, and a player whose side is not fielding keeps NotInPlay.
void BaseballPlayerSim::onSubstitution(const PlayerKey& first, const PlayerKey& second)
{
    if (!isNamedBy(first))
        return;
    BaseballPlayerSim* other = findPlayer(second);
    const bool wasPlaying = isPlaying();
    SubstitutionRole role = SubstitutionRole::NotInPlay;
    if (wasPlaying && other) {
        GameStateRoot* root = getGameStateRoot();
        GameStateTeams* teams = root ? &root->getTeams() : nullptr;
        if (teams) {
            teams->prepareBattingSide();
            // Raised only while the two swap states, so that what reacts to those changes can tell
            // them from ordinary ones. It is lowered again before SubstitutionMade is posted.
            teams->mSubstitutionInProgress = true;
        }
        // He enters the other's state first, so that onPlayerChanged reaches that state and can
        // take over from the outgoing player. The other becomes Inactive only after his state and
        // tree have been read.
        changeState(other->currentStateId());
        currentState().onPlayerChanged(*other);
        setPlaying(true);
        refreshMotionParameters();
        // The play started without him, so his new state is given the start it missed.
        currentState().onPlayStarting(PlayStarting());
        setTreeActive(other->isTreeActive());
        setDrawn(other->isTreeActive());
        other->changeState(PlayerStateId::Inactive);
        if (teams)
            teams->mSubstitutionInProgress = false;
        // Read after the swap, so it is the role he has taken over: replacing a player who is
        // batting gives Batter.
        role = substitutionRole();
    } else if (isFielding()) {
        role = mRosterEntry->mPosition == 1 ? SubstitutionRole::Pitcher : SubstitutionRole::Fielder;
    }
    if (GameStateRoot* root = getGameStateRoot()) {
        // other is null when the outgoing player is not on the list, and the event is posted all
        // the same. wasPlaying tells listeners whether the change came during play.
        const SubstitutionChange change{first, second, this, other};
        root->post(SubstitutionMade(int32_t(side()), int32_t(role), change, wasPlaying));
    }
}

} // namespace Vornak::dov
