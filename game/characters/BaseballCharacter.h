#pragma once
// The common base of every animated person on the field, players and umpires: the link to the
// entity's character component and controller, the blend tree and its node cache, the path the
// controller follows, the switch that takes the character in and out of a play, and the per-frame
// step that keeps the movement layer in line with the controller. Derived classes supply the
// appearance, the tree and the per-frame motion.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Connection.h"
#include "base/Vector.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/SimulationLogic.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/characters/parts/CharacterEditableParts.h"
#include "game/physics/PathProvider.h"

namespace Plinth {
class PCluster;
} // namespace Plinth
namespace Plinth::PScene {
class PNode;
}
namespace Plinth::PLOD {
class PLODGroup;
}
namespace Plinth::PAnimation {
class PAnimationSet;
}
namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
} // namespace Plinth::PRendering

namespace Vornak {
class ClusterObjectFactory;
}

namespace Vornak::Animation {
class BTFSMNode;
class BTNode;
class SkeletalBlendTree;
class StateMachineScheduler;
} // namespace Vornak::Animation

namespace Vornak::Game {
class CharacterComponent;
class DbDescriptor;
class World;
} // namespace Vornak::Game

namespace Vornak::Physics {
class CharacterController;
}

namespace Vornak::dov {

class CharacterHead;
class EyeLashUpdater;
class StateMachineData;

// Where a character's debug rows go: a label and its text.
class DebugTextSink {
public:
    virtual void writeRow(const char* label, const char* text) = 0;

protected:
    ~DebugTextSink() = default;
};

// Where a character's sounds go: its own sink when given one, else the process's default sink,
// which plays nothing until one is installed (the match installs its host's audio).
class CharacterSoundSink {
public:
    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    virtual ~CharacterSoundSink() = default;
    // A sound effect of the application's bank, not positioned.
    virtual void playSound(uint32_t /*index*/) {}
    virtual void playSoundAt(uint32_t /*index*/, const Vector3& /*position*/) {}
    // A positioned sound effect with one event parameter set first.
    virtual void playParameterSoundAt(uint32_t /*index*/, const Vector3& /*position*/, const char* /*parameter*/,
                                      float /*value*/)
    {
    }
    // How a voice line went: played, not heard for want of sound, or refused for want of its event
    // or of its parameter (the caller reports those).
    enum class Voice { Played, Silent, NoEvent, NoParameter };
    // A voice line with one event parameter set first; nothing is played without the parameter.
    virtual Voice playVoiceAt(uint32_t /*index*/, const Vector3& /*position*/, const char* /*parameter*/,
                              float /*value*/)
    {
        return Voice::Silent;
    }
};

class BaseballCharacter : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(BaseballCharacter);

    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    static constexpr uint32_t kPathCapacity = 16;
    static constexpr float kMaleGenderId = 0.5f;
    static constexpr float kFemaleGenderId = 1.5f;
    // At or below this speed (m/s) the character counts as standing.
    static constexpr float kStandingSpeed = 0.03f;
    static constexpr float kMovementCrossfade_s = 0.2f;
    // The face state each emote type shows.
    static constexpr std::array<int32_t, 7> kEmoteFaceStates = {7004, 7016, 7007, 7006, 7005, 7009, 7017};
    // The eyes look down the head's -y; the head's look turns them a quarter turn about its x axis.
    static constexpr float kEyeQuarterTurn = 0.7071068f;

    BaseballCharacter();
    ~BaseballCharacter() override;

    // Finds the entity's character component and its controller; makes the character's own cluster
    // (in the engine world when one was given) with its scene node, which the character component
    // places at the controller's feet; then, when the character was given its animation services,
    // makes its skeleton, posed in the node's frame, and tree (reported when that fails).
    void loadResources() override;
    // Reserves the path for kPathCapacity waypoints.
    void initialise() override;
    // Lets go of the tree's event connection and the per-frame update; the tree, which lives on
    // in its cluster for as long as its owner keeps it, is suspended and left with nothing that
    // points into the character, and the masks' ramps leave that cluster; the character's own
    // cluster leaves the engine world and the render cluster list and goes with what it holds.
    void release() override;

    virtual bool isMale() const = 0;
    // Shows or hides the character's meshes (visible, second flag); with the second flag set and
    // visible clear the visibility stays and only the meshes' instance data is cleared.
    virtual void setAnimationParameter(int32_t visible, int32_t secondFlag);
    virtual Plinth::PResult applyAppearance() = 0;
    // The root of the character's tree, its nodes made in the factory's cluster; null on failure.
    virtual Animation::BTNode* buildBlendTree(ClusterObjectFactory& factory) = 0;
    // Fills the node cache once the tree is built.
    virtual Plinth::PResult bindAnimationTree(Plinth::PAnimation::PAnimationSet* set) = 0;
    virtual StateMachineData* getStateMachineData() = 0;
    // Every frame while the character plays.
    virtual void updateMotion(float /*timeStep_s*/) {}
    virtual void writeDebugText(DebugTextSink& /*sink*/) {}
    // A clip's event: plays the sound its tag names (a sound, a sound at the character, a voice at
    // the character with the gender parameter); other categories do nothing.
    virtual void onAnimationEvent(uint32_t tag);

    // Given before the entity is wired: the factory whose cluster takes the character's skeleton and
    // tree, and the scheduler that runs the tree. A character given none has no tree.
    void setAnimationServices(ClusterObjectFactory* factory, Animation::StateMachineScheduler* scheduler);
    ClusterObjectFactory* getAnimationFactory() const { return mAnimationFactory; }
    // The set and its skeleton, found by name among the loaded clusters; a pose of that skeleton
    // made in the factory's cluster; then createBlendTree on it. PE_NOT_FOUND without the set or
    // the skeleton, PE_OUT_OF_MEMORY when the pose cannot be made, else createBlendTree's code.
    Plinth::PResult setUpAnimation(ClusterObjectFactory& factory, Animation::StateMachineScheduler& scheduler);

    // Makes the tree in the factory's cluster, updated by the scheduler with every simulation step
    // (clip ends and events drive the match): buildBlendTree gives its root, the tree is bound to
    // the skeleton (none while characters have no body) with the set's reference pose, then
    // bindAnimationTree fills the node cache and the tree's clip events reach onAnimationEvent.
    // PE_OUT_OF_MEMORY when the tree cannot be made, PE_RESOURCE_UNAVAILABLE without a root,
    // PE_NOT_FOUND without a set; the bind's own code unchanged.
    Plinth::PResult createBlendTree(ClusterObjectFactory& factory, Plinth::PAnimation::PAnimationSet* set,
                                    Plinth::PRendering::PMeshInstance* skeleton,
                                    Animation::StateMachineScheduler& scheduler);

    // Takes the character into a play (or cinematic) and out of it; acts only on a change. On:
    // the per-frame update runs, the movement layer stands at the ready pose. Off: the update
    // stops, the controller drops its path and turns, both masks go at once, the character stands
    // and the look-at fades out.
    void setPlaying(bool playing);
    bool isPlaying() const { return mIsPlaying; }
    // The per-frame step of the movement layer while playing: the pelvis mask follows whether the
    // top state machine is in the movement layer, and the legs follow standing or moving.
    void updateMovementAnimation();
    bool isStanding() const { return mIsStanding; }
    bool isInMovementLayer() const { return mInMovementLayer; }

    // Every mesh group: shown or hidden, a shown mesh's bounds refreshed from its pose. With the
    // second flag and visible clear the groups keep their visibility and only their meshes'
    // per-frame bone buffers are let go.
    void setVisible(bool visible, bool secondFlag);
    bool isVisible() const { return mVisible; }

    // Given before the entity is wired: the world the character is made in, whose engine world his
    // cluster joins (none: the cluster draws nowhere).
    void setGameWorld(Game::World* world) { mGameWorld = world; }
    Game::World* getGameWorld() const { return mGameWorld; }
    Plinth::PCluster* getCluster() const { return mCluster.get(); }
    Plinth::PScene::PNode* getSceneNode() const { return mSceneNode; }
    Plinth::PWorldMatrix& getTransform() { return mTransform; }
    // A level-of-detail group shown and hidden with the character (his body, his head): hidden,
    // none of its levels draws whatever the view chooses; shown, the view's choice draws again.
    // It joins as the character is (hidden characters stay hidden). Null is no group.
    void addMeshGroup(Plinth::PLOD::PLODGroup* group);
    // The group leaves before its meshes go (a body or head built again).
    void removeMeshGroup(const Plinth::PLOD::PLODGroup* group);
    uint32_t getMeshGroupCount() const { return uint32_t(mMeshGroups.size()); }
    // The cluster's place on the game's render cluster list (appended when not listed).
    static uint32_t addRenderCluster(Plinth::PCluster& cluster);

    // The head, built from the appearance on the skeleton once the body's tree is bound, with its
    // cluster in the game's world and its face tree on the character's scheduler; it becomes the
    // face (setFace). A head already built goes first. A head that cannot be built is reported
    // and freed, and the character plays on without one. The head's look draws from the shared
    // counter, which is put back after it: a drawn match plays as the headless one, which has no
    // heads. Null without a head.
    CharacterHead* buildHead(const CharacterAppearance& appearance);
    CharacterHead* getHead() const { return mHead.get(); }

    // The character's look, entry by entry, as his row of the save gave it and edits changed it.
    const CharacterAppearance& appearance() const { return mAppearance; }
    // The parts his look is changed through: his head's, then what a player adds (body, names).
    CharacterEditableParts& editableParts() { return mEditableParts; }
    // Stores the entry in his appearance and offers it to every editable part, in list order.
    void setAppearanceEntry(const AppearanceAttribute& entry);
    // The face: its state machine and the eyes' material, given as the head is built (none: no face).
    void setFace(Animation::BTFSMNode* faceStates, Plinth::PRendering::PMaterial* eyeMaterial);
    // 0 to 6; another type is kept and shows no emote.
    void setEmoteType(uint32_t type) { mEmoteType = type; }
    uint32_t getEmoteType() const { return mEmoteType; }
    // The face state machine takes the emote type's face state at once.
    void applyEmote();
    // The eyes' "LookDirection": straight down the head's -y while the head does not look at
    // anything, else that direction turned by the head's look and a quarter turn about its x axis.
    void updateEyeLook();
    Vector3 getEyeLookDirection() const;

    Game::CharacterComponent* getCharacterComponent() const { return mCharacter; }
    Physics::CharacterController* getController() const { return mController; }
    Animation::SkeletalBlendTree* getBlendTree() const { return mBlendTree; }
    Plinth::PCluster* getTreeCluster() const { return mTreeCluster; }
    Plinth::PRendering::PMeshInstance* getSkeleton() const { return mSkeleton; }
    // The controller's feet, else the character component's, else the origin.
    Vector3 getPosition() const;

    Vector<Physics::PathPoint>& getPath() { return mPath; }
    Physics::SimplePathProvider& getPathProvider() { return mPathProvider; }

    // Given before the entity is wired: the save the character's attribute query reads.
    void setDatabase(const Game::DbDescriptor* save) { mSave = save; }
    const Game::DbDescriptor* getDatabase() const { return mSave; }

    // Null returns the character to the default sink.
    void setSoundSink(CharacterSoundSink* sink) { mSounds = sink; }
    CharacterSoundSink& getSoundSink() const { return mSounds ? *mSounds : getDefaultSoundSink(); }
    // Null installs the silent sink.
    static void setDefaultSoundSink(CharacterSoundSink* sink);
    static CharacterSoundSink& getDefaultSoundSink();

protected:
    // The player's part of entering a play (his face) and of leaving it (the ball leaves his hand).
    virtual void onStartedPlaying() {}
    virtual void onStoppedPlaying() {}

    CharacterAppearance mAppearance;

private:
    void onFrame(float timeStep_s);
    void followHead(float timeStep_s);
    void createCluster();
    void releaseCluster();
    void releaseTree();
    void releaseHead();

    Game::CharacterComponent* mCharacter = nullptr;
    Game::World* mGameWorld = nullptr;
    std::unique_ptr<Plinth::PCluster> mCluster;
    Plinth::PScene::PNode* mSceneNode = nullptr;
    Plinth::PWorldMatrix mTransform;
    std::vector<Plinth::PLOD::PLODGroup*> mMeshGroups;
    std::unique_ptr<CharacterHead> mHead;
    // Its parts point back at the character: he is built in place, never copied from an image.
    CharacterEditableParts mEditableParts{*this};
    std::unique_ptr<EyeLashUpdater> mEyeLashes;
    Animation::BTFSMNode* mFaceStates = nullptr;
    Plinth::PRendering::PMaterial* mEyeMaterial = nullptr;
    uint32_t mEmoteType = 0;
    Physics::CharacterController* mController = nullptr;
    Animation::SkeletalBlendTree* mBlendTree = nullptr;
    Plinth::PCluster* mTreeCluster = nullptr;
    Plinth::PRendering::PMeshInstance* mSkeleton = nullptr;
    ClusterObjectFactory* mAnimationFactory = nullptr;
    Animation::StateMachineScheduler* mScheduler = nullptr;
    Event::ConnectionHandle mAnimationEventConnection;
    CharacterSoundSink* mSounds = nullptr;
    const Game::DbDescriptor* mSave = nullptr;
    Vector<Physics::PathPoint> mPath;
    Physics::SimplePathProvider mPathProvider;
    bool mIsStanding = true;
    bool mInMovementLayer = false;
    bool mIsPlaying = false;
    bool mVisible = true;
};

} // namespace Vornak::dov
