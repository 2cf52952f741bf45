#pragma once
// One clip slot of an animated object: a clip controller, the scale-offset controller that gives it
// speed and start offset over the global animation time, and the interval controller that wraps
// that time while a clip loops; with the slot's blend weight. Playing only rewires those three.
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PTimeController.h"

namespace Plinth::PAnimation {

class PBlendableAnimationSource : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PBlendableAnimationSource);
    static void reflectRegister();

    PBlendableAnimationSource() = default;
    // A copy keeps its own controllers wired as the original's are wired to theirs.
    PBlendableAnimationSource(const PBlendableAnimationSource& other);
    PBlendableAnimationSource& operator=(const PBlendableAnimationSource& other);

    // Wires the three controllers; a set other than the controller's shows its first clip, and the
    // slot holds no clip until one is played.
    PResult setAnimationSet(PAnimationSet* set);
    // From the clip's start plus the offset (wrapped), at the slot's speed, wrapping at its end.
    // PE_INSUFFICIENT_DATA without a set, PE_NOT_FOUND for a clip the set lacks, or the clip's time
    // range's refusal. The clip is the slot's clip even when refused.
    PResult playLooping(PAnimationClip* clip);
    // From the clip's start at the slot's speed, holding its last keys past its end.
    PResult playOnce(PAnimationClip* clip);
    // Selects the clip without changing how the time is taken.
    PResult setAnimationClip(PAnimationClip* clip);
    // Whether the play time has passed the clip's end; never for a looping clip.
    bool hasFinished() const;
    // The rate changes from now on; the time does not jump.
    void setSpeed(float speed);
    // The time becomes the offset plus x now, then runs at the slot's speed.
    void resetToStart(float x);
    // The interval controller's time; 0 without a clip.
    float getPlayTime() const;

    PAnimationClip* m_animationClip = nullptr;
    float m_weight = 1.0f;
    float m_speed = 1.0f;
    float m_offset = 0.0f;
    PTimeIntervalController m_timeIntervalController;
    PTimeScaleOffsetController m_timeScaleOffsetController;
    PAnimationController m_animationController;

private:
    // The scale-offset time reads `start` now and runs at the slot's speed.
    void retime(float start);
    PResult playClip(PAnimationClip* clip, float& start, float& end);
};

} // namespace Plinth::PAnimation
