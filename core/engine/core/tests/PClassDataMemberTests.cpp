/*
 * Builds class descriptors by hand and checks how data members attach to them, how array members
 * read and change an object, and how the layout pass maps a class byte by byte. A member given an
 * owner tries to link itself while it is constructed and leaves the class when it is destroyed, so
 * a descriptor is declared before its members. The layout tests call buildDefaultImage, then
 * layoutDataMembers, and read the validation and write-mask buffers or the flags that result.
 * Container classes are different: their descriptors are shared and keep the name an earlier
 * caller gave them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "engine/core/vocabulary/PAnnotationSemantic.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::globalNamespace;
using Plinth::Testing::ReflectionTest;

namespace {

// A descriptor made by the test, with offsets computed as the initialisation pass would.
template <class T>
struct LocalClass : PClassDescriptorConcrete<T> {
    // The parent is PBase unless a test needs a chain. The offsets are computed last, once the
    // base has the name, size and parent.
    LocalClass(const char* name, const PClassDescriptor* parent = &getClassDescriptorFor<PBase>())
        : PClassDescriptorConcrete<T>(globalNamespace(), name, sizeof(T), alignof(T), parent, 0)
    {
        this->computeOffsets();
    }
};

struct MemberSlab : PBase {
    uint32_t m_words[4];
};

struct MemberArrays : PBase {
    uint32_t m_fixed[4] = {1, 2, 3, 4};
    uint8_t* m_dynamic = nullptr;
    PArray<uint32_t> m_array;
    PSharray<uint32_t> m_sharray;
    uint32_t m_count = 0;
};

// Just large enough for one 64-bit pointer, and only at offset 0.
struct MemberTight : PBase {
    uint8_t m_bytes[8];
};

struct MemberOverlap : PBase {
    uint32_t m_words[3];
};

struct MemberPacked : PBase {
    uint32_t m_a;
    uint32_t m_b;
};

// Has the same fields as MemberPacked, but the virtual destructor adds a table pointer that no
// data member describes.
struct MemberVirtual : PBase {
    virtual ~MemberVirtual() = default;
    uint32_t m_a;
    uint32_t m_b;
};

// Mixes the three cases of the write mask: a plain value, a pointer, and a container with a count
// and a pointer of its own.
struct MemberMixed : PBase {
    uint32_t m_value;
    void* m_pointer;
    PArray<uint8_t> m_bytes;
};

class PClassDataMemberTest : public ReflectionTest {};

} // namespace

TEST_F(PClassDataMemberTest, AddDataMemberChecksPlaceNameAndDuplicates)
{
    LocalClass<MemberSlab> parent("MemberSlabParent");
    LocalClass<MemberSlab> slab("MemberSlab", &parent);
    PClassDataMember inherited(&parent, getTypeFor<unsigned int>(), "m_inherited", 0, 0);
    PClassDataMember first(&slab, getTypeFor<unsigned int>(), "m_first", 0, 0);
    ASSERT_TRUE(first.isLinked());

    struct Case {
        int32_t offset;
        const PType* type;
        const char* name;
        PResult expected;
    };
    // The end of the member is what counts: 12 + 4 = 16 just fits, 13 + 4 = 17 and 15 + 8 = 23 do
    // not. The rows from the null name on use a valid place, so the name alone decides.
    const Case cases[] = {
        {12, getTypeFor<unsigned int>(), "m_atTheEnd", PE_OK},
        {13, getTypeFor<unsigned int>(), "m_oneBytePast", PE_INVALID_ARGUMENT},
        {15, getTypeFor<double>(), "m_wide", PE_INVALID_ARGUMENT},
        {-1, getTypeFor<unsigned char>(), "m_beforeTheStart", PE_INVALID_ARGUMENT},
        {4, getTypeFor<unsigned int>(), nullptr, PE_NOT_INITIALISED},
        {4, getTypeFor<unsigned int>(), "m_first", PE_DUPLICATE_NAME},
        {4, getTypeFor<unsigned int>(), "m_inherited", PE_DUPLICATE_NAME},
    };
    for (const Case& c : cases) {
        // Made without an owner, so it is not linked yet and addDataMember below is the call under
        // test. It is destroyed at the end of each pass, which takes an accepted probe out of the
        // class again.
        PClassDataMember probe(nullptr, c.type, c.name, c.offset, 0);
        EXPECT_EQ(slab.addDataMember(&probe, nullptr), c.expected) << (c.name ? c.name : "(null)") << " at " << c.offset;
        EXPECT_EQ(probe.isLinked(), c.expected == PE_OK);
    }

    // A refused member is built all the same and stays out of the list.
    PClassDataMember refused(&slab, getTypeFor<unsigned int>(), "m_first", 4, 0);
    EXPECT_FALSE(refused.isLinked());
    EXPECT_EQ(slab.findDataMember("m_first"), &first);

    // A fixed-size array is checked over all its elements.
    PClassDataMemberArrayFixedSize tooLong(&slab, getTypeFor<unsigned int>(), "m_tooLong", 4, 0, 4);
    // From offset 4, four elements of 4 bytes end at 20, past the 16 bytes of the class; three end
    // exactly at 16.
    EXPECT_FALSE(tooLong.isLinked());
    PClassDataMemberArrayFixedSize fits(&slab, getTypeFor<unsigned int>(), "m_fits", 4, 0, 3);
    EXPECT_TRUE(fits.isLinked());
}

TEST_F(PClassDataMemberTest, MembersOwnCopiedNamesAndLeaveTheirClassWhenDestroyed)
{
    LocalClass<MemberSlab> slab("MemberNames");
    char name[] = "m_copied";
    {
        PClassDataMember copied(&slab, getTypeFor<unsigned int>(), name, 0, PClassMember::OwnsName);
        EXPECT_NE(copied.m_name, name);
        EXPECT_STREQ(copied.m_name, "m_copied");
        name[0] = 'x';
        EXPECT_EQ(slab.findDataMember("m_copied"), &copied);
    }
    // The member went out of scope, and its destructor took it off the list; nothing has to be
    // removed by hand.
    EXPECT_EQ(slab.findDataMember("m_copied"), nullptr);
    EXPECT_TRUE(slab.getDataMembers().isEmpty());

    PClassDataMemberEnum enumeration(&slab, getTypeFor<unsigned int>(), "m_enum", 4, PClassDataMember::ReadOnlyForScripts,
                                     nullptr);
    EXPECT_EQ(enumeration.m_flags, PClassDataMember::ReadOnlyForScripts | PClassDataMember::IsEnumeration);
}

TEST_F(PClassDataMemberTest, DynamicMembersKeepTheirNameInAString)
{
    LocalClass<MemberSlab> slab("MemberDynamicNames");
    std::string name = "m_runtime";
    PClassDataMemberDynamic member(&slab, getTypeFor<unsigned int>(), name.c_str(), 0, PClassMember::OwnsName);
    EXPECT_TRUE(member.isLinked());
    EXPECT_NE(member.m_name, name.c_str());
    // m_name points into the string that the member holds, so it stays valid just as long as that
    // text is unchanged.
    EXPECT_EQ(member.m_name, member.m_nameAsString.getText());
    EXPECT_STREQ(member.m_name, "m_runtime");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(member.m_name) & 1, 0u);
    EXPECT_TRUE(member.m_flags & PClassMember::OwnsName);

    // This special name is kept as the same pointer and no string is made, so it can be recognised
    // by its address.
    PClassDataMemberDynamic defaultInstance(&slab, getTypeFor<unsigned int>(),
                                            PClassDataMemberDynamic::kDefaultInstanceName, 4, 0);
    EXPECT_EQ(defaultInstance.m_name, PClassDataMemberDynamic::kDefaultInstanceName);
    EXPECT_EQ(defaultInstance.m_nameAsString.getText(), nullptr);
}

TEST_F(PClassDataMemberTest, ArrayKindsAnswerTheirOperations)
{
    LocalClass<MemberArrays> owner("MemberArrays");
    PClassDataMemberArrayFixedSize fixed(&owner, getTypeFor<unsigned int>(), "m_fixed",
                                         memberOffsetOf(&MemberArrays::m_fixed), 0, 4);
    // The null arguments leave out the optional functions, so the checks below show what the
    // member does on its own.
    PClassDataMemberArrayDynamic<MemberArrays> dynamic(&owner, getTypeFor<unsigned char>(), "m_dynamic",
                                                       memberOffsetOf(&MemberArrays::m_dynamic), 1, 0, nullptr,
                                                       nullptr);
    PClassDataMemberPlinthArray<uint32_t> array(&owner, &getClassDescriptorFor<PArray<uint32_t>>("PArray<PUInt32>"),
                                                "m_array", memberOffsetOf(&MemberArrays::m_array), 4);
    PClassDataMemberPlinthSharray<uint32_t> sharray(&owner,
                                                    &getClassDescriptorFor<PSharray<uint32_t>>("PSharray<PUInt32>"),
                                                    "m_sharray", memberOffsetOf(&MemberArrays::m_sharray), 4);

    struct Case {
        const PClassDataMemberArray* member;
        uint32_t kind;
        PResult setCount;
        PResult setElements;
        PResult setNegative;
    };
    // A fixed array refuses all three changes. A dynamic one without functions of its own cannot
    // resize and reports a missing setter, and the containers accept the first two calls but
    // reject a negative count.
    const Case cases[] = {
        {&fixed, 1, PE_UNSUPPORTED, PE_UNSUPPORTED, PE_UNSUPPORTED},
        {&dynamic, 2, PE_UNSUPPORTED, PE_NOT_INITIALISED, PE_NOT_INITIALISED},
        {&array, 3, PE_OK, PE_OK, PE_INVALID_ARGUMENT},
        {&sharray, 4, PE_OK, PE_OK, PE_INVALID_ARGUMENT},
    };
    uint32_t outside[2] = {8, 9};
    for (const Case& c : cases) {
        MemberArrays object;
        void* base = &object;
        EXPECT_TRUE(c.member->isLinked()) << c.member->m_name;
        EXPECT_EQ(c.member->asArray(), c.member);
        EXPECT_EQ(c.member->m_arrayKind, c.kind);
        EXPECT_EQ(c.member->setElementCount(base, 2), c.setCount) << c.member->m_name;
        EXPECT_EQ(c.member->setElements(base, outside, 2), c.setElements) << c.member->m_name;
        EXPECT_EQ(c.member->setElements(base, outside, -1), c.setNegative) << c.member->m_name;
        EXPECT_FALSE(c.member->isPointerArray());
    }

    MemberArrays object;
    EXPECT_EQ(fixed.getElementCount(&object), 4u);
    EXPECT_EQ(fixed.getElements(&object), object.m_fixed);
    EXPECT_EQ(fixed.getElementType(), getTypeFor<unsigned int>());
    EXPECT_EQ(dynamic.getElementCount(&object), 0u) << "no count getter";
    object.m_dynamic = reinterpret_cast<uint8_t*>(outside);
    EXPECT_EQ(dynamic.getElements(&object), outside) << "no elements getter: the member holds the address";
    EXPECT_EQ(array.getElementType(), getTypeFor<unsigned int>());
    EXPECT_EQ(array.m_type, &getClassDescriptorFor<PArray<uint32_t>>());
    EXPECT_EQ(sharray.getElementType(), getTypeFor<unsigned int>());
}

TEST_F(PClassDataMemberTest, ContainerMembersBorrowAndResizeByTheContainerRules)
{
    LocalClass<MemberArrays> owner("MemberContainers");
    PClassDataMemberPlinthArray<uint32_t> array(&owner, &getClassDescriptorFor<PArray<uint32_t>>("PArray<PUInt32>"),
                                                "m_array", memberOffsetOf(&MemberArrays::m_array), 4);
    PClassDataMemberPlinthSharray<uint32_t> sharray(&owner,
                                                    &getClassDescriptorFor<PSharray<uint32_t>>("PSharray<PUInt32>"),
                                                    "m_sharray", memberOffsetOf(&MemberArrays::m_sharray), 4);
    MemberArrays object;
    uint32_t outside[3] = {1, 2, 3};

    // Borrows the caller's buffer without a copy. The top bit of the count word marks this, so 3
    // elements read 0x80000003, while getElementCount leaves the bit out and gives 3. The buffer
    // must outlive the borrow.
    ASSERT_EQ(array.setElements(&object, outside, 3), PE_OK);
    EXPECT_EQ(object.m_array.m_count, 0x80000003u);
    EXPECT_EQ(array.getElements(&object), outside);
    EXPECT_EQ(array.getElementCount(&object), 3u);
    // The count word differs from 3, so a resize to 3 allocates storage of its own.
    ASSERT_EQ(array.setElementCount(&object, 3), PE_OK);
    EXPECT_EQ(object.m_array.m_count, 3u);
    EXPECT_NE(array.getElements(&object), outside);
    // The third value is still 3, so the resize carried the borrowed elements over into the new
    // storage.
    EXPECT_EQ(object.m_array[2], 3u);
    uint32_t* owned = object.m_array.getElements();
    ASSERT_EQ(array.setElementCount(&object, 3), PE_OK);
    EXPECT_EQ(object.m_array.getElements(), owned) << "same count word: nothing happens";

    // A single element is copied into the object, so the count is a plain 1 without the mark;
    // outside + 1 makes it the value 2.
    ASSERT_EQ(sharray.setElements(&object, outside + 1, 1), PE_OK);
    EXPECT_EQ(object.m_sharray.m_count, 1u);
    EXPECT_EQ(sharray.getElements(&object), object.m_sharray.m_u) << "one element lives in the second word";
    EXPECT_EQ(*static_cast<uint32_t*>(sharray.getElements(&object)), 2u);
    ASSERT_EQ(sharray.setElements(&object, outside, 3), PE_OK);
    EXPECT_EQ(object.m_sharray.m_count, 0x80000003u);
    EXPECT_EQ(sharray.getElements(&object), outside);
    ASSERT_EQ(sharray.setElementCount(&object, 0), PE_OK);
    EXPECT_EQ(sharray.getElements(&object), nullptr);
}

TEST_F(PClassDataMemberTest, DynamicArraysAreSizedAsPointersUnlessStoredInTheObject)
{
    LocalClass<MemberTight> tight("MemberTight");
    using Dynamic = PClassDataMemberArrayDynamic<MemberTight>;
    // While its owner adds it, a dynamic array counts as a pointer: from offset 4 it would end past 8.
    Dynamic late(&tight, getTypeFor<unsigned char>(), "m_late", 4, 1, 0, nullptr, nullptr);
    EXPECT_FALSE(late.isLinked());
    Dynamic early(&tight, getTypeFor<unsigned char>(), "m_early", 0, 1, 0, nullptr, nullptr);
    EXPECT_TRUE(early.isLinked());
    EXPECT_EQ(early.m_flags, 0u) << "the pointer flag is set only while the owner adds it";
    EXPECT_FALSE(early.isPointerArray());
    EXPECT_EQ(early.getSize(nullptr), sizeof(void*));

    LocalClass<MemberArrays> arrays("MemberStoredInObject");
    // Has no owner, so no place is checked; given by the caller, the pointer flag stays and makes
    // this an array of pointers.
    Dynamic pointers(nullptr, getTypeFor<unsigned char>(), "m_pointers", 0, 1, PClassDataMember::IsPointer, nullptr, nullptr);
    EXPECT_TRUE(pointers.isPointerArray());
    // StoredInObject makes the field hold the elements themselves, so its size is one 4-byte
    // element and not a pointer.
    PClassDataMemberArrayDynamic<MemberArrays> inObject(&arrays, getTypeFor<unsigned int>(), "m_inObject",
                                                        memberOffsetOf(&MemberArrays::m_count), 4,
                                                        PClassDataMember::StoredInObject, nullptr, nullptr);
    EXPECT_EQ(inObject.getSize(nullptr), 4u);
    EXPECT_EQ(inObject.getSize(&PClassLayoutInterface::getDefault()), 4u);
    EXPECT_EQ(early.getSize(&PClassLayoutInterface::getDefault()), sizeof(void*));
}

TEST_F(PClassDataMemberTest, DynamicTypeInterfaceDecidesTheTypePerObject)
{
    LocalClass<MemberPacked> packed("MemberDynamicType");
    PClassDataMember value(&packed, getTypeFor<unsigned int>(), "m_a", memberOffsetOf(&MemberPacked::m_a), 0);
    // Attaches itself to the member in its constructor. From then on the member asks it for the
    // type, and the answer depends on the object: int while m_b is 0, float otherwise.
    struct ByFlag : PIClassDataMemberDynamicType {
        using PIClassDataMemberDynamicType::PIClassDataMemberDynamicType;
        const PType* getType(const void* base) const override
        {
            return static_cast<const MemberPacked*>(base)->m_b ? getTypeFor<float>() : getTypeFor<int>();
        }
    };
    MemberPacked object{};
    {
        ByFlag byFlag(value);
        EXPECT_EQ(value.m_dynamicType, &byFlag);
        EXPECT_TRUE(value.m_flags & PClassDataMember::HasDynamicType);
        EXPECT_EQ(value.getTypeForObject(&object), getTypeFor<int>());
        object.m_b = 1;
        EXPECT_EQ(value.getTypeForObject(&object), getTypeFor<float>());
    }
    // The destructor takes back the pointer but not the flag. HasDynamicType alone therefore does
    // not prove that an interface is attached, and without one the declared type is the answer.
    EXPECT_EQ(value.m_dynamicType, nullptr);
    EXPECT_TRUE(value.m_flags & PClassDataMember::HasDynamicType);
    EXPECT_EQ(value.getTypeForObject(&object), getTypeFor<unsigned int>());
}

TEST_F(PClassDataMemberTest, LayoutPassStopsAtTheFirstOverlappingMember)
{
    LocalClass<MemberOverlap> overlap("MemberOverlap");
    PClassDataMember first(&overlap, getTypeFor<unsigned int>(), "m_first", 0, 0);
    // Covers bytes 2 to 5 and so runs into m_first, bytes 0 to 3. The class still links it:
    // overlaps are found by the layout pass, not when a member is added.
    PClassDataMember second(&overlap, getTypeFor<unsigned int>(), "m_second", 2, 0);
    // Overlaps nothing, but comes after the overlapping member, so the pass never gets to it.
    PClassDataMember third(&overlap, getTypeFor<unsigned int>(), "m_third", 8, 0);

    overlap.buildDefaultImage(nullptr);
    CapturingSink sink;
    EXPECT_FALSE(overlap.layoutDataMembers(nullptr));
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Data Member m_second on class MemberOverlap overlaps existing data members\n");

    const unsigned char* validation = overlap.getValidationBuffer();
    const unsigned char* writeMask = overlap.getWriteMaskBuffer();
    // A byte claimed by a member is 0x00 in the validation buffer, and 0xFF in the write mask if
    // it may be written. m_second leaves no mark, not even on its free bytes 4 and 5.
    for (uint32_t i = 0; i < sizeof(MemberOverlap); ++i) {
        EXPECT_EQ(validation[i], i < 4 ? 0x00 : 0xFF) << "byte " << i;
        EXPECT_EQ(writeMask[i], i < 4 ? 0xFF : 0x00) << "byte " << i;
    }
}

TEST_F(PClassDataMemberTest, ClassesCoveredByMembersAreMarkedAndVirtualTablesNeverAre)
{
    LocalClass<MemberPacked> packed("MemberPacked");
    PClassDataMember a(&packed, getTypeFor<unsigned int>(), "m_a", memberOffsetOf(&MemberPacked::m_a), 0);
    PClassDataMember b(&packed, getTypeFor<unsigned int>(), "m_b", memberOffsetOf(&MemberPacked::m_b), 0);
    packed.buildDefaultImage(nullptr);
    ASSERT_TRUE(packed.layoutDataMembers(nullptr));
    EXPECT_TRUE(packed.hasFlags(PClassDescriptor::AllBytesInMembers));

    LocalClass<MemberVirtual> withTable("MemberVirtual");
    PClassDataMember va(&withTable, getTypeFor<unsigned int>(), "m_a", memberOffsetOf(&MemberVirtual::m_a), 0);
    PClassDataMember vb(&withTable, getTypeFor<unsigned int>(), "m_b", memberOffsetOf(&MemberVirtual::m_b), 0);
    withTable.buildDefaultImage(nullptr);
    ASSERT_TRUE(withTable.layoutDataMembers(nullptr));
    // The layout itself succeeds; only the flag is withheld, because the bytes of the table
    // pointer belong to no member.
    EXPECT_FALSE(withTable.hasFlags(PClassDescriptor::AllBytesInMembers));
}

TEST_F(PClassDataMemberTest, ImagesMarkMembersPointersAndTheBorrowedBit)
{
    LocalClass<MemberMixed> mixed("MemberMixed");
    PClassDataMember value(&mixed, getTypeFor<unsigned int>(), "m_value", memberOffsetOf(&MemberMixed::m_value), 0);
    PClassDataMember pointer(&mixed, getTypeFor<unsigned int>(), "m_pointer", memberOffsetOf(&MemberMixed::m_pointer),
                             PClassDataMember::IsPointer);
    PClassDataMemberPlinthArray<uint8_t> bytes(&mixed, &getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>"),
                                               "m_bytes", memberOffsetOf(&MemberMixed::m_bytes), 1);
    mixed.buildDefaultImage(nullptr);
    ASSERT_TRUE(mixed.layoutDataMembers(nullptr));

    // Expected bytes, built from the real offsets.
    std::vector<unsigned char> validation(sizeof(MemberMixed), 0xFF);
    std::vector<unsigned char> writeMask(sizeof(MemberMixed), 0x00);
    // Enters one field in both expected buffers. A null mask means a claimed field that must not
    // be overwritten, which is how pointers are treated.
    auto mark = [&](int32_t offset, size_t size, const unsigned char* mask) {
        for (size_t i = 0; i < size; ++i) {
            validation[offset + i] = 0x00;
            writeMask[offset + i] = mask ? mask[i] : 0x00;
        }
    };
    const unsigned char all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The count mask 0x7FFFFFFF in little-endian order: the top bit, which marks borrowed storage,
    // is in the last byte and is kept out of writes.
    const unsigned char count[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    const int32_t arrayAt = memberOffsetOf(&MemberMixed::m_bytes);
    mark(memberOffsetOf(&MemberMixed::m_value), 4, all);
    mark(memberOffsetOf(&MemberMixed::m_pointer), sizeof(void*), nullptr);
    // The container's own fields are entered one by one, at the offset of the container plus their
    // offset in it.
    mark(arrayAt + memberOffsetOf(&PArrayBase<uint8_t>::m_count), 4, count);
    mark(arrayAt + memberOffsetOf(&PArrayBase<uint8_t>::m_els), sizeof(void*), nullptr);

    for (uint32_t i = 0; i < sizeof(MemberMixed); ++i) {
        EXPECT_EQ(mixed.getValidationBuffer()[i], validation[i]) << "validation byte " << i;
        EXPECT_EQ(mixed.getWriteMaskBuffer()[i], writeMask[i]) << "write-mask byte " << i;
    }
    EXPECT_FALSE(mixed.hasFlags(PClassDescriptor::HasSharrayMember));

    // The mask comes from an annotation on the m_count member of the container class, so a class
    // that holds such an array gets it without adding anything itself.
    const PClassDataMember* countMember = getClassDescriptorFor<PArray<uint8_t>>().findDataMember("m_count");
    ASSERT_NE(countMember, nullptr);
    const PAnnotation* annotation = countMember->findAnnotation(&PAnnotationSemantic::getWriteMask());
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(*static_cast<const uint32_t*>(annotation->getValue()), 0x7FFFFFFFu);
    EXPECT_EQ(annotation->m_valueType, getTypeFor<unsigned int>());
}

TEST_F(PClassDataMemberTest, ContainerClassesKeepTheFirstNameAndRegisterOnce)
{
    // Asking without a name gives a descriptor with neither name nor members. This needs an
    // instance that nothing in the process has named before, as the first name is kept; the
    // alignment of 8 makes it a type that the other tests here do not use.
    PClassDescriptor& unnamed = getClassDescriptorFor<PArray<uint16_t, 8>>();
    EXPECT_EQ(unnamed.getName(), nullptr);
    EXPECT_TRUE(unnamed.getDataMembers().isEmpty());

    // The first name completes the same descriptor: it is registered for findType and gets its
    // members.
    PClassDescriptor& named = getClassDescriptorFor<PArray<uint16_t, 8>>("PArray<PUInt16>");
    EXPECT_EQ(&named, &unnamed);
    EXPECT_STREQ(named.getName(), "PArray<PUInt16>");
    EXPECT_EQ(PType::findType("PArray<PUInt16>"), &named);
    PClassDescriptor& renamed = getClassDescriptorFor<PArray<uint16_t, 8>>("PArray<Other>");
    EXPECT_STREQ(renamed.getName(), "PArray<PUInt16>");
    EXPECT_EQ(named.getParent(), &getClassDescriptorFor<PBase>());
    EXPECT_EQ(named.getFlags() & PClassDescriptor::KindMask, 0u);

    const auto* elements = static_cast<const PClassDataMemberArray*>(named.findDataMember("m_els"));
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->m_arrayKind, PClassDataMember::DynamicArray);
    EXPECT_EQ(elements->m_elementAlignment, 8u);
    EXPECT_EQ(elements->m_type, getTypeFor<unsigned short>());

    PArray<uint16_t, 8> array;
    uint16_t outside[2] = {};
    // Unlike a member for the whole container, which rejects a negative count, this member inside
    // the container accepts the call and ignores it.
    EXPECT_EQ(elements->setElements(&array, outside, -4), PE_OK) << "a negative count changes nothing";
    EXPECT_EQ(array.m_count, 0u);
    // Set through m_els alone, the count word changes too: 2 with the borrowed bit is 0x80000002.
    EXPECT_EQ(elements->setElements(&array, outside, 2), PE_OK);
    EXPECT_EQ(array.m_count, 0x80000002u);
    EXPECT_EQ(elements->getElementCount(&array), 2u);

    const auto* word = static_cast<const PClassDataMemberArray*>(
        getClassDescriptorFor<PSharray<uint32_t>>("PSharray<PUInt32>").findDataMember("m_u"));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->m_flags, PClassDataMember::StoredInObject);
    PSharray<uint32_t> sharray;
    ASSERT_EQ(sharray.resize(1), PE_OK);
    sharray[0] = 6;
    EXPECT_EQ(word->getElements(&sharray), sharray.m_u);
    // Source and target are the same word here, so the value 6 has to come through unchanged.
    EXPECT_EQ(word->setElements(&sharray, sharray.m_u, 1), PE_OK) << "its own word: already in place";
    EXPECT_EQ(sharray[0], 6u);
}
