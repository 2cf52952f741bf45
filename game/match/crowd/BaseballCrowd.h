#pragma once
// The stadium's audience: the logic on the stadium's crowd entity. It seats the crowd from the
// level's seat asset and gives it a voice, one looping sound heard at home plate. Once a match
// runs it hears the match's events, moves the voice's channels every frame, and lets the member
// meshes answer the crowd's mood and run down their hold times. A level without seats has neither
// voice nor crowd; with "nocrowd" set the voice plays to empty stands.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ConnectionManager.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "game/SimulationLogic.h"
#include "game/match/crowd/BaseballCrowdAudioState.h"
#include "game/match/crowd/CrowdAnimationPlayers.h"
#include "game/match/crowd/BaseballCrowdRenderable.h"
#include "game/match/crowd/CrowdMembers.h"

namespace Plinth::PGeometry {
class PMesh;
}
namespace Vornak::Audio {
class AudioSystem;
}

namespace Vornak::dov {

class BaseballCrowdStadium;

class BaseballCrowd : public Game::SimulationLogic, private CrowdSoundOutput {
public:
    PLINTH_REFLECTED_CLASS(BaseballCrowd);

    BaseballCrowd();
    ~BaseballCrowd() override;

    // The seats, the voice, then the wait for a match.
    void initialise() override;
    // The match's events and the frame's work go; the voice stops.
    void release() override;

    // The developer switch "nocrowd": the stands stay empty.
    static void setNoCrowd(bool noCrowd);

    BaseballCrowdAudioState& getAudioState() { return mAudioState; }
    // Null without a crowd.
    const CrowdMembers* getMembers() const { return mMembers.get(); }
    // Null without the animation set.
    const CrowdAnimationPlayers* getPlayers() const { return mPlayers.get(); }
    bool isSetUp() const { return mSetupDone; }
    // The crowd's models by level, null where the media has none: per body type four body levels,
    // per head three levels, and the hands' three levels each.
    const Plinth::PGeometry::PMesh* getBodyModel(uint32_t bodyType, uint32_t level) const
    {
        return mModels.mBodies[bodyType][level];
    }
    // The stands on screen; null without a crowd.
    BaseballCrowdRenderable* getRenderable() const { return mRenderable.get(); }

private:
    // Seats a full crowd and finds its models.
    void loadCrowd(const BaseballCrowdStadium& stadium);
    Plinth::PGeometry::PMesh* loadCrowdModel(const std::string& path);
    void onDeferredSetup(float dt);
    void onFrame(float dt);

    void setLoopParameter(int32_t index, float value) override;
    void playOneShot(int32_t eventIndex, float intensity) override;

    BaseballCrowdAudioState mAudioState;
    // Before the members, whose meshes queue into them.
    std::unique_ptr<CrowdAnimationPlayers> mPlayers;
    std::unique_ptr<CrowdMembers> mMembers;
    CrowdModels mModels;
    // After the members, which it draws.
    std::unique_ptr<BaseballCrowdRenderable> mRenderable;
    // The paths reported missing in this build, each once.
    std::vector<std::string> mMissingModels;
    Audio::AudioSystem* mAudio = nullptr;
    Plinth::PAudio::PAudioEvent mLoop;
    // The match's events, connected at the match's own router.
    Event::ConnectionManager mMatchConnections;
    bool mSetupDone = false;
};

} // namespace Vornak::dov
