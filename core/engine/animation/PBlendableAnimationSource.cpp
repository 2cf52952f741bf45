/*
 * Plays one clip by linking three controllers into a chain of times. Global animation time feeds
 * the scale-offset controller; the clip controller reads that one directly for a single play, or
 * through the interval controller when looping. setAnimationSet makes the links and must come
 * before playing, since looping relies on the interval controller's parent being set. The play
 * time is read from the interval controller in both modes, so both set its range.
 */
#include "engine/animation/PBlendableAnimationSource.h"

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PAnimation {

PLINTH_CLASS_DESCRIPTOR(s_blendableSourceDescriptor,
                        PCompiledClassDescriptor<PBlendableAnimationSource>("PBlendableAnimationSource"));

void PBlendableAnimationSource::reflectRegister()
{
    using B = PBlendableAnimationSource;
    PClassDescriptor& descriptor = s_blendableSourceDescriptor;
    getClassDescriptorFor<PAnimationClip>().registerClass();
    getClassDescriptorFor<PTimeIntervalController>().registerClass();
    getClassDescriptorFor<PTimeScaleOffsetController>().registerClass();
    getClassDescriptorFor<PAnimationController>().registerClass();
    bindMember<"m_animationClip", &B::m_animationClip>(descriptor);
    bindMember<"m_timeIntervalController", &B::m_timeIntervalController>(descriptor);
    bindMember<"m_timeScaleOffsetController", &B::m_timeScaleOffsetController>(descriptor);
    bindMember<"m_animationController", &B::m_animationController>(descriptor);
    bindMember<"m_speed", &B::m_speed>(descriptor);
    bindMember<"m_weight", &B::m_weight>(descriptor);
    bindMember<"m_offset", &B::m_offset>(descriptor);
}

PBlendableAnimationSource::PBlendableAnimationSource(const PBlendableAnimationSource& other) { *this = other; }

PBlendableAnimationSource& PBlendableAnimationSource::operator=(const PBlendableAnimationSource& other)
{
    m_animationClip = other.m_animationClip;
    m_weight = other.m_weight;
    m_speed = other.m_speed;
    m_offset = other.m_offset;
    // Copying the controllers also copies their links, which still point into the other slot until
    // they are redirected below. A link to a controller outside that slot stays as copied.
    m_timeIntervalController = other.m_timeIntervalController;
    m_timeScaleOffsetController = other.m_timeScaleOffsetController;
    m_animationController = other.m_animationController;
    // Links into the other slot's own controllers become links into this slot's.
    if (other.m_timeIntervalController.m_parent == &other.m_timeScaleOffsetController)
        m_timeIntervalController.m_parent = &m_timeScaleOffsetController;
    if (other.m_animationController.m_timeController == &other.m_timeScaleOffsetController)
        m_animationController.m_timeController = &m_timeScaleOffsetController;
    else if (other.m_animationController.m_timeController == &other.m_timeIntervalController)
        m_animationController.m_timeController = &m_timeIntervalController;
    return *this;
}

PResult PBlendableAnimationSource::setAnimationSet(PAnimationSet* set)
{
    // These links are renewed even for the set already in use, which takes a looping slot off its
    // interval controller.
    m_timeIntervalController.m_parent = &m_timeScaleOffsetController;
    m_animationController.m_timeController = &m_timeScaleOffsetController;
    if (set != m_animationController.m_animationSet) {
        m_animationController.m_animationSet = set;
        if (set)
            m_animationController.setAnimationClip(set->getAnimationClip(0));
        // Although the controller was just given the set's first clip, the slot counts as having
        // none: hasFinished gives false and getPlayTime gives 0.
        m_animationClip = nullptr;
    }
    return PE_OK;
}

void PBlendableAnimationSource::retime(float start)
{
    PTimeScaleOffsetController& clock = m_timeScaleOffsetController;
    clock.m_scale = 1.0f;
    // At scale 1 the offset alone fixes the reading: with a global time of 10 and a start of 2 it
    // is -8, so the clock reads 2 now. setScale then brings in the speed without moving that
    // reading, which is why it comes last.
    clock.m_offset = start - PTimeController::getGlobalTime();
    clock.setScale(m_speed);
}

PResult PBlendableAnimationSource::playClip(PAnimationClip* clip, float& start, float& end)
{
    retime(m_offset);
    m_animationClip = clip;
    if (const PResult result = m_animationController.setAnimationClip(clip); result != PE_OK)
        return result;
    return clip->getTimeRange(start, end);
}

PResult PBlendableAnimationSource::playLooping(PAnimationClip* clip)
{
    float start = 0.0f;
    float end = 0.0f;
    if (const PResult result = playClip(clip, start, end); result != PE_OK)
        return result;
    m_animationController.m_timeController = &m_timeIntervalController;
    m_timeIntervalController.m_localBase = start;
    // A clip from 1 to 3 gives base 1 and range 2, so with a slot offset of 0.5 the loop begins at
    // 1.5.
    m_timeIntervalController.m_localRange = end - start;
    return PE_OK;
}

PResult PBlendableAnimationSource::playOnce(PAnimationClip* clip)
{
    float start = 0.0f;
    float end = 0.0f;
    if (const PResult result = playClip(clip, start, end); result != PE_OK)
        return result;
    // The interval only measures progress: a range no play reaches.
    m_timeIntervalController.m_localBase = 0.0f;
    m_timeIntervalController.m_localRange = 1000000.0f;
    m_animationController.m_timeController = &m_timeScaleOffsetController;
    // playClip started the clock at the slot's offset; a single play replaces that with the clip's
    // own start, so the offset has no effect here.
    retime(start);
    return PE_OK;
}

PResult PBlendableAnimationSource::setAnimationClip(PAnimationClip* clip)
{
    retime(m_offset);
    m_animationClip = clip;
    return m_animationController.setAnimationClip(clip);
}

bool PBlendableAnimationSource::hasFinished() const
{
    if (!m_animationClip)
        return false;
    float start = 0.0f;
    float end = 0.0f;
    m_animationClip->getTimeRange(start, end);
    // The comparison is strict: a single play of a clip ending at 3 is not yet finished at exactly
    // 3.
    return m_timeIntervalController.getTime() > end;
}

void PBlendableAnimationSource::setSpeed(float speed)
{
    // Stored as well as applied, since a later retime starts the clock at this speed.
    m_speed = speed;
    m_timeScaleOffsetController.setScale(speed);
}

void PBlendableAnimationSource::resetToStart(float x) { retime(m_offset + x); }

float PBlendableAnimationSource::getPlayTime() const
{
    return m_animationClip ? m_timeIntervalController.getTime() : 0.0f;
}

} // namespace Plinth::PAnimation
