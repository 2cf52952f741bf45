/*
 * Connects a ribbon mesh to a material, a matrix and a bounds box, and records the trail's data
 * for each draw. An instance is constructed for a mesh and then needs setup, which attaches the
 * mesh instance and its bounds before turning those bounds into a world-space box. From then on
 * fillVertexData writes the camera and the trails into the renderer's memory, where the mesh's
 * updateSegment later reads them. Visibility has no flag of its own: it is the bounds' pointer to
 * the mesh instance.
 */
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"

#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "game/graphics/vfx/VfxRibbonTrail.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailUpdateSemantic.h"

namespace Vornak::Graphics {

using Plinth::PE_OK;
using Plinth::PE_OUT_OF_MEMORY;
using Plinth::PResult;
using Plinth::PRendering::PMeshInstanceBounds;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// Registered without a default constructor: an instance is always made for its mesh.
PLINTH_CLASS_DESCRIPTOR(sRibbonInstanceClass,
                        Plinth::PClassDescriptorWithoutDefaultConstructor<VfxRibbonTrailDynamicMeshInstance>(
                            &Plinth::PNamespace::GetGlobalNamespace(), "VfxRibbonTrailDynamicMeshInstance",
                            sizeof(VfxRibbonTrailDynamicMeshInstance), alignof(VfxRibbonTrailDynamicMeshInstance),
                            Plinth::PEngineClassVocabulary::findTableDescriptor("PDynamicMeshInstance"),
                            Plinth::parentOffsetOf<VfxRibbonTrailDynamicMeshInstance,
                                                   Plinth::PRendering::PDynamicMeshInstance>()));

void VfxRibbonTrailDynamicMeshInstance::reflectRegister()
{
    using I = VfxRibbonTrailDynamicMeshInstance;
    Plinth::bindMember<"mMeshInstanceBounds", &I::mMeshInstanceBounds>(sRibbonInstanceClass);
    Plinth::bindMember<"mMeshInstance", &I::mMeshInstance>(sRibbonInstanceClass);
    Plinth::bindMember<"mMaterialSet", &I::mMaterialSet>(sRibbonInstanceClass);
    Plinth::bindMember<"mEmissionSemantic", &I::mEmissionSemantic>(sRibbonInstanceClass);
}

// Dereferences m_mesh, so the mesh must already have its render mesh; both createInstance forms
// check that first.
VfxRibbonTrailDynamicMeshInstance::VfxRibbonTrailDynamicMeshInstance(VfxRibbonTrailDynamicMesh& mesh)
    : VfxRibbonTrailDynamicMeshInstance(mesh, *mesh.m_mesh)
{
}

VfxRibbonTrailDynamicMeshInstance::VfxRibbonTrailDynamicMeshInstance(VfxRibbonTrailDynamicMesh& mesh,
                                                                     Plinth::PGeometry::PMesh& renderMesh)
    : PDynamicMeshInstance(&mesh), mMeshInstance(renderMesh)
{
}

// Uses the fallback mesh and render mesh, since no real mesh is at hand here. Gives null, with
// nothing constructed in `place`, if either is missing.
VfxRibbonTrailDynamicMeshInstance* VfxRibbonTrailDynamicMeshInstance::reflectConstruct(void* place)
{
    auto* mesh = Plinth::getFallbackObjectFor<VfxRibbonTrailDynamicMesh>();
    auto* renderMesh = Plinth::getFallbackObjectFor<Plinth::PGeometry::PMesh>();
    return mesh && renderMesh ? new (place) VfxRibbonTrailDynamicMeshInstance(*mesh, *renderMesh) : nullptr;
}

VfxRibbonTrailDynamicMeshInstance::~VfxRibbonTrailDynamicMeshInstance()
{
    // Waits while the members are still alive: the mesh instance and its material set live inside
    // this object.
    waitUntilIdle();
}

PResult VfxRibbonTrailDynamicMeshInstance::setup(Plinth::PCluster& cluster, Plinth::PRendering::PMaterial* material,
                                                 VfxRibbonTrailEmissionSemantic* emissionSemantic,
                                                 Plinth::PWorldMatrix* matrix)
{
    if (mMaterialSet.m_materials.getCount() != 1 && mMaterialSet.m_materials.resize(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    mMaterialSet.setMaterial(0, material);
    // The bounds are created here, so this must come before useWorldSpaceBounds, which picks them
    // up from the mesh instance.
    if (const PResult attached = attachMeshInstance(cluster, *getRibbonMesh().m_mesh, matrix); attached != PE_OK)
        return attached;
    // The set is a member, so the pointer holds only while this instance stays where it is.
    mMeshInstance.m_materialSet = &mMaterialSet;
    mMeshInstance.m_instanceSegment = nullptr;
    // Reached only once the attachment has succeeded; after an earlier failure a new instance
    // still has no semantic and isEmpty answers true. The destructor does not delete the semantic.
    mEmissionSemantic = emissionSemantic;
    return useWorldSpaceBounds(0);
}

PResult VfxRibbonTrailDynamicMeshInstance::attachMeshInstance(Plinth::PCluster& cluster, Plinth::PGeometry::PMesh& mesh,
                                                              Plinth::PWorldMatrix* matrix)
{
    // A failure here leaves the matrix and bounds untouched, while a failure to create the bounds
    // below comes after the mesh and matrix have been replaced.
    if (mMeshInstance.setMesh(mesh) != PE_OK)
        return PE_OUT_OF_MEMORY;
    mMeshInstance.m_localToWorldMatrix = matrix;
    auto* bounds =
        static_cast<PMeshInstanceBounds*>(cluster.create(1, Plinth::getClassDescriptorFor<PMeshInstanceBounds>()));
    if (!bounds)
        return PE_OUT_OF_MEMORY;
    mMeshInstance.setBounds(bounds);
    bounds->setFromMinMax(Vector3(-kBoundsHalfExtent), Vector3(kBoundsHalfExtent));
    // With a matrix the box follows the placed object. setup then clears it through
    // useWorldSpaceBounds, leaving -200 to 200 in world space.
    bounds->m_worldMatrix = matrix;
    // This also makes the trail shown from the start, as isShown tests this very pointer once
    // mMeshInstanceBounds is set.
    bounds->m_meshInstance = &mMeshInstance;
    mMeshInstance.m_dynamicMeshInstance = this;
    return PE_OK;
}

PResult VfxRibbonTrailDynamicMeshInstance::useWorldSpaceBounds(uint32_t)
{
    // Until this runs mMeshInstanceBounds is null, so setShown does nothing and isShown answers
    // false.
    mMeshInstanceBounds = mMeshInstance.m_bounds;
    mMeshInstance.m_flags |= Plinth::PRendering::PMeshInstance::kModelSpaceBones;
    // Only the bounds lose the matrix; the mesh instance keeps the one attachMeshInstance gave it.
    if (mMeshInstanceBounds)
        mMeshInstanceBounds->m_worldMatrix = nullptr;
    return PE_OK;
}

uint32_t VfxRibbonTrailDynamicMeshInstance::getVertexDataSize(const Plinth::PRendering::PDrawContext&) const
{
    // updateSegment tessellates only data of at least this size, so the two must go on naming the
    // same type.
    return sizeof(VfxRibbonTrailFrameData);
}

uint32_t VfxRibbonTrailDynamicMeshInstance::fillVertexData(void* destination,
                                                           const Plinth::PRendering::PDrawContext& draw) const
{
    // Constructed in place in the renderer's memory, which must be large enough and aligned for
    // the record.
    auto* frame = new (destination) VfxRibbonTrailFrameData;
    frame->mTrailA.clear();
    frame->mTrailB.clear();
    // Without a camera the identity matrix puts the eye at the origin, looking along (0, 0, -1).
    const Matrix4 camera = draw.m_camera ? draw.m_camera->m_worldMatrix.toMatrix4() : Matrix4::identity();
    frame->mCameraPosition = camera.getTranslation();
    // The camera looks down its negative z axis, so the third column is negated; normalising
    // removes any scale in the matrix.
    frame->mViewDirection = normalize(-camera.getCol(2).getXYZ());
    if (const VfxRibbonTrailUpdateSemantic* update = getRibbonMesh().mUpdateSemantic)
        update->update(*frame, draw, *this);
    // Handles depend on the anchors on both sides, so they are computed only after the update
    // semantic has added its points.
    frame->mTrailA.computeHandles();
    frame->mTrailB.computeHandles();
    return 0;
}

VfxRibbonTrailDynamicMesh& VfxRibbonTrailDynamicMeshInstance::getRibbonMesh() const
{
    // The cast holds because both constructors take a VfxRibbonTrailDynamicMesh and pass it to the
    // base class.
    return *static_cast<VfxRibbonTrailDynamicMesh*>(m_dynamicMesh);
}

void VfxRibbonTrailDynamicMeshInstance::setShown(bool shown)
{
    // Hiding clears only this pointer, so the emission history, material and box remain for when
    // the trail is shown again.
    if (mMeshInstanceBounds)
        mMeshInstanceBounds->m_meshInstance = shown ? &mMeshInstance : nullptr;
}

bool VfxRibbonTrailDynamicMeshInstance::isShown() const
{
    return mMeshInstanceBounds && mMeshInstanceBounds->m_meshInstance == &mMeshInstance;
}

bool VfxRibbonTrailDynamicMeshInstance::isEmpty() const
{
    // The null test comes first because an instance may have no semantic, for example when its
    // clone failed.
    return !mEmissionSemantic || mEmissionSemantic->isEmpty();
}

} // namespace Vornak::Graphics
