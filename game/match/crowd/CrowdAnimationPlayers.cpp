/*
 * Steps one state machine per member mesh; all share the animation set and the scheduler, while
 * each runs on its own clock.
 */
#include "game/match/crowd/CrowdAnimationPlayers.h"

namespace Vornak::dov {

CrowdAnimationPlayers::Player::Player(Plinth::PAnimation::PAnimationSet& set)
{
    mController.m_animationSet = &set;
    mController.m_timeController = &mClock;
}

CrowdAnimationPlayers::CrowdAnimationPlayers(Plinth::PAnimation::PAnimationSet& set, uint32_t count)
{
    // Each player holds pointers into itself and its address goes out through getQueues, so it
    // lives on the heap and is not moved.
    for (uint32_t i = 0; i < count; ++i)
        mPlayers.push_back(std::make_unique<Player>(set));
}

std::vector<CrowdClipQueue*> CrowdAnimationPlayers::getQueues() const
{
    std::vector<CrowdClipQueue*> queues;
    for (const auto& player : mPlayers)
        queues.push_back(player.get());
    return queues;
}

void CrowdAnimationPlayers::update(float dt)
{
    for (const auto& player : mPlayers)
        player->mMachine.update(dt, mScheduler);
}

} // namespace Vornak::dov
