#pragma once
// The strike zone: a contact-only box over home plate in the game's physics world that a pitch
// touches on its way to the catcher (a strike unless it bounced first), and the plate frame that
// the zone, the pitch prediction, the batting and the pitching share.
#include <cstdint>
#include <memory>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "game/SimulationLogic.h"

namespace Vornak::Physics {
class PhysicsWorldHook;
class RigidBodyMetadata;
} // namespace Vornak::Physics

namespace Vornak::dov {

// Axes in field coordinates: across the plate, up, and back towards the catcher; the mound lies
// the opposite way.
struct PlateFrame {
    Vectormath::Scalar::Aos::Vector3 mAcross;
    Vectormath::Scalar::Aos::Vector3 mUp;
    Vectormath::Scalar::Aos::Vector3 mBack;
    Vectormath::Scalar::Aos::Vector3 mTowardsMound;
};
const PlateFrame& getPlateFrame();

inline const Vectormath::Scalar::Aos::Vector3 kStrikeZoneCentre{0.7f, 0.7f, 1.0f};
// Half the zone's width, height and depth along the plate frame's axes.
inline const Vectormath::Scalar::Aos::Vector3 kStrikeZoneHalfExtents{0.39f, 0.2f, 0.1f};

// A field point relative to the strike zone's centre, across the plate and up.
struct PlatePoint {
    float mAcross;
    float mUp;
};
PlatePoint toPlateFrame(const Vectormath::Scalar::Aos::Vector3& point);
// The field point that lies `across` and `up` from the zone's centre in the zone's plane.
Vectormath::Scalar::Aos::Vector3 fromPlateFrame(float across, float up);
// The strike zone's frame in the field: the plate frame's across, up and back axes as x, y and z,
// around the zone's centre.
Vectormath::Scalar::Aos::Matrix4 getStrikeZoneTransform();

} // namespace Vornak::dov

namespace Vornak::dov {

class Strikezone : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Strikezone);

    static constexpr uint32_t kSurface = 4;
    static constexpr uint8_t kCollisionGroup = 5;

    Strikezone();
    // Takes the box out of its world, before that world goes.
    ~Strikezone() override;

    // The metadata (surface 4), then the box: static, contact-only, along the plate frame's axes
    // around the zone's centre, in the host's world. PE_NOT_INITIALISED without a host world;
    // PE_NOT_FOUND, reported by name, without the material.
    void initialise() override;
    void release() override;
    Plinth::PResult createBody();

    // The hook of the world the box joins: the game world's when none is set before initialise.
    void setHost(Physics::PhysicsWorldHook* host) { mHost = host; }
    Physics::RigidBodyMetadata* getMetadata() const { return mMetadata.get(); }
    const Plinth::PPhysics::PPhysicsRigidBody& getBody() const { return mBody; }

private:
    Physics::PhysicsWorldHook* mHost = nullptr;
    std::unique_ptr<Physics::RigidBodyMetadata> mMetadata;
    Plinth::PPhysics::PPhysicsModel mModel;
    Plinth::PPhysics::PPhysicsBox mBox;
    Plinth::PPhysics::PPhysicsRigidBody mBody;
};

} // namespace Vornak::dov
