#pragma once
// The world's whole use of the services whose modules come later: the render context, the
// animation registry, audio, the GUI, particles, the graphics effects, character components and
// pause scopes. The world always holds one of each; these base calls do nothing, so the world
// runs without those modules, and each module overrides its own once it exists.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PBase;
class PCluster;
class PEntity;
class PWorld;
} // namespace Plinth

namespace Plinth::PRendering {
class PRenderer;
}

namespace Vornak::Game {

class WorldRenderContext {
public:
    virtual ~WorldRenderContext() = default;
    // Before a blocking load or a release: the render thread must not hold what goes.
    virtual void finishQueuedWork() {}
    // The renderer the GUI draws through; none without a display.
    virtual Plinth::PRendering::PRenderer* getRenderer() { return nullptr; }
};

class WorldAnimationRegistry {
public:
    virtual ~WorldAnimationRegistry() = default;
    virtual void registerAnimatable(Plinth::PBase& /*component*/) {}
};

class WorldAudio {
public:
    virtual ~WorldAudio() = default;
    virtual Plinth::PResult initialise() { return Plinth::PE_OK; }
    // Gives an audible component the audio system, and takes it away.
    virtual void attach(Plinth::PBase& /*audible*/) {}
    virtual void detach(Plinth::PBase& /*audible*/) {}
    // The sound event of that index in the sound-effect bank's first bank; nothing without one.
    virtual void playSoundEvent(int32_t /*eventIndex*/) {}
};

class WorldGui {
public:
    virtual ~WorldGui() = default;
    virtual Plinth::PResult initialise(WorldRenderContext& /*renderContext*/) { return Plinth::PE_OK; }
    // A GUI component's layouts with the context and the audio system; the first error stops wiring.
    virtual Plinth::PResult initialiseComponent(Plinth::PBase& /*gui*/, WorldAudio& /*audio*/) { return Plinth::PE_OK; }
    virtual void releaseComponent(Plinth::PBase& /*gui*/) {}
    virtual void flushPendingDispatch() {}
    virtual void release() {}
};

class WorldParticles {
public:
    virtual ~WorldParticles() = default;
    // While the world initialises, before any cluster is adopted.
    virtual Plinth::PResult prepare() { return Plinth::PE_OK; }
    virtual void addEmitter(Plinth::PBase& /*emitter*/) {}
    virtual void removeEmitter(Plinth::PBase& /*emitter*/) {}
    // A level's particle effect factories, advanced every frame while their level is adopted.
    virtual void addEffectFactory(Plinth::PBase& /*factory*/) {}
    virtual void removeEffectFactory(Plinth::PBase& /*factory*/) {}
    // Both dirty kinds, once per adopted cluster.
    virtual void flushDirty() {}
};

class WorldEffects {
public:
    virtual ~WorldEffects() = default;
    virtual Plinth::PResult initialise() { return Plinth::PE_OK; }
    virtual Plinth::PResult buildForLevel(Plinth::PWorld& /*world*/, WorldRenderContext& /*renderContext*/)
    {
        return Plinth::PE_OK;
    }
    // Each object of the level's spherical-harmonics assets gets a copy of its coefficients in the
    // source cluster.
    virtual void copySphericalHarmonics(Plinth::PCluster& /*sourceCluster*/) {}
    virtual Plinth::PResult release() { return Plinth::PE_OK; }
    // The two engine objects the effects hold.
    virtual void releaseObjects() {}
};

class WorldCharacters {
public:
    virtual ~WorldCharacters() = default;
    virtual void prepareController(Plinth::PBase& /*character*/) {}
    virtual void update(Plinth::PBase& /*character*/, float /*timeStep_s*/) {}
    virtual void removeController(Plinth::PBase& /*character*/) {}
};

class WorldPauseScopes {
public:
    virtual ~WorldPauseScopes() = default;
    virtual bool isScopeOnTop() const { return false; }
    virtual bool shouldPause(const Plinth::PEntity& /*entity*/) const { return false; }
};

// What the world reaches the services through; null members keep the world's own do-nothing ones.
struct WorldServices {
    WorldAudio* mAudio = nullptr;
    WorldGui* mGui = nullptr;
    WorldParticles* mParticles = nullptr;
    WorldEffects* mEffects = nullptr;
    WorldCharacters* mCharacters = nullptr;
    WorldPauseScopes* mPauseScopes = nullptr;
};

} // namespace Vornak::Game
