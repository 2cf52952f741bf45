/*
 * Holds the tables and steps that the match's bodies share: which groups collide, which group a
 * surface belongs to, and the friction and bounce of each surface's material. Materials are
 * registered under names built from their surface number, and bodies later look them up by the
 * same name, so createPhysicsMaterials must run before a body is built. A body's maker first
 * fetches its world and material with findBodyPrerequisites, fills in the body, and then lets
 * addMatchBody join it to the world.
 */
#include "game/match/ball/MatchPhysics.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/physics/PhysicsWorldHook.h"

namespace Vornak::dov {

using Plinth::PResult;

namespace {

struct GroupPair {
    int32_t mA;
    int32_t mB;
};

// The ball (7), the bat (9) and the strike zone's probes (10) against what they may touch.
constexpr GroupPair kCollidingGroups[] = {{7, 3}, {7, 6}, {7, 8}, {10, 3}, {10, 4}, {10, 5}, {9, 3}};

// mId is the surface number that goes into the material's name, not its place in the table: the
// fifth row is surface 8.
struct MaterialValues {
    int32_t mId;
    float mStaticFriction;
    float mDynamicFriction;
    float mRestitution;
};

// In the order they are made.
constexpr MaterialValues kMaterials[] = {
    {0, 0.5f, 0.5f, 0.5f},  {1, 0.0f, 0.0f, 0.0f},  {2, 0.3f, 0.3f, 0.5f},  {3, 0.5f, 0.5f, 0.2f},
    {8, 0.3f, 0.3f, 0.6f},  {4, 0.0f, 0.0f, 0.0f},  {9, 0.5f, 0.5f, 0.2f},  {10, 0.3f, 0.3f, 0.6f},
    {11, 0.5f, 0.5f, 0.5f}, {12, 0.4f, 0.4f, 0.4f}, {13, 0.6f, 0.6f, 0.1f}, {14, 0.5f, 0.5f, 0.2f},
    {15, 0.3f, 0.3f, 0.6f}, {16, 0.3f, 0.3f, 0.4f}, {17, 0.5f, 0.5f, 0.1f}, {18, 1.0f, 1.0f, 0.0f},
    {19, 0.0f, 0.0f, 0.0f}, {30, 0.0f, 0.0f, 0.0f}, {31, 0.0f, 0.0f, 0.0f}, {32, 0.0f, 0.0f, 0.0f},
    {33, 0.0f, 0.0f, 0.0f}, {34, 0.0f, 0.0f, 0.0f}, {35, 0.0f, 0.0f, 0.0f}, {36, 0.0f, 0.0f, 0.0f},
    {37, 0.0f, 0.0f, 0.0f},
};

// Both ends of the range are included: {10, 18, 3} puts surfaces 10 to 18 in group 3.
struct SurfaceGroup {
    int32_t mFirst;
    int32_t mLast;
    int32_t mGroup;
};

// The ranges do not overlap, so their order does not matter; an overlapping row would lose to the
// one before it.
constexpr SurfaceGroup kSurfaceGroups[] = {
    {0, 0, 3}, {8, 8, 3},   {10, 18, 3}, {1, 1, 7},   {2, 2, 10},  {3, 3, 9},
    {4, 4, 5}, {9, 9, 6},   {19, 19, 4}, {30, 32, 4}, {34, 37, 4}, {33, 33, 8},
};

struct MaterialName {
    // The longest int32_t takes 11 characters, so prefix, number and terminator need 22 of the 24
    // bytes.
    explicit MaterialName(int32_t surface) { std::snprintf(mText, sizeof(mText), "dovPhysMat%d", surface); }
    char mText[24];
};

} // namespace

// Scans the ranges in turn. Surface 2, the ball's, gives 10 and surface 3, the bat's, gives 9,
// while an unlisted one such as 20 falls through to 1.
int32_t collisionGroupOfSurface(int32_t surface)
{
    for (const SurfaceGroup& entry : kSurfaceGroups) {
        if (surface >= entry.mFirst && surface <= entry.mLast)
            return entry.mGroup;
    }
    return 1;
}

Plinth::PPhysics::PPhysicsMaterial* findPhysicsMaterial(int32_t surface)
{
    using Plinth::PPhysics::PPhysicsMaterial;
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(MaterialName(surface).mText);
    if (!reference)
        return nullptr;
    const Plinth::PTypedObject asset = reference->getAsset();
    // The reference is found by name alone, so the type is checked before the cast; an asset of
    // another class counts as no material.
    if (!asset.m_classDescriptor || !asset.m_classDescriptor->isTypeOf(Plinth::getClassDescriptorFor<PPhysicsMaterial>()))
        return nullptr;
    return static_cast<PPhysicsMaterial*>(asset.m_object);
}

// Both outputs are written even on failure and may be null, so use them only after PE_OK. The
// world is tested first: with both missing the result is PE_NOT_INITIALISED and nothing is
// reported.
PResult findBodyPrerequisites(const char* bodyName, Physics::PhysicsWorldHook* host, int32_t surface,
                              Plinth::PPhysics::PPhysicsWorld*& world, Plinth::PPhysics::PPhysicsMaterial*& material)
{
    world = host ? host->getWorld() : nullptr;
    material = findPhysicsMaterial(surface);
    if (!world)
        return Plinth::PE_NOT_INITIALISED;
    if (!material) {
        Plinth::PError::report(Plinth::PChannel::Error, "%s: no physics material %s\n", bodyName,
                               MaterialName(surface).mText);
        return Plinth::PE_NOT_FOUND;
    }
    return Plinth::PE_OK;
}

PResult setupMatchPhysicsWorld(Plinth::PPhysics::PPhysicsWorld& world)
{
    using Vectormath::Scalar::Aos::Vector3;
    // The z axis points up.
    world.setGravity(Vector3(0.0f, 0.0f, -9.81f));
    world.m_SubTimeStep = 1.0f / 240.0f;
    world.m_worldMin = Vector3(-1000.0f, -1000.0f, -1000.0f);
    world.m_worldMax = Vector3(1000.0f, 1000.0f, 1000.0f);
    // Clears the masks first, so that just the listed pairs collide; clearing after the loop would
    // undo them.
    std::fill(std::begin(world.m_groupMasks), std::end(world.m_groupMasks), uint16_t(0));
    for (const GroupPair& pair : kCollidingGroups) {
        // A failure stops here with the earlier pairs already enabled.
        if (const PResult result = world.enableGroupCollision(pair.mA, pair.mB); result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

PResult createPhysicsMaterials(Plinth::PCluster& cluster)
{
    using Plinth::PPhysics::PPhysicsMaterial;
    const Plinth::PClassDescriptor& descriptor = Plinth::getClassDescriptorFor<PPhysicsMaterial>();
    // One allocation holds the whole table, so materials[i] belongs to row i. The cluster owns it.
    auto* materials = static_cast<PPhysicsMaterial*>(cluster.create(uint32_t(std::size(kMaterials)), descriptor));
    if (!materials)
        return Plinth::PE_RESOURCE_UNAVAILABLE;
    for (size_t i = 0; i < std::size(kMaterials); ++i) {
        const MaterialValues& values = kMaterials[i];
        PPhysicsMaterial& material = materials[i];
        material.m_staticFriction = values.mStaticFriction;
        material.m_dynamicFriction = values.mDynamicFriction;
        material.m_restitution = values.mRestitution;
        // The name is what findPhysicsMaterial searches for. On failure the materials named so far
        // stay registered.
        if (!Plinth::PAssetReference::create(MaterialName(values.mId).mText, &material, descriptor, cluster))
            return Plinth::PE_OUT_OF_MEMORY;
    }
    return Plinth::PE_OK;
}

// The body keeps plain pointers to the material and metadata, so both must outlive it or be
// cleared from it first. Shapes, mass and enabled state are the caller's to set beforehand.
Plinth::PResult addMatchBody(Plinth::PPhysics::PPhysicsWorld& world, Plinth::PPhysics::PPhysicsModel& model,
                             Plinth::PPhysics::PPhysicsRigidBody& body, Plinth::PPhysics::PPhysicsMaterial& material,
                             uint8_t collisionGroup, Physics::RigidBodyMetadata* metadata, int32_t rigidBodyType)
{
    body.m_material = &material;
    body.m_collisionGroup = collisionGroup;
    body.m_metadata = metadata;
    // The type is settled before the body joins the model and the world; a failure here leaves it
    // out of both.
    if (const Plinth::PResult result = body.setRigidBodyType(rigidBodyType))
        return result;
    model.addRigidBody(body);
    return world.addRigidBody(model);
}

} // namespace Vornak::dov
