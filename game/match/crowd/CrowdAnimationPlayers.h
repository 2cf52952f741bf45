#pragma once
// The member meshes' animation players: per member mesh a sequenced state machine over the crowd's
// animation set, on a clock of its own, whose queue takes the member's poses as clip indexes (clip i
// is pose i). Each frame steps every machine, so a queued walk plays pose after pose.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PTimeController.h"
#include "game/animation/StateMachine.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/match/crowd/CrowdMember.h"

namespace Plinth::PAnimation {
class PAnimationSet;
}

namespace Vornak::dov {

class CrowdAnimationPlayers {
public:
    CrowdAnimationPlayers(Plinth::PAnimation::PAnimationSet& set, uint32_t count);

    // Player i's queue, for member mesh i.
    std::vector<CrowdClipQueue*> getQueues() const;
    void update(float dt);
    const Animation::SequencedStateMachine& getMachine(uint32_t index) const { return mPlayers[index]->mMachine; }

private:
    struct Player final : CrowdClipQueue {
        explicit Player(Plinth::PAnimation::PAnimationSet& set);
        void queueClip(int32_t pose) override { mMachine.queueClip(pose); }
        uint32_t getWaitingCount() const override { return mMachine.mQueuedCount; }

        Plinth::PAnimation::PTimeScaleOffsetController mClock;
        Plinth::PAnimation::PAnimationController mController;
        Animation::SequencedStateMachine mMachine{false, nullptr, &mController};
    };

    std::vector<std::unique_ptr<Player>> mPlayers;
    // The machines' update takes a scheduler; the crowd steps its own machines every frame.
    Animation::StateMachineScheduler mScheduler;
};

} // namespace Vornak::dov
