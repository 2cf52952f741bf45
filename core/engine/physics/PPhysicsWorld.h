#pragma once
// A physics world: one Bullet dynamics world with its broadphase, the models and character
// controllers in it, its kinematic bodies, a collision-group mask table and the queues of ray and
// shape casts that the physics thread performs right after a step.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/physics/PPhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
class btAxisSweep3;
class btGhostPairCallback;
class btDynamicsWorld;
class btManifoldPoint;
struct btCollisionObjectWrapper;

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PPhysics {

class PPhysicsCharacterControllerBase;
class PPhysicsModel;
class PPhysicsRigidBody;
class PPhysicsShapeBase;

class PPhysicsWorldBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsWorldBase);
    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector3 m_gravity{0.0f, -9.8f, 0.0f};
    // The fixed sub-step of steps requested with none.
    float m_SubTimeStep = 1.0f;
    Vectormath::Scalar::Aos::Vector3 m_worldMin{-5000.0f, -5000.0f, -5000.0f};
    Vectormath::Scalar::Aos::Vector3 m_worldMax{5000.0f, 5000.0f, 5000.0f};
    // 1 while a step handed to the physics thread has not been waited for.
    int32_t m_stepPending = 0;
    uint32_t m_processedRaycasts = 0;
    uint32_t m_pendingRaycasts = 0;
    uint32_t m_processedShapecasts = 0;
    uint32_t m_pendingShapecasts = 0;
    // Told about every new contact, on the physics thread.
    PContactCallback m_contactCallback = nullptr;
    uintptr_t m_contactCallbackUserData = 0;
    PPhysicsModel* m_models = nullptr;
    PPhysicsCharacterControllerBase* m_characterControllers = nullptr;
    PPhysicsRigidBody* m_kinematicRigidBodies = nullptr;
};

struct PRaycastRequest {
    Vectormath::Scalar::Aos::Vector3 m_from;
    Vectormath::Scalar::Aos::Vector3 m_to;
    int32_t m_group = kCollisionGroupAll;
};

struct PShapecastRequest : PRaycastRequest {
    // The world's own copy, freed after the step that performed it.
    PPhysicsShapeBase* m_shape = nullptr;
};

class PPhysicsWorldBullet : public PPhysicsWorldBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsWorldBullet);

    PPhysicsWorldBullet();
    PPhysicsWorldBullet(const PPhysicsWorldBullet&) = delete;
    PPhysicsWorldBullet& operator=(const PPhysicsWorldBullet&) = delete;
    ~PPhysicsWorldBullet();

    // PE_OK (also when it exists), PE_NOT_INITIALISED without the interface's shared objects,
    // PE_RESOURCE_UNAVAILABLE when Bullet storage runs out.
    PResult createBulletWorld();
    PResult destroyBulletWorld();
    btDiscreteDynamicsWorld* getDynamicsWorld() const { return m_dynamicsWorld; }

    // Stepping and handing the results back. A world is stepped on a stepping thread (the game's
    // scheduling thread, or the owner of the scene itself), while rendering and the node-matrix jobs
    // read the scene; so nothing a step does writes a target node or target world matrix. The poses
    // stay in Bullet (bodies' transforms, characters' display matrices) until the thread that owns
    // the scene (the main thread) dispatches them with dispatchResults, after it has waited for the
    // stepping thread; from then until the next dispatch every target holds one whole pose, that of
    // the last step finished before the dispatch.

    // Poses the kinematic bodies from their targets and hands this world to the physics thread.
    PResult beginStep(float timeStep, float fixedSubStep);
    // Writes the poses of awake dynamic bodies and of the characters to their targets: the copy
    // dispatchResults makes, on the thread that owns the scene only.
    PResult updateTargets();
    // Physics thread, before stepping: asks for the cache lines of the bodies' activation states for
    // writing. The dispatch reads them on the caller's core, and Bullet rewrites every one of those
    // lines (island tags) early in the step, one stalled store after another; asked up front, the
    // transfers overlap.
    void claimActivationStates() const;
    // Waits for a step this world handed to the physics thread; its results then wait for the dispatch.
    PResult waitForPendingStep();
    bool clearPendingStep(int32_t value);
    // Hands a step to the physics thread with the pending-flag protocol, after a step still in
    // flight, and returns at once; waitForPendingStep or dispatchResults finish it. A time step of 0
    // requests nothing; a fixed sub-step of 0 takes m_SubTimeStep.
    PResult requestStep(float timeStep, float fixedSubStep);
    // The stepping thread's whole step: requestStep, then the wait; the scene is left alone.
    PResult step(float timeStep, float fixedSubStep);
    // Main thread, once the stepping thread is known to be idle: finishes a step in flight and, when a
    // step finished since the last dispatch, writes the targets (updateTargets). Nothing otherwise,
    // so targets moved by their owner stay where it put them.
    PResult dispatchResults();
    // As dispatchResults, without writing: for a world whose scene is going away.
    PResult discardResults();

    PResult addRigidBody(PPhysicsModel& model);
    PResult addRigidBodiesFromCluster(const PCluster& cluster);
    void removeModel(PPhysicsModel& model);
    void removeAllModels();
    // A controller enters with Bullet objects of its own, built on the way (their failure is answered).
    PResult addCharacterController(PPhysicsCharacterControllerBase& controller);
    void removeCharacterController(PPhysicsCharacterControllerBase& controller);
    PResult enableGroupCollision(int32_t groupA, int32_t groupB);
    PResult disableGroupCollision(int32_t groupA, int32_t groupB);
    void setGravity(const Vectormath::Scalar::Aos::Vector3& gravity);
    void getWorldBounds(Vectormath::Scalar::Aos::Vector3& worldMin, Vectormath::Scalar::Aos::Vector3& worldMax) const;

    PResult addBodyToBulletWorld(PPhysicsRigidBody& body);
    void removeBodyFromBulletWorld(PPhysicsRigidBody& body);
    PResult prepareForModel(const PPhysicsModel& model);
    PResult addModelsToBulletWorld();
    static void unlinkKinematicRigidBody(PPhysicsRigidBody& body, PPhysicsRigidBody** head);
    // The fix-up of loaded worlds: completed into Bullet objects while the interface is initialised.
    static PResult finishLoadedWorlds(PInstanceList& instanceList);

    // Immediate queries on the caller's thread; the group index filters as a body of that group would
    // (15: everything). False, with the result's point w at 0, on a miss.
    bool castRay(const Vectormath::Scalar::Aos::Vector3& from, const Vectormath::Scalar::Aos::Vector3& to,
                 PRaycastResult& result, int32_t group) const;
    // Sweeps any convex shape (spheres most of all) without rotation.
    bool sweepSphere(PPhysicsShapeBase& shape, const Vectormath::Scalar::Aos::Vector3& from,
                     const Vectormath::Scalar::Aos::Vector3& to, PRaycastResult& result, int32_t group) const;
    // Queued queries, performed by the physics thread after the next step; results stay readable
    // until the end of the step after it.
    PResult addAsyncRaycast(const Vectormath::Scalar::Aos::Vector3& from, const Vectormath::Scalar::Aos::Vector3& to,
                            uint32_t& index, int32_t group);
    // Queues a copy of a box, capsule, cylinder, sphere or mesh; PE_UNKNOWN_ERROR for other kinds.
    PResult addAsyncShapecast(const PPhysicsShapeBase& shape, const Vectormath::Scalar::Aos::Vector3& from,
                              const Vectormath::Scalar::Aos::Vector3& to, uint32_t& index, int32_t group);
    bool getAsyncRaycastResult(PRaycastResult& out, uint32_t index) const;
    bool getAsyncShapecastResult(PRaycastResult& out, uint32_t index) const;
    void runAsyncQueries();
    void releaseAsyncQueries();

    // Bullet's contact-added callback, installed by triangle meshes: smooths contacts on their inner edges.
    static bool onContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int part0, int index0,
                               const btCollisionObjectWrapper* object1, int part1, int index1);

    btDiscreteDynamicsWorld* m_dynamicsWorld = nullptr;
    btCollisionDispatcher* m_dispatcher = nullptr;
    btSequentialImpulseConstraintSolver* m_solver = nullptr;
    btAxisSweep3* m_broadphase = nullptr;
    btGhostPairCallback* m_ghostPairCallback = nullptr;
    uint16_t m_groupMasks[kCollisionGroupCount];
    PArray<PRaycastRequest> m_raycastRequests;
    PArray<PRaycastResult> m_raycastResults;
    uint32_t m_raycastCapacity = 0;
    PArray<PShapecastRequest> m_shapecastRequests;
    PArray<PRaycastResult> m_shapecastResults;
    uint32_t m_shapecastCapacity = 0;

private:
    static void onInternalTick(btDynamicsWorld* world, float timeStep);
    void releaseShapecastCopies(uint32_t count);

    // Set by the thread that waited for a step, taken by the dispatch; the game's scheduling
    // semaphores order the two when they are different threads.
    bool m_resultsPending = false;
};

class PPhysicsWorld : public PPhysicsWorldBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsWorld);
    static void reflectRegister();
    // Completes the worlds of a loaded cluster into Bullet objects; loading never fails on it.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // The queries as scripts call them: the typed object hit (null object when nothing was), with
    // point and normal written only on a hit; queued casts answer their index, or -1.
    PTypedObject castRayFromScript(const Vectormath::Scalar::Aos::Vector3& from, const Vectormath::Scalar::Aos::Vector3& to,
                                   Vectormath::Scalar::Aos::Vector4* point, Vectormath::Scalar::Aos::Vector4* normal);
    PTypedObject castSphereFromScript(float radius, const Vectormath::Scalar::Aos::Vector3& from,
                                      const Vectormath::Scalar::Aos::Vector3& to, Vectormath::Scalar::Aos::Vector4* point,
                                      Vectormath::Scalar::Aos::Vector4* normal);
    PTypedObject castSphereFromScriptWithCollisionGroup(float radius, const Vectormath::Scalar::Aos::Vector3& from,
                                                        const Vectormath::Scalar::Aos::Vector3& to,
                                                        Vectormath::Scalar::Aos::Vector4* point,
                                                        Vectormath::Scalar::Aos::Vector4* normal, uint32_t group);
    PTypedObject castRayFromScriptWithCollisionGroup(const Vectormath::Scalar::Aos::Vector3& from,
                                                     const Vectormath::Scalar::Aos::Vector3& to,
                                                     Vectormath::Scalar::Aos::Vector4* point,
                                                     Vectormath::Scalar::Aos::Vector4* normal, uint32_t group);
    int32_t addAsyncRaycastFromScriptWithCollisionGroup(const Vectormath::Scalar::Aos::Vector3& from,
                                                        const Vectormath::Scalar::Aos::Vector3& to, uint32_t group);
    PTypedObject getAsyncRaycastResultFromScript(uint32_t index, Vectormath::Scalar::Aos::Vector4& point,
                                                 Vectormath::Scalar::Aos::Vector4& normal);
    int32_t addSphereShapecastFromScriptWithCollisionGroup(float radius, const Vectormath::Scalar::Aos::Vector3& from,
                                                           const Vectormath::Scalar::Aos::Vector3& to, uint32_t group);
    PTypedObject getAsyncSphereShapecastResultFromScript(uint32_t index, Vectormath::Scalar::Aos::Vector4& point,
                                                         Vectormath::Scalar::Aos::Vector4& normal);
};

} // namespace Plinth::PPhysics
