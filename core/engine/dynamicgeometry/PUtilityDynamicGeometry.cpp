/*
 * Ties the module's class table and its built-in modifiers to the engine's start and stop. Two
 * namespace-scope tables hold what the start works through, and the static accessors hand out
 * views of the same tables. Classes are registered before modifiers, and the stop undoes only the
 * modifier half, so a later start registers the classes again.
 */
#include "engine/dynamicgeometry/PUtilityDynamicGeometry.h"

#include <algorithm>
#include <array>

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/dynamicgeometry/PSkinningModifiers.h"

namespace Plinth::PDynamicGeometry {

namespace {

// The order is part of the module's tested behaviour. PRenderStreamInput stands ahead of
// PModifierNetworkInstanceInput, whose parent it is.
constexpr PClassRegistration Registrations[] = {
    registration<PModifier>,
    registration<PMorphModifierWeightsUserDataObject>,
    registration<PRenderStreamInput>,
    registration<PModifierNetworkBuffer>,
    registration<PModifierAndInputs>,
    registration<PModifierNetworkInfoPacket_ModifierCode>,
    registration<PModifierNetworkInfoPacket_ModifierInstance>,
    registration<PModifierNetworkInfoPacket_Buffer>,
    registration<PModifierNetworkInfoPacket>,
    registration<PModifierNetwork>,
    registration<PRenderStream>,
    registration<PModifierNetworkInstanceInput>,
    registration<PModifierNetworkInstancePacketInput>,
    registration<PModifierNetworkInstance>,
    registration<PModifierNetworkDynamicMeshSegment>,
    registration<PModifierNetworkDynamicMesh>,
    // The renderer's instance of the mesh has its code here, with the mesh's.
    registration<PRendering::PModifierNetworkDynamicMeshInstance>,
};

const auto BuiltInModifiers = [] {
    std::array<PModifier*, 14> modifiers{};
    const std::span<PModifier* const> morphs = getMorphModifiers();
    // The copy has no bound of its own: it relies on nine morphs filling slots 0 to 8. A tenth
    // would be overwritten by the skin modifier in slot 9.
    std::copy(morphs.begin(), morphs.end(), modifiers.begin());
    modifiers[9] = &getSkinModifier();
    modifiers[10] = &getSkinLocalModifier();
    modifiers[11] = &getSkinLocalTangentModifier();
    modifiers[12] = &getSkinVertexModifier();
    modifiers[13] = &getSkinVertexLocalModifier();
    return modifiers;
}();

// Built at the module's place in the engine's utility list.
PUtilityDynamicGeometry s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::DynamicGeometry))]];

} // namespace

// Runs at its init_priority, ahead of the objects without one, so it must not read
// BuiltInModifiers.
PUtilityDynamicGeometry::PUtilityDynamicGeometry() : PUtility("DynamicGeometry", kEnginePriority) {}

PResult PUtilityDynamicGeometry::initialize()
{
    registerClasses(Registrations);
    // A failure leaves the modifiers before it listed; nothing is rolled back.
    for (PModifier* modifier : BuiltInModifiers) {
        if (const PResult result = PModifier::registerModifier(*modifier); result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult PUtilityDynamicGeometry::terminate()
{
    for (PModifier* modifier : BuiltInModifiers)
        PModifier::unregisterModifier(*modifier);
    return PE_OK;
}

std::span<const PClassRegistration> PUtilityDynamicGeometry::getRegistrations() { return Registrations; }

std::span<PModifier* const> PUtilityDynamicGeometry::getBuiltInModifiers() { return BuiltInModifiers; }

} // namespace Plinth::PDynamicGeometry
