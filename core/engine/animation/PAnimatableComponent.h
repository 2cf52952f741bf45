#pragma once
// The entity component that plays the clips of one animation set on its entity's objects: a row of
// clip slots feeds one weighted blender under one target blender, and a network instance bound to
// what the entity's instances component lists. Whoever queues network instances each frame
// evaluates its instance; the component only sets up what the evaluation reads.
#include <cstdint>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PBlendableAnimationSource.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PComponent.h"

namespace Plinth::PAnimation {

class PAnimatableComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PAnimatableComponent);

    PAnimatableComponent();
    virtual ~PAnimatableComponent() = default;
    // The network points into the component itself.
    PAnimatableComponent(const PAnimatableComponent&) = delete;
    PAnimatableComponent& operator=(const PAnimatableComponent&) = delete;

    // PE_INSUFFICIENT_INFORMATION, nothing changed, for a set without clips. Unbinds the instance,
    // wires every slot to the set and binds again (null binds nothing).
    PResult setAnimationSet(PAnimationSet* set);
    PAnimationSet* getAnimationSet() const { return m_animationSet; }
    // New slots weigh 1.0; binds again when the count changes.
    PResult setMaximumClipCount(uint32_t count);
    uint32_t getMaximumClipCount() const { return m_animationClips.getCount(); }

    // Slot 0 alone, at full weight. PE_NULL_POINTER for no clip, PE_INSUFFICIENT_DATA without a
    // set, PE_NOT_FOUND for a name the set lacks.
    PResult playOnce(PAnimationClip* clip);
    PResult playLooping(PAnimationClip* clip);
    PResult playOnceByName(const char* name);
    PResult playLoopingByName(const char* name);
    // PE_OUT_OF_RANGE past the slots, then as the slot's play answers.
    PResult playOnceInSlot(uint32_t slot, PAnimationClip* clip);
    PResult playLoopingInSlot(uint32_t slot, PAnimationClip* clip);
    PResult playOnceByNameInSlot(uint32_t slot, const char* name);
    PResult playLoopingByNameInSlot(uint32_t slot, const char* name);
    // The targets stay as they are until the next play; the slots keep their times.
    void stop() { setPlaying(false); }
    void setPlaying(bool playing);

    // Every slot's time becomes its offset plus x now.
    void resetToStart(float x);
    void setSpeed(float speed);
    PResult setSpeedForSlot(uint32_t slot, float speed);
    float getSpeedForSlot(uint32_t slot) const;
    PResult setWeightForSlot(uint32_t slot, float weight);
    float getWeightForSlot(uint32_t slot) const;
    PAnimationClip* getAnimationClipForSlot(uint32_t slot) const;
    // The first slot holding a clip: its time since the clip's start; 0 when none holds one.
    float getAnimationTime() const;
    // In clip time; 0 past the slots or without a clip.
    float getAnimationTimeForSlot(uint32_t slot) const;
    bool hasOneShotAnimationFinished() const { return hasOneShotAnimationFinishedInSlot(0); }
    bool hasOneShotAnimationFinishedInSlot(uint32_t slot) const;

    // Binds the instance to the objects of the entity's instances component: the targets are
    // resolved again only for a set the instance is not bound to. PE_INSUFFICIENT_INFORMATION
    // without a set; PE_OK, binding nothing, without an entity or an instances component.
    PResult bindToInstances();
    // Builds the network again and plays every slot's clip looping from its time.
    PResult rebuild();

    PAnimationNetworkInstance& getNetworkInstance() { return m_animationNetworkInstance; }

    // Reflection hooks. A loaded component binds to its entity's objects again; one holding a
    // single clip starts it looping.
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    PAnimationSet* m_animationSet = nullptr;
    PArray<PBlendableAnimationSource> m_animationClips;
    PAnimationWeightedBlenderController m_animationWeightedBlenderController;
    PAnimationTargetBlenderController m_animationTargetBlenderController;
    PAnimationNetworkInstance m_animationNetworkInstance;

private:
    // The slot's controllers wired to the set, its controller the blender's input of its index.
    PResult wireSlot(uint32_t slot);
    PResult attachSlot(uint32_t slot);
    // Slot 0 alone at full weight, playing.
    PResult prepareSingleClip(PAnimationClip* clip);
    PResult playInSlot(uint32_t slot, PAnimationClip* clip, bool looping);
    PAnimationClip* findClip(const char* name, PResult& result) const;
};

} // namespace Plinth::PAnimation
