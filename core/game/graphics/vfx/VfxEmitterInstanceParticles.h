#pragma once
// A particle emitter's part in one pooled effect instance: it switches the particle emitter
// instance's emission on and off and shows it while particles are alive. The particles themselves
// are simulated by the owning instance's budget block.
#include "game/graphics/vfx/VfxEmitterInstance.h"

namespace Plinth::PParticle {
class PEmitter;
class PEmitterInstance;
} // namespace Plinth::PParticle

namespace Vornak::Graphics {

class VfxEmitterParticles;
class VfxInstance;

class VfxEmitterInstanceParticles : public VfxEmitterInstance {
public:
    PLINTH_REFLECTED_CLASS(VfxEmitterInstanceParticles);
    static void reflectRegister();

    VfxEmitterInstanceParticles() = default;
    // Destroys the particle emitter instance and its bounds in the manager's cluster.
    ~VfxEmitterInstanceParticles() override;

    // Without a material or a particle emitter, or when the particle emitter instance cannot be
    // made, it owns nothing. Otherwise the particle emitter instance joins the owner's budget block,
    // stopped, hidden and empty.
    void initialize(VfxManager& manager, VfxInstance& owner, const VfxEmitterParticles& emitter);

    void start() override;
    void stop() override;
    void kill() override;
    void reset() override;
    void update(VfxManager& manager, float timeStep_s) override;

    bool isEmpty() const;

    Plinth::PParticle::PEmitter* mEmitter = nullptr;
    Plinth::PParticle::PEmitterInstance* mEmitterInstance = nullptr;
    VfxManager* mOwner = nullptr;

private:
    void show(bool shown);
    // No particle left, in the budget block too, so that the next update does not bring them back.
    void clearParticles();
};

} // namespace Vornak::Graphics
