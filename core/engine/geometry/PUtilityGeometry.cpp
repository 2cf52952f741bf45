#include "engine/geometry/PUtilityGeometry.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PShape.h"

namespace Plinth::PGeometry {

namespace {

// Registered in this order, parents first; the Direct3D 11 layer classes stand between their
// bases and the final classes.
constexpr PClassLookup CodeClasses[] = {
    getClassDescriptorFor<PDataBlockBase>,
    getClassDescriptorFor<PIndexDataBlockBase>,
    getClassDescriptorFor<PDataBlockBufferD3D11>,
    getClassDescriptorFor<PDataBlockD3D11>,
    getClassDescriptorFor<PDataBlock>,
    getClassDescriptorFor<PIndexDataBlockBufferD3D11>,
    getClassDescriptorFor<PIndexDataBlockD3D11>,
    getClassDescriptorFor<PIndexDataBlock>,
    getClassDescriptorFor<PDynamicDataBlock>,
    getClassDescriptorFor<PMaterialSet>,
    getClassDescriptorFor<PShape>,
    getClassDescriptorFor<PSkeletonJointBounds>,
    getClassDescriptorFor<PMesh>,
    getClassDescriptorFor<PSkinBoneRemap>,
    getClassDescriptorFor<PMeshSegmentBase>,
    getClassDescriptorFor<PMeshSegmentD3D11>,
    getClassDescriptorFor<PMeshSegment>,
    getClassDescriptorFor<PVertexStream>,
    getClassDescriptorFor<PDynamicSegmentDesc>,
};

// Built at the module's place in the engine's utility list.
PUtilityGeometry s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Geometry))]];

} // namespace

PUtilityGeometry::PUtilityGeometry() : PUtility("Geometry", kEnginePriority) {}

PResult PUtilityGeometry::initialize()
{
    registerClasses(CodeClasses);
    PType::registerType(&getNamedSemanticDescriptorFor<PRenderDataType>());
    // The dynamic mesh base's descriptor is the class table's, which also describes the classes that
    // derive from it and have no code yet.
    PDynamicMesh::reflectRegister();
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PGeometry);
    // A type already entered stays as it is.
    PRenderDataType::registerStaticTypes();
    return PE_OK;
}

PResult PUtilityGeometry::terminate()
{
    PRenderDataType::unregisterStaticTypes();
    return PE_OK;
}

} // namespace Plinth::PGeometry
