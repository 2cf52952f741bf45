/*
 * Gives an emitter a placed, drawable occurrence with its own emission and update state. The
 * attachMeshInstance overloads lead into attach, which connects mesh, placement and bounds and
 * then has initialize copy the state blocks. In each step prepareUpdate works out the emitter's
 * frame and velocity and passes them to the emissions through setEmissionParameters, while
 * advanceEmission carries the fraction of a particle still owed. For a draw, fillVertexData packs
 * pointers to the particles and the camera axes into the record that PEmitter::updateSegment
 * reads. Generator state is not copied but read from the emitter, which must therefore outlive the
 * instance.
 */
#include "engine/particles/model/PEmitterInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/types/PParticleContexts.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/scene/PWorldUpAxis.h"

namespace Plinth::PParticle {

// Registered without a default constructor: an instance is always made for its emitter.
PLINTH_CLASS_DESCRIPTOR(s_instanceDescriptor,
                        PClassDescriptorWithoutDefaultConstructor<PEmitterInstance>(
                            &PNamespace::GetGlobalNamespace(), "PEmitterInstance", sizeof(PEmitterInstance),
                            alignof(PEmitterInstance), PEngineClassVocabulary::findTableDescriptor("PDynamicMeshInstance"),
                            parentOffsetOf<PEmitterInstance, PRendering::PDynamicMeshInstance>()));

void PEmitterInstance::reflectRegister()
{
    PClassDescriptor& descriptor = s_instanceDescriptor;
    using I = PEmitterInstance;
    // Inherited from the base class, hence the explicit owner type. The ownership flags are not
    // bound.
    bindMember<"m_dynamicMesh", &I::m_dynamicMesh, I>(descriptor);
    bindMember<"m_emissionRate", &I::m_emissionRate>(descriptor);
    bindMember<"m_emissionState", &I::m_emissionState>(descriptor);
    bindMember<"m_updateState", &I::m_updateState>(descriptor);
    bindMember<"m_inheritParentVelocity", &I::m_inheritParentVelocity>(descriptor);
    bindMember<"m_instancedMeshRadius", &I::m_instancedMeshRadius>(descriptor);
    bindMember<"m_meshInstance", &I::m_meshInstance>(descriptor);
    bindMember<"m_materialSet", &I::m_materialSet>(descriptor);
    bindMember<"m_meshInstanceBounds", &I::m_meshInstanceBounds>(descriptor);
    bindMember<"m_budgetBlock", &I::m_budgetBlock>(descriptor);
    bindMethod<"getLocalToWorldMatrix", &I::getLocalToWorldMatrix>(descriptor);
}

// Dereferences the emitter's mesh, so it must not be null; PEmitter::createInstance checks this
// beforehand.
PEmitterInstance::PEmitterInstance(PEmitter& emitter) : PEmitterInstance(emitter, *emitter.m_mesh) {}

// Builds the object on the fallback emitter and mesh, since an instance cannot exist without them.
// When either is missing it returns null and leaves the storage at `place` unconstructed.
PEmitterInstance* PEmitterInstance::reflectConstruct(void* place)
{
    PEmitter* emitter = getFallbackObjectFor<PEmitter>();
    PGeometry::PMesh* mesh = getFallbackObjectFor<PGeometry::PMesh>();
    return emitter && mesh ? new (place) PEmitterInstance(*emitter, *mesh) : nullptr;
}

// Sets up the mesh instance alone. State copies, bounds and placement come with
// attachMeshInstance, and the dynamic mesh must really be a PEmitter because getEmitter casts
// without a check.
PEmitterInstance::PEmitterInstance(PGeometry::PDynamicMesh& dynamicMesh, PGeometry::PMesh& mesh)
    : PDynamicMeshInstance(&dynamicMesh), m_meshInstance(mesh)
{
}

PEmitterInstance::~PEmitterInstance()
{
    // Waits first, since a recorded draw may still use what is freed below. The budget block is
    // then told while the instance is still whole.
    waitUntilIdle();
    if (m_budgetBlock)
        m_budgetBlock->removeEmitterInstance(*this);
    if (m_ownsEmissionState)
        PStateObjects::release(m_emissionState);
    if (m_ownsUpdateState)
        PStateObjects::release(m_updateState);
    // The bounds hold a pointer to the placement, so they are deleted before it.
    if (m_ownsBounds)
        delete m_meshInstanceBounds;
    if (m_ownsWorldMatrix)
        delete m_meshInstance.m_localToWorldMatrix;
}

PEmitter* PEmitterInstance::getEmitter() const { return static_cast<PEmitter*>(m_dynamicMesh); }

namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// Below this squared length the view direction counts as along the up axis.
constexpr float kParallelLimit = 1e-8f;

// The camera's right and up axes in world space: right = forward x world up, up = right x forward.
void cameraAxes(const PRendering::PViewRecord* camera, Vector3& right, Vector3& up)
{
    // Without a camera the identity is used, which looks along -Z.
    const Matrix4 cameraWorld = camera ? camera->m_worldMatrix.toMatrix4() : Matrix4::identity();
    // Multiplying a Vector3 leaves out the camera's translation, so this yields a direction and
    // not a point.
    const Vector3 forward = normalize(-(cameraWorld * Vector3(0.0f, 0.0f, 1.0f)));
    const Vector3 worldUp = isWorldZUp() ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 side = cross(forward, worldUp);
    // Looking straight along the up axis makes the cross product vanish, and normalizing it would
    // divide by nearly zero, so the camera's own X axis steps in. With the identity camera and Y
    // up, forward (0, 0, -1) gives right (1, 0, 0) and up (0, 1, 0); with Z up the fallback is
    // taken and gives the same pair.
    right = lengthSqr(side) > kParallelLimit ? normalize(side) : normalize(cameraWorld * Vector3(1.0f, 0.0f, 0.0f));
    up = cross(right, forward);
}

} // namespace

uint32_t PEmitterInstance::getVertexDataSize(const PRendering::PDrawContext&) const
{
    // The size does not depend on the particle count, because the record points at the particles
    // instead of holding them. PEmitter::updateSegment ignores data smaller than this.
    return sizeof(PParticleGeomGenContext);
}

uint32_t PEmitterInstance::fillVertexData(void* destination, const PRendering::PDrawContext& draw) const
{
    PParticleGeomGenContext record;
    // Data without a layout, or a layout without data, cannot be read, so either case is passed on
    // as 0 particles.
    const bool bound = m_particleData && m_elementConfigs;
    // The pointers are stored as they are, so the particle data and its layout must stay valid
    // until updateSegment has read the record.
    record.m_particleData = m_particleData;
    record.m_layout = m_elementConfigs;
    record.m_count = bound ? m_particleCount : 0;
    record.m_stride = m_particleStride;
    Vector3 right, up;
    cameraAxes(draw.m_camera, right, up);
    // Local particles see the camera through the inverse of the instance's placement.
    const Matrix4& worldToParticles = draw.getWorldToObject();
    // Normalized again because the inverse placement may carry a scale, which would otherwise
    // change the length of the axes.
    record.m_cameraRight = normalize(worldToParticles * right);
    record.m_cameraUp = normalize(worldToParticles * up);
    // Constructed in place: the destination must offer getVertexDataSize bytes, aligned for the
    // record.
    new (destination) PParticleGeomGenContext(record);
    return PE_OK;
}

// Drops the pointers without freeing anything. The count is reset together with them, so nothing
// is left that describes data no longer bound.
void PEmitterInstance::clearParticleBinding()
{
    m_particleData = nullptr;
    m_particleStride = 0;
    m_elementConfigs = nullptr;
    m_particleCount = 0;
    m_particleCapacity = nullptr;
}

namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// A record of the cluster, or of the heap (then `owned`).
template <class T>
T* createRecord(PCluster* cluster, bool& owned)
{
    // Set before the record is made, so the flag says who would own it even when null comes back.
    owned = !cluster;
    if (!cluster)
        return new T();
    return static_cast<T*>(cluster->create(1, getClassDescriptorFor<T>()));
}

// A state copy owned by the instance when made without a cluster; the old copy goes if owned.
PResult replaceCopy(PCluster* cluster, const PStateObjects* from, PStateObjects*& copy, bool& owned)
{
    // The clone is made before the old copy is released, so a failure keeps the old copy, and
    // `from` may even be the block being replaced. A null `from` is no error and leaves the
    // instance without a copy.
    PStateObjects* fresh = from ? from->clone(cluster) : nullptr;
    if (from && !fresh)
        return PE_OUT_OF_MEMORY;
    if (owned)
        PStateObjects::release(copy);
    copy = fresh;
    owned = fresh && !cluster;
    return PE_OK;
}

// The farthest vertex position of the mesh from its origin, read from the CPU copies of its
// "Vertex" streams.
float meshRadius(const PGeometry::PMesh& mesh)
{
    // Streams are matched by the address of this descriptor, so the lookup happens once and not
    // per stream.
    const PGeometry::PRenderDataType* vertex = PGeometry::PRenderDataType::findStaticType("Vertex");
    float farthest = 0.0f;
    for (uint32_t s = 0; s < mesh.m_meshSegments.getCount(); ++s) {
        const PGeometry::PMeshSegment& segment = mesh.m_meshSegments[s];
        for (uint32_t b = 0; b < segment.m_vertexData.getCount(); ++b) {
            const PGeometry::PDataBlockD3D11& block = segment.m_vertexData[b];
            const auto* data = static_cast<const unsigned char*>(block.m_cpuData);
            // A block without a CPU copy is passed over. If no block has one, the radius is 0.
            for (uint32_t k = 0; data && k < block.m_streams.getCount(); ++k) {
                const PGeometry::PVertexStream& stream = block.m_streams[k];
                if (stream.m_renderDataType != vertex)
                    continue;
                for (uint32_t i = 0; i < block.m_elementCount; ++i) {
                    float position[3];
                    // Copied bytewise because stride and offset need not leave the position
                    // aligned for float. A vertex at (3, 0, 4) gives a distance of 5.
                    std::memcpy(position, data + i * block.m_stride + stream.m_offset, sizeof position);
                    farthest = std::max(farthest, std::sqrt(position[0] * position[0] + position[1] * position[1] +
                                                            position[2] * position[2]));
                }
            }
        }
    }
    return farthest;
}

} // namespace

PResult PEmitterInstance::initialize(PCluster* cluster, const PEmitterInstance* source)
{
    const PEmitter& emitter = *getEmitter();
    // A source instance passes on its current state and rate; without one, the emitter's own
    // values are the starting point.
    const PStateObjects* emission = source ? source->m_emissionState : emitter.m_emissionState;
    const PStateObjects* update = source ? source->m_updateState : emitter.m_updateState;
    if (replaceCopy(cluster, emission, m_emissionState, m_ownsEmissionState) != PE_OK ||
        replaceCopy(cluster, update, m_updateState, m_ownsUpdateState) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Takes the bounds the mesh instance holds at this moment, which is why attach sets them
    // before calling here.
    m_meshInstanceBounds = m_meshInstance.getBounds();
    m_emissionRate = source ? source->m_emissionRate : emitter.m_emissionRate;
    return PE_OK;
}

PResult PEmitterInstance::placeAt(PCluster* cluster, const Matrix4& transform, PWorldMatrix*& placement)
{
    // The flag is not handed back. Callers pass !cluster to attach instead, which is the same rule
    // createRecord applies.
    bool owned = false;
    placement = createRecord<PWorldMatrix>(cluster, owned);
    if (!placement)
        return PE_OUT_OF_MEMORY;
    placement->setMatrix(transform);
    return PE_OK;
}

PResult PEmitterInstance::attach(PCluster* cluster, PRendering::PMaterial* material, PGeometry::PMesh* mesh,
                                 PWorldMatrix* placement, bool ownsPlacement, const PEmitterInstance* source)
{
    // With a mesh, that mesh is drawn for the particles and the material argument is not used.
    // Otherwise the emitter's own mesh is drawn with the one material given.
    if (mesh) {
        if (setInstancedMesh(*mesh) != PE_OK)
            return PE_OUT_OF_MEMORY;
    } else {
        if (m_meshInstance.setMesh(*getEmitter()->m_mesh) != PE_OK || m_materialSet.m_materials.resize(1) != PE_OK)
            return PE_OUT_OF_MEMORY;
        m_materialSet.setMaterial(0, material);
        // Points into this object, as do the back pointers set below, so the instance must stay at
        // its address once attached.
        m_meshInstance.m_materialSet = &m_materialSet;
    }
    // An owned matrix that is passed in again must survive, so it is deleted only when the
    // placement really changes.
    if (m_ownsWorldMatrix && m_meshInstance.m_localToWorldMatrix != placement)
        delete m_meshInstance.m_localToWorldMatrix;
    m_meshInstance.m_localToWorldMatrix = placement;
    m_ownsWorldMatrix = ownsPlacement;
    m_meshInstance.m_dynamicMeshInstance = this;

    bool ownsBounds = false;
    auto* bounds = createRecord<PRendering::PMeshInstanceBounds>(cluster, ownsBounds);
    if (!bounds)
        return PE_OUT_OF_MEMORY;
    // A starting box from -1 to 1 on each axis, as -1 + 2 = 1.
    bounds->setFromOriginAndExtent(Vector3(-1.0f), Vector3(2.0f));
    bounds->m_worldMatrix = placement;
    bounds->m_meshInstance = &m_meshInstance;
    if (m_ownsBounds)
        delete m_meshInstanceBounds;
    m_meshInstance.setBounds(bounds);
    m_meshInstanceBounds = bounds;
    m_ownsBounds = ownsBounds;
    // Runs after setBounds, because initialize reads the bounds back from the mesh instance.
    return initialize(cluster, source);
}

PResult PEmitterInstance::attachMeshInstance(PCluster* cluster, PRendering::PMaterial* material,
                                             PWorldMatrix* placement, const PEmitterInstance* source)
{
    // The caller keeps ownership of a placement it passes as a pointer, so the matrix must outlive
    // the instance.
    return attach(cluster, material, nullptr, placement, false, source);
}

PResult PEmitterInstance::attachMeshInstance(PCluster* cluster, PRendering::PMaterial* material,
                                             const Matrix4& transform, const PEmitterInstance* source)
{
    PWorldMatrix* placement = nullptr;
    if (placeAt(cluster, transform, placement) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // A matrix made here without a cluster goes with the instance; one made in a cluster stays
    // with the cluster.
    return attach(cluster, material, nullptr, placement, !cluster, source);
}

PResult PEmitterInstance::attachMeshInstance(PCluster* cluster, PGeometry::PMesh& mesh, PWorldMatrix* placement,
                                             const PEmitterInstance* source)
{
    return attach(cluster, nullptr, &mesh, placement, false, source);
}

PResult PEmitterInstance::attachMeshInstance(PCluster* cluster, PGeometry::PMesh& mesh, const Matrix4& transform,
                                             const PEmitterInstance* source)
{
    PWorldMatrix* placement = nullptr;
    if (placeAt(cluster, transform, placement) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return attach(cluster, nullptr, &mesh, placement, !cluster, source);
}

// Brings the state copies into line with the emitter's rebuilt blocks. The indices have to be
// those from before PEmitter::buildStateObjects renumbered its lists, and the call has to come
// after that rebuild, since the new copies are cloned from the emitter's blocks.
PResult PEmitterInstance::refreshStateObjects(PCluster* cluster, std::span<const char> emissionIndices,
                                              std::span<const char> updateIndices)
{
    const PEmitter& emitter = *getEmitter();
    struct List {
        std::span<const char> indices;
        const PStateObjects* emitterBlock;
        // These are references, so the loop below changes the instance's own pointers and flags.
        PStateObjects*& copy;
        bool& owned;
    };
    const List lists[] = {{emissionIndices, emitter.m_emissionState, m_emissionState, m_ownsEmissionState},
                          {updateIndices, emitter.m_updateState, m_updateState, m_ownsUpdateState}};
    for (const List& list : lists) {
        // Current means one object per index and indices running 0, 1, 2 and so on. With two
        // objects, {0, 2} fails at i = 1 and leads to a new copy.
        bool current = (list.copy ? list.copy->getObjectCount() : 0) == list.indices.size();
        for (uint32_t i = 0; current && i < list.indices.size(); ++i)
            current = uint8_t(list.indices[i]) == i;
        if (current)
            continue;
        PStateObjects* fresh = list.emitterBlock ? list.emitterBlock->clone(cluster) : nullptr;
        if (list.emitterBlock && !fresh)
            return PE_OUT_OF_MEMORY;
        // The clone brings the emitter's values for processes that are new; the instance's own
        // values are then laid over those that were there before. The old copy must still exist
        // here, so it is released afterwards.
        if (fresh && list.copy)
            fresh->copyObjectsFrom(*list.copy, list.indices);
        if (list.owned)
            PStateObjects::release(list.copy);
        list.copy = fresh;
        list.owned = fresh && !cluster;
    }
    return PE_OK;
}

void PEmitterInstance::advanceEmission(float timeStep)
{
    // At a rate of 200 and a step of 0.016 the emitter owes 3.2 particles; with 0.9 carried over
    // that makes 4.1, and 0.1 is kept. The whole part is not stored, so code that needs it must
    // read the accumulator before this call.
    const float owed = float(m_emissionRate) * timeStep + m_emissionAccumulator;
    m_emissionAccumulator = owed - std::floor(owed);
}

void PEmitterInstance::prepareUpdate(float timeStep)
{
    // These defaults, the origin with unit axes and no velocity, are what the emissions get when
    // particles live in the instance's own space.
    Vector3 position(0.0f);
    Vector3 axes[3] = {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)};
    Vector3 velocity(0.0f);
    const PWorldMatrix* world = m_meshInstance.getLocalToWorldMatrix();
    if ((m_meshInstance.m_flags & kWorldSpace) && world) {
        const Matrix4 matrix = world->getMatrix4();
        position = matrix.getTranslation();
        // Normalizing takes the placement's scale out of the axes.
        for (uint32_t axis = 0; axis < 3; ++axis)
            axes[axis] = Vectormath::Scalar::Aos::normalize(matrix.getCol(int(axis)).getXYZ());
        if (m_inheritParentVelocity) {
            // A step of 0 would divide by zero. The stored position is left alone then, so
            // movement during such a step is counted in the next one that has a length.
            if (timeStep > 0.0f) {
                const Vector3 moved = (position - m_previousPosition) * (1.0f / timeStep);
                // The count says how much history exists: 0 stores the position only, 1 uses the
                // measured velocity as it is, 2 averages it with the one before. At a step of 0.5,
                // positions 0, 1 and 4 give 0, then 2, then (2 + 6) / 2 = 4. The unaveraged 6 is
                // what is kept for the next step.
                if (m_velocitySampleCount == 1) {
                    velocity = moved;
                    m_inheritedVelocity = moved;
                } else if (m_velocitySampleCount == 2) {
                    velocity = (m_inheritedVelocity + moved) * 0.5f;
                    m_inheritedVelocity = moved;
                }
                m_previousPosition = position;
                m_velocitySampleCount = m_velocitySampleCount == 0 ? 1 : 2;
            }
        } else {
            // Forgetting the history keeps a later switch back on from measuring a jump from an
            // outdated position.
            m_velocitySampleCount = 0;
        }
    } else {
        m_velocitySampleCount = 0;
    }
    // Tested after the tracking above, so the velocity history goes on even while there is no
    // emission state to fill.
    if (!m_emissionState)
        return;
    const float frame[5][3] = {
        {position.getX(), position.getY(), position.getZ()},
        {axes[0].getX(), axes[0].getY(), axes[0].getZ()},
        {axes[1].getX(), axes[1].getY(), axes[1].getZ()},
        {axes[2].getX(), axes[2].getY(), axes[2].getZ()},
        {velocity.getX(), velocity.getY(), velocity.getZ()},
    };
    // Parameter 0 is the position, 1 to 3 are the axes and 4 is the velocity. The values live in
    // this call's stack frame and end with it.
    const uint32_t ids[5] = {0, 1, 2, 3, 4};
    const float* const values[5] = {frame[0], frame[1], frame[2], frame[3], frame[4]};
    setEmissionParameters(ids, values, 5);
}

PResult PEmitterInstance::setInstancedMesh(PGeometry::PMesh& mesh)
{
    if (m_meshInstance.setMesh(mesh) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Measured once, after the mesh has been accepted, so changing the mesh's vertices later calls
    // for setting it again.
    m_instancedMeshRadius = meshRadius(mesh);
    return PE_OK;
}

void PEmitterInstance::setWorldSpace(bool on)
{
    if (on)
        m_meshInstance.m_flags |= kWorldSpace;
    else
        m_meshInstance.m_flags &= ~kWorldSpace;
    // World-space particles already have world positions, so applying the placement to their
    // bounds would move them twice. As attach gives new bounds the placement, this has to be
    // called after it to take effect on them.
    if (m_meshInstanceBounds)
        m_meshInstanceBounds->m_worldMatrix = on ? nullptr : m_meshInstance.m_localToWorldMatrix;
}

float PEmitterInstance::getBoundsMargin() const
{
    const PEmitter& emitter = *getEmitter();
    float margin = 0.0f;
    for (uint32_t i = 0; i < emitter.m_geomGens.getCount(); ++i) {
        const PBase* state = emitter.m_geomGenState ? emitter.m_geomGenState->getObjectAsBase(i) : nullptr;
        // Starts from 0 and takes the largest extent, so generators reaching 0.5 and 2 give a
        // margin of 2. A missing state block reaches getMaxExtent as null.
        margin = std::max(margin, emitter.m_geomGens[i].m_type->getMaxExtent(state, *this));
    }
    return margin;
}

void PEmitterInstance::setEmissionParameters(const uint32_t* ids, const float* const* values, uint32_t count)
{
    if (!m_emissionState || count == 0)
        return;
    const PEmitter& emitter = *getEmitter();
    // Runs from the last emission to the first; the test before the decrement lets an unsigned
    // counter stop after 0 and skips an empty list. The emitter's entry i is paired with object i
    // of the instance's copy, so refreshStateObjects must have followed a change of the emission
    // list.
    for (uint32_t i = emitter.m_emissions.getCount(); i-- > 0;)
        emitter.m_emissions[i].m_type->setParameters(m_emissionState->getObjectAsBase(i), ids, values, count);
}

} // namespace Plinth::PParticle
