/*
 * Checks that binding a member by its pointer records the right type, offset, flags and array
 * kind. Two reflected classes bind their fields in reflectRegister, and the test registers both
 * before it looks anything up. One table then holds the expected record for each member of the
 * first class. The second class binds the same inherited field, to show that a record belongs to
 * the class it was bound for and not to the field.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PAnnotationSemantic.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using Plinth::Testing::ReflectionTest;

namespace {

// Has no descriptor of its own; its field is reflected only through the classes that derive from
// it.
struct SharedFields : PBase {
    float m_height = 0.0f;
};

// Each kind of member the binding tells apart by the member's C++ type.
struct BoundMembers : SharedFields {
    PLINTH_REFLECTED_CLASS(BoundMembers);
    static void reflectRegister();

    bool m_enabled = false;
    uint32_t m_count = 0;
    PString m_name;
    BoundMembers* m_next = nullptr;
    // Neither the const nor the pointer changes the recorded type, which is the descriptor of the
    // pointee; the pointer shows up only as a flag.
    const PAnnotationSemantic* m_semantic = nullptr;
    float m_pair[2] = {};
    BoundMembers* m_ring[3] = {};
    PArray<uint8_t> m_bytes;
    PSharray<PString> m_names;
    PArray<uint8_t, 4> m_alignedBytes;
    // Stored as an integer but bound below with an explicit float type, to show that the given
    // type wins over the deduced one.
    uint32_t m_stored = 0;
};

// Binds the inherited field again, as a class of its own.
struct OtherOwner : SharedFields {
    PLINTH_REFLECTED_CLASS(OtherOwner);
    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(g_boundClass, PCompiledClassDescriptor<BoundMembers>("BoundMembers"));
PLINTH_CLASS_DESCRIPTOR(g_otherClass, PCompiledClassDescriptor<OtherOwner>("OtherOwner"));

constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;
constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

void BoundMembers::reflectRegister()
{
    // Container descriptors are requested with their names here, ahead of the bindings that use
    // these types; the test later fetches the same ones without a name.
    getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>");
    getClassDescriptorFor<PSharray<PString>>("PSharray<PString>");
    getClassDescriptorFor<PArray<uint8_t, 4>>("PArray<PUInt8,4>");
    // In C++, &BoundMembers::m_height has the type float SharedFields::*, because the field is
    // declared in the base. The owner therefore cannot be deduced from the pointer and is passed
    // as the third argument.
    bindMember<"m_height", &BoundMembers::m_height, BoundMembers>(g_boundClass, kHidden);
    bindMember<"m_enabled", &BoundMembers::m_enabled>(g_boundClass);
    bindMember<"m_count", &BoundMembers::m_count>(g_boundClass, kReadOnly);
    bindMember<"m_name", &BoundMembers::m_name>(g_boundClass);
    bindMember<"m_next", &BoundMembers::m_next>(g_boundClass, kHidden);
    bindMember<"m_semantic", &BoundMembers::m_semantic>(g_boundClass);
    bindMember<"m_pair", &BoundMembers::m_pair>(g_boundClass, kHidden);
    bindMember<"m_ring", &BoundMembers::m_ring>(g_boundClass);
    bindMember<"m_bytes", &BoundMembers::m_bytes>(g_boundClass, kReadOnly);
    bindMember<"m_names", &BoundMembers::m_names>(g_boundClass);
    bindMember<"m_alignedBytes", &BoundMembers::m_alignedBytes>(g_boundClass);
    // The 0 stands for no flags and is needed only to reach the type argument after it.
    bindMember<"m_stored", &BoundMembers::m_stored>(g_boundClass, 0, getTypeFor<float>());
}

void OtherOwner::reflectRegister()
{
    bindMember<"m_height", &OtherOwner::m_height, OtherOwner>(g_otherClass);
}

class PMemberBindingTest : public ReflectionTest {};

} // namespace

TEST_F(PMemberBindingTest, MemberTypeFlagsAndArrayKindComeFromTheMemberPointer)
{
    // Must come before any lookup, since the members are bound inside the reflectRegister
    // functions.
    registerAndInitialise({&getClassDescriptorFor<BoundMembers>(), &getClassDescriptorFor<OtherOwner>()});
    constexpr uint32_t kPointer = PClassDataMember::IsPointer;
    using M = BoundMembers;
    // For built-in arrays the type is the element's and fixedCount the length: m_ring is a pointer
    // to BoundMembers, three times. For PArray and PSharray the type is the container's own
    // descriptor, and fixedCount stays 1 as for a single value.
    const struct {
        const char* name;
        const PType* type;
        int32_t offset;
        uint32_t flags;
        uint32_t arrayKind;
        uint32_t fixedCount;
    } cases[] = {
        {"m_height", getTypeFor<float>(), memberOffsetOf<M, float>(&M::m_height), kHidden, 0, 1},
        {"m_enabled", getTypeFor<bool>(), memberOffsetOf(&M::m_enabled), 0, 0, 1},
        {"m_count", getTypeFor<unsigned int>(), memberOffsetOf(&M::m_count), kReadOnly, 0, 1},
        {"m_name", &getClassDescriptorFor<PString>(), memberOffsetOf(&M::m_name), 0, 0, 1},
        {"m_next", &g_boundClass, memberOffsetOf(&M::m_next), kHidden | kPointer, 0, 1},
        {"m_semantic", &getNamedSemanticDescriptorFor<PAnnotationSemantic>(), memberOffsetOf(&M::m_semantic),
         kPointer, 0, 1},
        {"m_pair", getTypeFor<float>(), memberOffsetOf(&M::m_pair), kHidden, PClassDataMember::FixedSizeArray, 2},
        {"m_ring", &g_boundClass, memberOffsetOf(&M::m_ring), kPointer, PClassDataMember::FixedSizeArray, 3},
        {"m_bytes", &getClassDescriptorFor<PArray<uint8_t>>(), memberOffsetOf(&M::m_bytes), kReadOnly,
         PClassDataMember::PlinthArray, 1},
        {"m_names", &getClassDescriptorFor<PSharray<PString>>(), memberOffsetOf(&M::m_names), 0,
         PClassDataMember::PlinthSharray, 1},
        {"m_alignedBytes", &getClassDescriptorFor<PArray<uint8_t, 4>>(), memberOffsetOf(&M::m_alignedBytes), 0,
         PClassDataMember::PlinthArray, 1},
        {"m_stored", getTypeFor<float>(), memberOffsetOf(&M::m_stored), 0, 0, 1},
    };
    // Joining the names checks order and completeness at once: the list keeps binding order, and
    // an extra or missing member changes the text. Each name adds a space, hence the one at the
    // end of the expected string.
    std::string order;
    for (const PClassDataMember* member :
         PSimpleDoubleListRange<PClassMember, PClassDataMember>(g_boundClass.getDataMembers()))
        order += std::string(member->m_name) + " ";
    EXPECT_EQ(order, "m_height m_enabled m_count m_name m_next m_semantic m_pair m_ring m_bytes m_names m_alignedBytes m_stored ");
    for (const auto& expected : cases) {
        // Names the table row in any failure below, as the checks themselves are the same for
        // every member.
        SCOPED_TRACE(expected.name);
        const PClassDataMember* member = g_boundClass.findDataMember(expected.name);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->m_type, expected.type);
        EXPECT_EQ(member->m_offset, expected.offset);
        EXPECT_EQ(member->m_flags, expected.flags);
        EXPECT_EQ(member->getArrayKind(), expected.arrayKind);
        EXPECT_EQ(member->getFixedCount(), expected.fixedCount);
    }
    // Without an alignment argument the container uses that of its element type, 1 for uint8_t.
    EXPECT_EQ(g_boundClass.findDataMember("m_bytes")->asArray()->m_elementAlignment, alignof(uint8_t));
    EXPECT_EQ(g_boundClass.findDataMember("m_names")->asArray()->m_elementAlignment, alignof(PString));
    // Storage declared wider than its elements keeps the declared alignment.
    EXPECT_EQ(g_boundClass.findDataMember("m_alignedBytes")->asArray()->m_elementAlignment, 4u);

    // The same inherited field bound for another class is a record of that class.
    const PClassDataMember* shared = g_otherClass.findDataMember("m_height");
    ASSERT_NE(shared, nullptr);
    // The two records must be separate objects: the first class marks the field hidden, and that
    // flag must not leak into this one, whose flags are 0.
    EXPECT_NE(shared, g_boundClass.findDataMember("m_height"));
    EXPECT_EQ(shared->m_classDescriptor, &g_otherClass);
    EXPECT_EQ(shared->m_flags, 0u);
}
