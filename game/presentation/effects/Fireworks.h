#pragma once
// A fireworks launcher on an entity of a stadium level. The game camera announces salvos on the
// match ("dov::FireworksStarting" {salvo}: 0 a home run, 1 to 3 the game's end by what the win
// clinched) and ends a home run's with "dov::FireworksEnding"; the launcher fires the salvo's count
// of rockets from its entity, one slot of 16 at a time, each climbing under thrust and gravity (the
// world is z up) with a trail and bursting with a burst and a bang when its fuse burns out. The
// launch direction turns with the entity's orientation.
// Its settings are the entity's members, read at initialise: "TrailTemplate", "BurstTemplate"
// (effect names), "Fuse", "Velocity", "Thrust", "SoundType", "HomerunSalvo", "GameEndSalvo",
// "SeasonEndSalvo". A launcher with none of the salvo members never listens. Draws come from the
// stadium effects' own state at initialise and from the launcher's own seed at launch, never from
// the game's counter.
#include <array>
#include <cstdint>

#include "base/ConnectionManager.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Vornak::Graphics {
class VfxInstance;
class VfxTemplate;
} // namespace Vornak::Graphics

namespace Vornak::dov {

class Fireworks : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Fireworks);

    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    static constexpr uint32_t kRocketCount = 16;
    static constexpr uint32_t kSalvoKinds = 4;
    // Sounds of the match bank: sound type 0 launches with a whistle and bursts with a bang, type 1
    // pops at both; other types are silent.
    static constexpr int32_t kPopSound = 142;
    static constexpr int32_t kLaunchSound = 143;
    static constexpr int32_t kBangSound = 144;
    static constexpr float kThrustAcceleration = 50.0f;
    static constexpr float kGravity = 10.0f;
    // A game-end launcher's counts for salvos 1 to 3, and its interval: 3.8 s plus up to 1.2 s.
    static constexpr int32_t kGameEndCounts[] = {4, 20, 150};
    static constexpr float kGameEndInterval_s = 3.8f;
    static constexpr float kGameEndIntervalRange_s = 1.2f;
    // A home-run launcher's counts for salvos 2 and 3, and its interval: 0.2 s plus up to 0.05 s.
    static constexpr int32_t kHomerunSeasonCount = 1;
    static constexpr int32_t kHomerunChampionshipCount = 150;
    static constexpr float kHomerunInterval_s = 0.2f;
    static constexpr float kHomerunIntervalRange_s = 0.05f;
    static constexpr float kFirstLaunchRange_s = 0.5f;
    static constexpr uint32_t kSeedModulus = 10001;

    struct Rocket {
        bool mActive = false;
        Vector3 mVelocity{0.0f, 0.0f, 0.0f};
        Vector3 mPosition{0.0f, 0.0f, 0.0f};
        float mFuseLeft_s = 0.0f;
        float mThrustLeft_s = 0.0f;
        int32_t mSoundType = 0;
        const Graphics::VfxTemplate* mTrailTemplate = nullptr;
        const Graphics::VfxTemplate* mBurstTemplate = nullptr;
        // What the trail follows: its translation is the position.
        Plinth::PMatrix4x3 mTransform = Plinth::PMatrix4x3::identity();
        Graphics::VfxInstance* mTrail = nullptr;
    };

    // Reads the settings, draws the seed, the interval and the first launch's wait, and waits for
    // the match when a salvo member is set.
    void initialise() override;
    // No salvo, no update, no handlers; every live trail gone.
    void release() override;

    // Connects the fireworks events on the first frame in which a match runs, then unsubscribes.
    void setUp(float dt);
    void onFireworksStarting(FireworksStarting event);
    void onFireworksEnding(FireworksEnding event);
    // One pass over the slots: flights advanced, idle slots launched while a salvo runs; without a
    // salvo or a rocket in the air, the update unsubscribes itself.
    void update(float dt);

    const Rocket& getRocket(uint32_t slot) const { return mRockets[slot]; }
    uint32_t getSeed() const { return mSeed; }
    bool isSalvoActive() const { return mSalvoActive; }
    bool isUpdateConnected() const { return mUpdateConnected; }
    bool areHandlersConnected() const { return mHandlersConnected; }
    // -1 until the first salvo.
    int32_t getRemaining() const { return mRemaining; }
    float getLaunchTimer() const { return mLaunchTimer; }
    float getLaunchInterval() const { return mLaunchInterval; }
    const std::array<int32_t, kSalvoKinds>& getSalvoCounts() const { return mSalvoCounts; }

private:
    // Thrust along the velocity while it lasts, then gravity; the burst when the fuse is out.
    void fly(Rocket& rocket, float dt);
    void launch(Rocket& rocket);
    void burst(Rocket& rocket);
    // The trail is killed, not released: it follows the slot's transform, which the slot's next
    // launch moves back to the launcher. A trail template must outlast the flight (loop): one that
    // ended on its own may already play for someone else.
    void dropTrail(Rocket& rocket);

    std::array<Rocket, kRocketCount> mRockets;
    uint32_t mSeed = 0;
    bool mSalvoActive = false;
    bool mUpdateConnected = false;
    bool mHandlersConnected = false;
    int32_t mRemaining = -1;
    float mLaunchTimer = 0.0f;
    float mLaunchInterval = 0.0f;
    float mFuse = 1.0f;
    float mVelocity = 2.0f;
    float mThrust = 2.0f;
    int32_t mSoundType = 0;
    std::array<int32_t, kSalvoKinds> mSalvoCounts{};
    Event::ConnectionManager mMatchConnections;
};

} // namespace Vornak::dov
