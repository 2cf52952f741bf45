/*
 * Defines the plate's axes with the conversions to and from them, and builds the strike zone's
 * touch box on the same axes. The box's metadata is made before its body, which keeps a plain
 * pointer to it, so that pointer is cleared before the metadata is freed.
 */
#include "game/match/ball/Strikezone.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/match/ball/GameWorldHook.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/RigidBodyMetadata.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sStrikezoneClass,
                        Plinth::PCompiledClassDescriptor<Strikezone, Game::SimulationLogic>("Strikezone"));

using Plinth::PResult;
using Vectormath::Scalar::Aos::Vector3;

const PlateFrame& getPlateFrame()
{
    static const PlateFrame frame = [] {
        // About 0.7071, which gives the diagonals unit length. Across times up gives back, so the
        // three axes form a right-handed rotation.
        const float u = 1.0f / std::sqrt(2.0f);
        return PlateFrame{Vector3(u, -u, 0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(-u, -u, 0.0f), Vector3(u, u, 0.0f)};
    }();
    return frame;
}

PlatePoint toPlateFrame(const Vector3& point)
{
    // The distance along the back axis is dropped. The point (1.7, 0.7, 1.5) is offset by (1, 0,
    // 0.5), which gives 0.707 across and 0.5 up.
    const Vector3 offset = point - kStrikeZoneCentre;
    return {dot(offset, getPlateFrame().mAcross), dot(offset, getPlateFrame().mUp)};
}

Vector3 fromPlateFrame(float across, float up)
{
    return kStrikeZoneCentre + getPlateFrame().mAcross * across + getPlateFrame().mUp * up;
}

Vectormath::Scalar::Aos::Matrix4 getStrikeZoneTransform()
{
    const PlateFrame& frame = getPlateFrame();
    return Vectormath::Scalar::Aos::Matrix4(Vectormath::Scalar::Aos::Matrix3(frame.mAcross, frame.mUp, frame.mBack),
                                            kStrikeZoneCentre);
}

Strikezone::Strikezone() = default;

Strikezone::~Strikezone()
{
    // The model has to leave the world while the body and box still exist, since both are members
    // destroyed right after this.
    if (mModel.m_world)
        mModel.m_world->removeModel(mModel);
    mBody.m_metadata = nullptr;
}

void Strikezone::initialise()
{
    if (!mHost)
        mHost = findGameWorldHook();
    mMetadata = std::make_unique<Physics::RigidBodyMetadata>(kSurface);
    createBody();
}

void Strikezone::release()
{
    mBody.m_metadata = nullptr;
    mMetadata.reset();
}

PResult Strikezone::createBody()
{
    // A model that is in a world counts as built, so a repeated call does not add it twice.
    if (mModel.m_world)
        return Plinth::PE_OK;
    Plinth::PPhysics::PPhysicsWorld* world = nullptr;
    Plinth::PPhysics::PPhysicsMaterial* material = nullptr;
    if (const PResult found = findBodyPrerequisites("Strikezone", mHost, kSurface, world, material); found != Plinth::PE_OK)
        return found;
    if (const PResult shapes = mBody.m_shapes.resize(1); shapes != Plinth::PE_OK)
        return shapes;
    // The shape carries the tilt onto the plate's axes, so the half extents mean width, height and
    // depth: the box is 0.78 m wide and spans heights 0.8 to 1.2 m.
    mBox.m_transform = Plinth::PMatrix4x3(getStrikeZoneTransform());
    mBox.m_halfExtents = kStrikeZoneHalfExtents;
    mBox.m_material = material;
    mBody.m_shapes[0] = &mBox;
    mBody.m_mass = 0.0f;
    // The pitch passes through: the box only reports that it was touched.
    mBody.m_hasContactResponse = false;
    return addMatchBody(*world, mModel, mBody, *material, kCollisionGroup, mMetadata.get(),
                        Plinth::PPhysics::PE_RIGIDBODYTYPE_STATIC);
}

} // namespace Vornak::dov
