#include "game/animation/HybridAnimationEventController.h"

#include <cmath>
#include <limits>

#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PTimeController.h"

namespace Vornak::Animation {

using namespace Plinth;
using namespace Plinth::PAnimation;

namespace {

using Window = PAnimationEventController::Window;

// Clip times this close to the start count as the start, so that an event at 0 is not missed.
constexpr float kStartTolerance_s = 0.0001f;

uint32_t windowOffset(uint32_t clipStateSize)
{
    return (clipStateSize + uint32_t(alignof(Window)) - 1) & ~(uint32_t(alignof(Window)) - 1);
}

} // namespace

void HybridAnimationEventController::setEventList(PAnimationEventList* eventList, float clipStartTime_s)
{
    if (eventList != mEventList)
        mReset = true;
    mEventList = eventList;
    mClipStartTime_s = clipStartTime_s;
}

uint32_t HybridAnimationEventController::getPersistentSize() const
{
    return windowOffset(PAnimationController::getPersistentSize()) + uint32_t(sizeof(Window));
}

PResult HybridAnimationEventController::writePacket(PAnimationNetworkInstance* instance, void* packet,
                                                    void* persistent, uint32_t& size) const
{
    if (const PResult result = PAnimationController::writePacket(instance, packet, persistent, size); result != PE_OK)
        return result;
    if (!m_timeController || !mEventList || !instance)
        return PE_OK;
    float time_s = 0.0f;
    if (const PResult result = m_timeController->getCheckedTime(time_s); result != PE_OK)
        return result;
    float clipTime_s = time_s - mClipStartTime_s;
    if (std::fabs(clipTime_s) < kStartTolerance_s)
        clipTime_s = 0.0f;

    auto& window = *reinterpret_cast<Window*>(static_cast<uint8_t*>(persistent) +
                                              windowOffset(PAnimationController::getPersistentSize()));
    // A region this instance never wrote (a new or rebuilt network) starts over like a reset.
    const bool restart = mReset || window.m_instance != instance;
    mReset = false;
    const float previous_s = restart ? clipTime_s : window.m_previousTime;
    window.m_instance = instance;
    window.m_previousTime = clipTime_s;
    window.m_currentTime = clipTime_s;
    // The previous window already raised the events at its end, so only a restart includes the
    // current time's own events, and a time that stands still raises nothing.
    if (!restart && previous_s == clipTime_s)
        return PE_OK;
    const float from_s = restart ? clipTime_s : std::nextafter(previous_s, std::numeric_limits<float>::infinity());
    return PAnimationEventController::raiseEvents(instance, *mEventList, from_s, clipTime_s, previous_s);
}

} // namespace Vornak::Animation
