#pragma once
// One baseball player of a match: an animated character that a physics controller walks over the
// field, with a behaviour state machine of seventeen states that does all the baseball work. The
// player owns no rules: he keeps a little bookkeeping of his own for some game events and hands
// every one of them, by value, to his current state. Every player of both teams, on the field or
// on the bench, is one for the whole match; the bench sits in `Inactive`.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/maths/Vectormath.h"
#include "events/GameEventCodes.h"
#include "events/GameEvents.h"
#include "game/animation/BTIKNode.h"
#include "game/characters/BaseballCharacter.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/characters/appearance/CharacterBody.h"
#include "game/characters/face/FaceExpression.h"
#include "game/characters/parts/BodyEditablePart.h"
#include "game/characters/parts/NameEditablePart.h"
#include "game/players/MoveRequest.h"
#include "game/players/PlayerState.h"
#include "game/players/SelectionMarker.h"
#include "game/match/PlayerStateId.h"
#include "game/players/StateEntryParams.h"
#include "game/characters/StateMachineData.h"

namespace Vornak::Game {
class DbQueryResult;
}

namespace Vornak::dov {

class Bat;
class CatchMoveRecord;
class TeamUniformLook;
struct GameStateTeamRecord;
struct LineupEntry;

// What the player has on: the head props, the held-item blend pair and the items in his hands.
struct PlayerOutfit {
    bool mHat = false;
    bool mHelmet = false;
    int32_t mHelmetVariant = 0;
    bool mCatcherMask = false;
    bool mCatcherGear = false;
    bool mHeldItemBlend = false;
    bool mGloveShown = false;
    bool mMittShown = false;
};

class BaseballPlayerBase : public BaseballCharacter, public Animation::BTIKNode::AttachmentCallback {
public:
    PLINTH_REFLECTED_CLASS(BaseballPlayerBase);

    BaseballPlayerBase();
    ~BaseballPlayerBase() override;

    // The character's, his selection marker in his cluster, his bat, then the attribute query when
    // a save is given.
    void loadResources() override;
    // The marker lets go of his cluster before the character releases it.
    void release() override;
    // A man until a body says otherwise.
    bool isMale() const override { return !mBody || mBody->isMale(); }
    // The body of his appearance in the character's cluster, wearing his team's uniform; the glove
    // colour is drawn even when there is no cluster or no body, so that every game draws alike.
    // PE_NOT_FOUND without a body.
    Plinth::PResult applyAppearance() override;
    // The set-up from his attribute row: his animation choices, his appearance and his body.
    void onAttributes(const Game::DbQueryResult* result);
    // His character_attributes row, where the editor writes him back; 0 until his row is read.
    int32_t characterAttributesID() const { return mCharacterAttributesID; }
    // Null until his body is built, and when it could not be.
    const CharacterBody* body() const { return mBody.get(); }
    Animation::BTNode* buildBlendTree(ClusterObjectFactory& factory) override;
    Plinth::PResult bindAnimationTree(Plinth::PAnimation::PAnimationSet* set) override;
    StateMachineData* getStateMachineData() override;
    // The player's node cache; null until his tree is bound.
    PlayerStateMachineData* animation() { return mAnimationBound ? &mAnimation : nullptr; }

    // The line-up entry the player is and his team's record; given before the entity initialises.
    void setRosterEntry(LineupEntry& entry, GameStateTeamRecord& team);
    LineupEntry& rosterEntry() const { return *mRosterEntry; }
    GameStateTeamRecord& team() const { return *mTeam; }
    // 0 for the home team, 1 for the away team.
    uint32_t side() const;
    PlayerKey key() const;
    // The event names this player: his key, or the same player id where either key is unscoped.
    bool isNamedBy(const PlayerKey& key) const;
    // The player's team fields in the current half-inning.
    bool isFielding() const;
    // His tree is mirrored and his hands swapped: a left-handed thrower who is not the catcher.
    bool throwsLeftHanded() const;

    // The ball into his right or left hand, its body out of the physics world: drawn at that hand's
    // joint of his skeleton (where the match says a held ball is stays his place at 1.5 m).
    void attachBallToHand(bool right);
    // The animations are a right-hander's, mirrored for a left-handed thrower: his throwing hand
    // is then the left one.
    void attachBallToThrowingHand() { attachBallToHand(!throwsLeftHanded()); }
    void attachBallToGloveHand() { attachBallToHand(throwsLeftHanded()); }
    // His hand lets go; the ball stays drawn in another's hand that has taken it since.
    void detachBall();
    bool holdsBall() const { return mHoldsBall; }
    // The bat into his right or left hand: carried at that hand's joint of his skeleton.
    void attachBatToHand(bool right);
    // The bat hidden and let go.
    void releaseBat();
    bool holdsBat() const { return mHoldsBat; }
    // Null until his resources are loaded, and when it could not be made.
    Bat* bat() const { return mBat; }
    // In or out of the list of drawn characters (the character's own visibility is its meshes').
    void setDrawn(bool drawn) { mDrawn = drawn; }
    bool isDrawn() const { return mDrawn; }
    // 0 cap; 1 cap and glove; 2, 3 helmet (variant 1, 0); 4 catcher's gear; 5 nothing on the head;
    // any other kind takes everything off. The body shows the hand items and gear it chooses.
    void setOutfit(int32_t kind);
    // The catcher's mitt or the fielder's glove shown, the other hidden.
    void setHandItems(bool show, bool catcher);
    const PlayerOutfit& outfit() const { return mOutfit; }
    // His face: his head once his appearance gives him one, his character's disposition and the
    // mood the states set.
    FaceRecord& face() { return mFace; }

    // The character's random animation choices "uniqueAnim0" to "uniqueAnim9"; zero until his
    // character record gives them.
    static constexpr uint32_t kUniqueAnimationCount = 10;
    int32_t uniqueAnimation(uint32_t index) const { return mUniqueAnimations[index]; }
    void setUniqueAnimations(const std::array<int32_t, kUniqueAnimationCount>& numbers) { mUniqueAnimations = numbers; }

    // The marker in the colour of the user (a slot's user word) whose player he is, `size` and
    // `height` as its start takes them, stepped every frame from now; hidden for no user (0).
    void showSelectionMarker(uint32_t user, float size, float height);
    // Hidden, and no longer stepped.
    void hideSelectionMarker();
    void setSelectionMarkerBright(bool bright) { mSelectionMarker.setBright(bright); }
    const SelectionMarker& selectionMarker() const { return mSelectionMarker; }

    // The reaching nodes lay their pose meshes out in the player's reach frame.
    void getAttachment(int32_t nodeID, Plinth::PMatrix4x3*& attachment) override;
    // The reach frame follows his controller: at his feet, his facing along the frame's -y, his
    // glove side along +x and +z up. Kept where the nodes read it, by whoever steers a reach.
    void updateReachFrame();

protected:
    // An actor of its own below his, made in his factory's cluster and world (none without them);
    // made headless too, since the bat draws its colour from the shared counter.
    void makeBat();
    // The body and head show what the outfit says: the glove or the mitt, the catcher's gear and
    // the head props.
    void showOutfitOnBody();
    // The cap, the helmet and the catcher's mask and its frame on his head, in his team's materials.
    void createHeadProps(TeamUniformLook& team);
    // The team's uniform, made on the first player's request in his cluster.
    TeamUniformLook& uniformLook(Plinth::PCluster& cluster);
    void stepSelectionMarker(float timeStep_s);

    PlayerStateMachineData mAnimation;
    bool mAnimationBound = false;
    LineupEntry* mRosterEntry = nullptr;
    GameStateTeamRecord* mTeam = nullptr;
    PlayerOutfit mOutfit;
    FaceRecord mFace;
    SelectionMarker mSelectionMarker;
    bool mHoldsBall = false;
    bool mHoldsBat = false;
    Bat* mBat = nullptr;
    bool mDrawn = false;
    std::array<int32_t, kUniqueAnimationCount> mUniqueAnimations{};
    int32_t mCharacterAttributesID = 0;
    std::unique_ptr<CharacterBody> mBody;
    // After the head's parts in his list of editable parts.
    BodyEditablePart mBodyPart;
    NameEditablePart mNamePart;
    Plinth::PMatrix4x3 mReachFrame = Plinth::PMatrix4x3::identity();
};

class BaseballPlayerSim : public BaseballPlayerBase {
public:
    PLINTH_REFLECTED_CLASS(BaseballPlayerSim);

    BaseballPlayerSim();
    ~BaseballPlayerSim() override;

    // The seventeen states in id order, then the game events and the team's substitutions.
    void initialise() override;
    void release() override;

    // The old state's exit, then the new state's enter, inside the call. A request for the current
    // state while it is active does nothing unless forced.
    void changeState(PlayerStateId id, const StateEntryParams& params = {}, bool force = false);
    PlayerStateId currentStateId() const { return mCurrentState; }
    PlayerState& state(PlayerStateId id) const { return *mStates[uint32_t(id)]; }
    PlayerState& currentState() const { return state(mCurrentState); }
    // His catch moves (one record for the whole match).
    CatchMoveRecord& catchMoves() const { return *mCatchMoves; }

    // The effective ratings for his position now, and the controller's speeds from them.
    void refreshMotionParameters();
    // Reports a pending mojo change after the delay.
    void scheduleMojoReport(float delay_s);
    // The bat leaves his hands after the delay (a thrown bat, a batter heading for first).
    void scheduleBatRelease(float delay_s);
    // Adds to the player's mojo, kept within 0..1, and marks the change for the next report.
    void addMojo(float delta);
    bool isMojoChanged() const { return mMojoChanged; }
    // A mojo change waits and a batted ball has come back within 22 m of the diamond's centre.
    bool isMojoReportDue() const;
    float getMojoDelta() const { return mMojoDelta; }
    float getMojo() const;

    // Fills the path from the request and starts the locomotion animation.
    void moveTo(const MoveRequest& request);
    // Towards the target kept for the current assignment at full speed.
    void moveToStoredTarget();
    void setStoredTarget(float x, float y) { mStoredTarget = {x, y}; }
    // The controller follows the character's path from its first waypoint; placed at it when
    // `warp` is set.
    void followPath(bool warp);

    // The controller's position with the body's height.
    Vectormath::Scalar::Aos::Vector3 position() const;
    // Where he stands on the ground.
    Vectormath::Scalar::Aos::Vector2 position2d() const;
    // Places him on a field spot, with its facing.
    void warpToSpot(int32_t slot);
    void warpTo(const Vectormath::Scalar::Aos::Vector2& where, const Vectormath::Scalar::Aos::Vector2& facing);
    // The blend tree runs (not suspended); false without a tree.
    void setTreeActive(bool active);
    bool isTreeActive() const;
    // The controller's body into or out of the physics world.
    void setBodyInWorld(bool inWorld);
    // A side's foul-ground spot for a fielding position: 54-62 home, 63-71 away.
    static int32_t foulGroundSpot(int32_t position, uint32_t side) { return 53 + position + 9 * int32_t(side); }

    void updateMotion(float timeStep_s) override;
    void writeDebugText(DebugTextSink& sink) override;

    // A substitution from his team: `first` comes in for `second`; only `first` acts.
    void onSubstitution(const PlayerKey& first, const PlayerKey& second);

    // The players of the running match, both teams.
    static std::span<BaseballPlayerSim* const> getPlayers();
    static BaseballPlayerSim* findPlayer(const PlayerKey& key);

protected:
    void onStartedPlaying() override;
    void onStoppedPlaying() override;

private:
    void connectEvents();
    void onFrame(float timeStep_s);
    void onMojoReportDue(float elapsed_s);
    void onBatReleaseDue(float elapsed_s);
    // The role code of the state he took over in a substitution.
    SubstitutionRole substitutionRole() const;

    template <typename E>
    void forward(void (PlayerState::*handler)(E), const E& event);
    template <typename E, void (PlayerState::*Handler)(E)>
    void onForwarded(E event);
    template <typename E, void (PlayerState::*Handler)(E)>
    void onForwardedWhilePlaying(E event);
    void onGameStarting(GameStarting event);
    void onAISubstitution(AISubstitution event);
    void onFielderSelected(FielderSelected event);
    void onRunnerSelected(RunnerSelected event);
    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);
    void onAtBatStarting(AtBatStarting event);
    void onAtBatEnding(AtBatEnding event);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);

    std::array<std::unique_ptr<PlayerState>, kPlayerStateCount> mStates;
    std::unique_ptr<CatchMoveRecord> mCatchMoves;
    PlayerStateId mCurrentState = PlayerStateId::Inactive;
    bool mMojoChanged = false;
    float mMojoDelta = 0.0f;
    Vectormath::Scalar::Aos::Vector2 mStoredTarget{0.0f, 0.0f};
};

} // namespace Vornak::dov
