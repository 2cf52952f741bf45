// The processes' state classes: which class each process asks for, and the reflected members,
// types and offsets that an asset's state objects are stored by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/particles/processes/PEmissionProcesses.h"
#include "engine/particles/processes/PGeomGenProcesses.h"
#include "engine/particles/processes/PUpdateProcesses.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PParticle;

namespace ParticleProcessTests {

using Names = std::vector<std::string>;

// Returns one name per static type in table order, so entry i of an expected list belongs to
// process i of that kind. A process whose state descriptor is PBase's own shows up as "PBase".
template <class Kind>
Names stateClassNames()
{
    Names names;
    for (const Kind* type : Kind::getStaticTypes())
        names.emplace_back(type->getStateClassDescriptor().getName());
    return names;
}

TEST(ProcessStates, EachProcessNamesItsStateClassOrPBase)
{
    // Inserting a process in the middle of a table shifts all later names, so the new entry must
    // go at the same index here. The PBase entries hold the place of processes without a state
    // class of their own and can't be dropped: in this list they are the fourth and the eighth.
    EXPECT_EQ(stateClassNames<PParticleEmissionType>(),
              Names({"PEmitBoxPositionVelocityLifetimeState", "PEmitColorState",
                     "PEmitConePositionVelocityLifetimeState", "PBase", "PEmitHemispherePositionVelocityLifetimeState",
                     "PEmitLinePositionVelocityLifetimeState", "PEmitOrientation2DState", "PBase", "PEmitSizeState",
                     "PEmitTexCoordTileState", "PEmitSpherePositionVelocityLifetimeState"}));
    EXPECT_EQ(stateClassNames<PParticleUpdateType>(),
              Names({"PUpdateAngularVelocity2DFromSplineState", "PUpdateAngularVelocity2DFromSplineEnvelopeState",
                     "PUpdateBallisticPositionVelocityState", "PUpdateColorFromSplineState",
                     "PUpdateColorFromSplineEnvelopeState", "PUpdateSizeFromSplineState",
                     "PUpdateSizeFromSplineEnvelopeState", "PBase", "PUpdateOrientation2DFromSplineState",
                     "PUpdateOrientation2DFromSplineEnvelopeState", "PBase", "PUpdatePlaneCollisionState"}));
    EXPECT_EQ(stateClassNames<PParticleGeomGenType>(),
              Names({"PGenerateCameraAlignedQuadsState", "PGenerateVelocityAlignedQuadsState",
                     "PGenerateConstantNormalsState", "PGenerateConstantTangentsState", "PBase", "PBase", "PBase",
                     "PGenerateTiledTexCoordsOverLifetimeState", "PBase"}));
}

// One reflected member reduced to plain values. The type is kept by name, so a mismatch can be
// read without knowing descriptor addresses.
struct Member {
    std::string name;
    std::string type;
    int32_t offset;
    bool operator==(const Member&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Member. Without it a failed comparison would dump raw bytes; with it an entry reads like "m_drag
// float @16".
void PrintTo(const Member& m, std::ostream* os) { *os << m.name << " " << m.type << " @" << m.offset; }

// Flattens a descriptor's member list, keeping its order. Both the downcast and the read through
// m_type are unchecked, so the descriptor must hold data members whose types are set.
std::vector<Member> membersOf(const PClassDescriptor& descriptor)
{
    std::vector<Member> members;
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor.getDataMembers())) {
        const auto* data = static_cast<const PClassDataMember*>(member);
        members.push_back({member->m_name, data->m_type->getName(), data->m_offset});
    }
    return members;
}

// Keys then the curve's tail, for float keys (4 bytes) or Vector4 keys (16 bytes).
std::vector<Member> curveMembers(const std::string& prefix, bool envelope, bool colour)
{
    // Builds the expected layout by running an offset over the members. A plain float curve has
    // keys at 0, 4, 8 and 12, then m_repeatCount at 16, m_curveMethod at 20, m_time1 at 24 and
    // m_time2 at 28. With Vector4 keys the same tail starts at 64.
    const std::string keyType = colour ? "Vector4" : "float";
    const int32_t keySize = colour ? 16 : 4;
    std::vector<Member> members;
    int32_t offset = 0;
    // An envelope lists all of curve A before curve B. The offset advances in the inner loop's
    // step and is not reset between curves, so with float keys A0 to A3 take 0 to 12 and B0 starts
    // at 16.
    for (const char* curve : envelope ? std::vector<const char*>{"A", "B"} : std::vector<const char*>{""})
        for (int k = 0; k < 4; ++k, offset += keySize)
            members.push_back({prefix + curve + std::to_string(k), keyType, offset});
    members.push_back({"m_repeatCount", "float", offset});
    offset += 4;
    // The selector sits between the repeat count and the method, so an envelope's last three
    // members lie 4 bytes further on than its keys alone would put them.
    if (envelope) {
        members.push_back({"m_interpolatorSelect", "PUInt32", offset});
        offset += 4;
    }
    // The offset is no longer advanced from here; the two times are placed relative to the method.
    members.push_back({"m_curveMethod", "PInt32", offset});
    members.push_back({"m_time1", "float", offset + 4});
    members.push_back({"m_time2", "float", offset + 8});
    return members;
}

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
class ProcessStateReflectionTest : public Testing::ReflectionTest {};

TEST_F(ProcessStateReflectionTest, StateClassesRegisterTheirMembersUnpacked)
{
    // Both calls come before any state class is registered: the state classes derive from PBase,
    // and many of their members have the types Vector3 or Vector4.
    registerVectormathClasses();
    PInternal::registerBaseClass();
    // Offsets are written out as literals, so a change of layout can't slip through by altering
    // both sides. A Vector3 takes 16 bytes here, not 12. The five position emitters also leave 80
    // bytes between their last vector and their first float: the box emitter's vectors end at 48
    // and m_emitterDirectionVariance is at 128. No reflected member lies in that gap, yet the
    // offsets after it depend on its size.
    const struct {
        // A reference, because registration changes the descriptor itself. It stays usable through
        // the const loop variable below, since const on the struct does not reach the object a
        // reference names.
        PClassDescriptor& descriptor;
        std::vector<Member> members;
    } cases[] = {
        {getClassDescriptorFor<PEmitBoxPositionVelocityLifetimeState>(),
         {{"m_emitterPoint", "Vector3", 0},
          {"m_emitterDirection", "Vector3", 16},
          {"m_emitterBox", "Vector3", 32},
          {"m_emitterDirectionVariance", "float", 128},
          {"m_velocity", "float", 132},
          {"m_velocityVariance", "float", 136},
          {"m_lifetime", "float", 140},
          {"m_lifetimeVariance", "float", 144}}},
        {getClassDescriptorFor<PEmitConePositionVelocityLifetimeState>(),
         {{"m_emitterPoint", "Vector3", 0},
          {"m_emitterDirection", "Vector3", 16},
          {"m_emitterDirectionVariance", "Vector3", 32},
          {"m_velocity", "float", 128},
          {"m_velocityVariance", "float", 132},
          {"m_lifetime", "float", 136},
          {"m_lifetimeVariance", "float", 140}}},
        {getClassDescriptorFor<PEmitHemispherePositionVelocityLifetimeState>(),
         {{"m_emitterPoint", "Vector3", 0},
          {"m_emitterDirection", "Vector3", 16},
          {"m_emitterPole", "Vector3", 32},
          {"m_emitterRadius", "float", 128},
          {"m_emitterDirectionVariance", "float", 132},
          {"m_velocity", "float", 136},
          {"m_velocityVariance", "float", 140},
          {"m_lifetime", "float", 144},
          {"m_lifetimeVariance", "float", 148}}},
        {getClassDescriptorFor<PEmitLinePositionVelocityLifetimeState>(),
         {{"m_emitterPoint", "Vector3", 0},
          {"m_emitterDirection", "Vector3", 16},
          {"m_emitterLineStart", "Vector3", 32},
          {"m_emitterLineEnd", "Vector3", 48},
          {"m_emitterDirectionVariance", "float", 144},
          {"m_velocity", "float", 148},
          {"m_velocityVariance", "float", 152},
          {"m_lifetime", "float", 156},
          {"m_lifetimeVariance", "float", 160}}},
        {getClassDescriptorFor<PEmitSpherePositionVelocityLifetimeState>(),
         {{"m_emitterPoint", "Vector3", 0},
          {"m_emitterDirection", "Vector3", 16},
          {"m_emitterDirectionVariance", "float", 112},
          {"m_emitterRadius", "float", 116},
          {"m_velocity", "float", 120},
          {"m_velocityVariance", "float", 124},
          {"m_lifetime", "float", 128},
          {"m_lifetimeVariance", "float", 132}}},
        {getClassDescriptorFor<PEmitColorState>(), {{"m_color", "Vector4", 0}, {"m_colorVariance", "Vector4", 16}}},
        {getClassDescriptorFor<PEmitOrientation2DState>(),
         {{"m_orientation", "float", 0},
          {"m_orientationVariance", "float", 4},
          {"m_angularVelocity", "float", 8},
          {"m_angularVelocityVariance", "float", 12}}},
        {getClassDescriptorFor<PEmitSizeState>(), {{"m_size", "float", 0}, {"m_sizeVariance", "float", 4}}},
        {getClassDescriptorFor<PEmitTexCoordTileState>(), {{"m_tilesU", "PUInt32", 0}, {"m_tilesV", "PUInt32", 4}}},
        {getClassDescriptorFor<PGenerateCameraAlignedQuadsState>(), {{"m_size", "float", 0}}},
        {getClassDescriptorFor<PGenerateConstantNormalsState>(), {{"m_normal", "Vector3", 0}}},
        {getClassDescriptorFor<PGenerateConstantTangentsState>(), {{"m_tangent", "Vector3", 0}}},
        {getClassDescriptorFor<PGenerateTiledTexCoordsOverLifetimeState>(),
         {{"m_tilesU", "PUInt32", 0}, {"m_tilesV", "PUInt32", 4}, {"m_repeatCount", "float", 8}}},
        {getClassDescriptorFor<PGenerateVelocityAlignedQuadsState>(),
         {{"m_size", "float", 0},
          {"m_aspect", "float", 4},
          {"m_offset", "float", 8},
          {"m_speedStretchFactor", "float", 12}}},
        {getClassDescriptorFor<PUpdateBallisticPositionVelocityState>(),
         {{"m_gravity", "Vector3", 0}, {"m_drag", "float", 16}}},
        {getClassDescriptorFor<PUpdatePlaneCollisionState>(),
         {{"m_plane", "Vector4", 0}, {"m_coefficientOfRestitution", "float", 16}}},
        {getClassDescriptorFor<PUpdateAngularVelocity2DFromSplineState>(),
         curveMembers("m_angularVelocity", false, false)},
        {getClassDescriptorFor<PUpdateOrientation2DFromSplineState>(), curveMembers("m_orientation", false, false)},
        {getClassDescriptorFor<PUpdateSizeFromSplineState>(), curveMembers("m_size", false, false)},
        {getClassDescriptorFor<PUpdateColorFromSplineState>(), curveMembers("m_color", false, true)},
        {getClassDescriptorFor<PUpdateAngularVelocity2DFromSplineEnvelopeState>(),
         curveMembers("m_angularVelocity", true, false)},
        {getClassDescriptorFor<PUpdateOrientation2DFromSplineEnvelopeState>(),
         curveMembers("m_orientation", true, false)},
        {getClassDescriptorFor<PUpdateSizeFromSplineEnvelopeState>(), curveMembers("m_size", true, false)},
        {getClassDescriptorFor<PUpdateColorFromSplineEnvelopeState>(), curveMembers("m_color", true, true)},
    };
    // The table mixes literal lists with ones built by curveMembers(), and both kinds go through
    // the same checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor.getName());
        // Flags and members are read after this call, so they are checked as registration leaves
        // them.
        c.descriptor.registerClass();
        // Tests the one bit, so a class may carry other flags as well.
        EXPECT_NE(c.descriptor.getFlags() & PClassDescriptor::SerializeUnpacked, 0u);
        // Compares names, types, offsets and order together; an extra member fails just as a lost
        // one does.
        EXPECT_EQ(membersOf(c.descriptor), c.members);
    }
    // The envelope tables end where the Part's do.
    EXPECT_EQ(curveMembers("m_size", true, false).back().offset, 48);
    // Checks the helper against fixed numbers, since an error in it would otherwise show up only
    // as a mismatch with the classes. Eight Vector4 keys fill 128 bytes, then come the repeat
    // count at 128, the selector at 132, the method at 136 and the times at 140 and 144.
    EXPECT_EQ(curveMembers("m_color", true, true).back().offset, 144);
}

} // namespace ParticleProcessTests
