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
// bases and the final classes. The render data types' named semantic comes last.
constexpr PClassRegistration CodeClasses[] = {
    registration<PDataBlockBase>,
    registration<PIndexDataBlockBase>,
    registration<PDataBlockBufferD3D11>,
    registration<PDataBlockD3D11>,
    registration<PDataBlock>,
    registration<PIndexDataBlockBufferD3D11>,
    registration<PIndexDataBlockD3D11>,
    registration<PIndexDataBlock>,
    registration<PDynamicDataBlock>,
    registration<PMaterialSet>,
    registration<PShape>,
    registration<PSkeletonJointBounds>,
    registration<PMesh>,
    registration<PSkinBoneRemap>,
    registration<PMeshSegmentBase>,
    registration<PMeshSegmentD3D11>,
    registration<PMeshSegment>,
    registration<PVertexStream>,
    registration<PDynamicSegmentDesc>,
    registration<PRenderDataType>,
};

// Built at the module's place in the engine's utility list.
PUtilityGeometry s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Geometry))]];

} // namespace

PUtilityGeometry::PUtilityGeometry() : PUtility("Geometry", kEnginePriority) {}

PResult PUtilityGeometry::initialize()
{
    registerClasses(CodeClasses);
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
