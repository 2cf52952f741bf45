/*
 * Tests the images that a descriptor keeps of its class: the default image that new objects are
 * copied from, the validation image, and the record of which bytes belong to members. They are
 * built on demand by the getters or through registerAndInitialise. The tests then follow how the
 * images are used: to construct objects, to reset bytes outside members and to take over stored
 * member values. Some classes use global descriptors; others get a LocalClass descriptor inside
 * the test, with bindings attached by hand. Distinct member defaults such as 5, 42 and 99 show
 * which constructor or image a value came from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using Plinth::Testing::baseClass;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::globalNamespace;
using Plinth::Testing::ReflectionTest;

namespace {

// The default 42 marks bytes that come from this class's own constructor or image, and the counter
// shows when an embedded part is destroyed.
struct ImagePart : PBase {
    ~ImagePart() { ++s_destroyed; }
    int32_t m_value = 42;
    static inline int s_destroyed = 0;
    static void reflectRegister();
};

struct ImageGizmo : PBase {
    PLINTH_REFLECTED_CLASS(ImageGizmo);

    int32_t m_count = 5;
    float m_scale = 2.5f;
    ImagePart m_part;
    static void reflectRegister();
};

// No default constructor, and no construction for reflection: the image is built from parts.
struct ImageFixture : ImageGizmo {
    explicit ImageFixture(int32_t extra) : m_extra(extra) {}
    int32_t m_extra;
    static void reflectRegister();
};

// The member default 1 must not appear in the image: no object of this class can be built, so the
// image keeps its fill bytes.
struct ImageAbstract : PBase {
    virtual ~ImageAbstract() = default;
    virtual void run() = 0;
    int32_t m_value = 1;
};

// Stores its own address, so two objects built at different places differ in their bytes. A plain
// copy of the image would point into the image and not at the new object.
struct ImageSelfReference : PBase {
    ImageSelfReference() : m_self(this) {}
    ImageSelfReference* m_self;
};
struct ImagePlacedSelfReference : PBase {
    ImagePlacedSelfReference() : m_self(this) {}
    ImagePlacedSelfReference* m_self;
    // Offers construction for reflection although the class is declared as being without a default
    // constructor. Its image can therefore be built, and the position-dependent constructor is not
    // reported.
    static ImagePlacedSelfReference* reflectConstruct(void* place) { return new (place) ImagePlacedSelfReference; }
};

PCompiledClassDescriptor<ImagePart> g_partClass("ImagePart");
PLINTH_CLASS_DESCRIPTOR(g_gizmoClass, PCompiledClassDescriptor<ImageGizmo>("ImageGizmo"));
PCompiledClassDescriptor<ImageFixture, ImageGizmo, PClassDescriptorWithoutDefaultConstructor> g_fixtureClass(
    "ImageFixture");
PCompiledClassDescriptor<ImageAbstract, PBase, PClassDescriptorAbstract> g_abstractClass("ImageAbstract");
PCompiledClassDescriptor<ImageSelfReference> g_selfReferenceClass("ImageSelfReference");
PCompiledClassDescriptor<ImagePlacedSelfReference, PBase, PClassDescriptorWithoutDefaultConstructor>
    g_placedSelfReferenceClass("ImagePlacedSelfReference");

void ImagePart::reflectRegister()
{
    bindMember<"m_value", &ImagePart::m_value>(g_partClass);
}

void ImageGizmo::reflectRegister()
{
    bindMember<"m_count", &ImageGizmo::m_count>(g_gizmoClass);
    bindMember<"m_scale", &ImageGizmo::m_scale>(g_gizmoClass);
    bindMember<"m_part", &ImageGizmo::m_part>(g_gizmoClass, 0, &g_partClass);
}

void ImageFixture::reflectRegister()
{
    bindMember<"m_extra", &ImageFixture::m_extra>(g_fixtureClass);
}

// Classes described by a descriptor the test owns: registered by hand, offsets computed.
template <class T>
struct LocalClass : PClassDescriptorConcrete<T> {
    explicit LocalClass(const char* name)
        : PClassDescriptorConcrete<T>(globalNamespace(), name, sizeof(T), alignof(T), baseClass(), 0)
    {
        // Done here by hand because these classes skip normal registration. The offsets come
        // first, so they are in place once the flag declares the class registered.
        this->computeOffsets();
        this->addFlags(PClassDescriptor::Registered);
    }
};

struct ImageHolder : PBase {
    // Sets a value other than the part's default of 42, which shows whether the constructor's
    // bytes or the member class's image ended up in the object.
    ImageHolder() { m_part.m_value = 99; }
    int32_t m_before = 7;
    ImagePart m_part;
};

struct ImageSelfHolder : PBase {
    int32_t m_before = 7;
    ImageSelfReference m_inner;
};

// The two members differ in one point: the test binds m_member and leaves m_unreflected unbound,
// so its bytes count as lying outside members.
struct ImageTaker : PBase {
    int32_t m_member = 1;
    int32_t m_unreflected = 2;
};

// Registered through the descriptor the test makes.
struct ImageLazy : PBase {
    int32_t m_value = 3;
    static void reflectRegister() {}
};

struct ImageVirtual : PMemoryBase {
    virtual ~ImageVirtual() = default;
    virtual int32_t kind() const { return 11; }
};
// Two kinds of bytes lie outside the bound members: the virtual table pointer and m_unreflected.
// Both must come back in a reset, while m_value must not change.
struct ImageVirtualRecord : ImageVirtual, PBase {
    int32_t m_value = 0;
    int32_t m_unreflected = 9;
    static void reflectRegister();
};

PCompiledClassDescriptor<ImageVirtualRecord> g_virtualRecordClass("ImageVirtualRecord");

void ImageVirtualRecord::reflectRegister()
{
    bindMember<"m_value", &ImageVirtualRecord::m_value>(g_virtualRecordClass);
}

// Reads an integer member out of an image. m_offset counts from the start of the class that
// declares the member, so that class's base offset is taken off to get the distance from the PBase
// part, and the position of that part in the image is added. With a part at 16, a member offset of
// 12 and a declaring base offset of 8, the value lies at 16 + 12 - 8 = 20. The member must exist,
// as the lookup result is used unchecked.
int32_t readInt(const unsigned char* image, const PClassDescriptor& descriptor, const char* member)
{
    int32_t value;
    memcpy(&value, image + descriptor.getOffsetToBaseInAllocatedBlock() + descriptor.findDataMember(member)->m_offset -
                       descriptor.findDataMember(member)->m_classDescriptor->getOffsetToBase(),
           sizeof value);
    return value;
}

class PClassImagesTest : public ReflectionTest {};

} // namespace

TEST_F(PClassImagesTest, DefaultImageHoldsAFreshlyConstructedObject)
{
    registerAndInitialise({&g_partClass, &g_gizmoClass});
    const auto* gizmo = reinterpret_cast<const ImageGizmo*>(g_gizmoClass.getDefaultBuffer());
    ASSERT_NE(gizmo, nullptr);
    EXPECT_TRUE(g_gizmoClass.hasFlags(PClassDescriptor::ImagesBuilt));
    EXPECT_EQ(gizmo->m_count, 5);
    EXPECT_EQ(gizmo->m_scale, 2.5f);
    EXPECT_EQ(gizmo->m_part.m_value, 42);

    alignas(ImageGizmo) unsigned char block[sizeof(ImageGizmo)];
    memset(block, 0, sizeof block);
    // constructFromDefault takes the address of the PBase part, as it lies in an allocated block,
    // and returns that same address.
    void* object = block + g_gizmoClass.getOffsetToBaseInAllocatedBlock();
    EXPECT_EQ(g_gizmoClass.constructFromDefault(object), object);
    // Compares whole objects, padding included, so the image must have been copied as a block and
    // not member by member.
    EXPECT_EQ(memcmp(block, gizmo, sizeof(ImageGizmo)), 0);
}

// The class is not registered or initialised by the test; asking for the image is enough. The 0xA5
// fill stays because nothing can be constructed over it, and the fallback object exists even so.
TEST_F(PClassImagesTest, AbstractClassesKeepAnImageOfA5Bytes)
{
    const unsigned char* image = g_abstractClass.getDefaultBuffer();
    ASSERT_NE(image, nullptr);
    for (uint32_t i = 0; i < sizeof(ImageAbstract); ++i)
        EXPECT_EQ(image[i], 0xA5) << "byte " << i;
    EXPECT_NE(g_abstractClass.getFallbackObject(), nullptr);
}

// The image is put together from parts: the parent's image, then the images of member classes.
// m_extra has no such source and keeps the fill.
TEST_F(PClassImagesTest, ClassesThatCannotConstructTakeTheirPartsImages)
{
    registerAndInitialise({&g_partClass, &g_gizmoClass, &g_fixtureClass});
    const unsigned char* image = g_fixtureClass.getDefaultBuffer();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(readInt(image, g_fixtureClass, "m_count"), 5) << "the parent's image";
    // Reads the first four bytes of the embedded ImagePart, which hold its m_value.
    EXPECT_EQ(readInt(image, g_fixtureClass, "m_part"), 42) << "the member class's image";
    // Compared as unsigned because 0xA5A5A5A5 does not fit a positive int32_t.
    EXPECT_EQ(uint32_t(readInt(image, g_fixtureClass, "m_extra")), 0xA5A5A5A5u) << "its own bytes stay unbuilt";
}

TEST_F(PClassImagesTest, PositionDependentConstructorsAreReportedAndBuildTheirObjectsUnlessMarked)
{
    CapturingSink sink;
    // Asking for the image builds it, and the building is what notices the position-dependent
    // constructor and warns.
    ASSERT_NE(g_selfReferenceClass.getDefaultBuffer(), nullptr);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text,
              "Class 'ImageSelfReference' has a position dependant constructor and should be marked as having no "
              "default constructor to avoid usage of the default buffer\n");

    // A copy of the image would point into the image: the constructor makes each object, alone
    // or embedded in another object.
    alignas(ImageSelfReference) unsigned char block[sizeof(ImageSelfReference)];
    void* object = block + g_selfReferenceClass.getOffsetToBaseInAllocatedBlock();
    ASSERT_EQ(g_selfReferenceClass.constructFromDefault(object), object);
    // The object points at itself, so its constructor ran in this block and the image was not
    // copied.
    EXPECT_EQ(reinterpret_cast<const ImageSelfReference*>(block)->m_self, reinterpret_cast<const void*>(block));
    LocalClass<ImageSelfHolder> holder("ImageSelfHolder");
    // Making the binding attaches it to holder, with no separate add call. This is how holder
    // learns that an object of a position-dependent class is embedded in it.
    PClassDataMember inner(&holder, &g_selfReferenceClass, "m_inner", memberOffsetOf(&ImageSelfHolder::m_inner), 0);
    alignas(ImageSelfHolder) unsigned char holderBlock[sizeof(ImageSelfHolder)];
    ASSERT_EQ(holder.constructFromDefault(holderBlock), holderBlock);
    const auto* made = reinterpret_cast<const ImageSelfHolder*>(holderBlock);
    EXPECT_EQ(made->m_before, 7);
    EXPECT_EQ(made->m_inner.m_self, &made->m_inner);

    // Drops the first class's warning, so the check for no output concerns the second class alone.
    sink.m_lines.clear();
    const unsigned char* image = g_placedSelfReferenceClass.getDefaultBuffer();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(sink.m_lines.empty());
    // The default image holds the first object, which was built in the validation image.
    EXPECT_EQ(reinterpret_cast<const ImagePlacedSelfReference*>(image)->m_self,
              reinterpret_cast<const ImagePlacedSelfReference*>(g_placedSelfReferenceClass.getValidationBuffer()));
}

TEST_F(PClassImagesTest, ResetRestoresOnlyBytesOutsideMembers)
{
    registerAndInitialise({&g_virtualRecordClass, &g_partClass});
    ASSERT_FALSE(g_virtualRecordClass.hasFlags(PClassDescriptor::AllBytesInMembers));
    ImageVirtualRecord records[2];
    // Loaded data: every byte stored, members then set.
    memset(static_cast<void*>(records), 0xEE, sizeof records);
    records[0].m_value = 100;
    records[1].m_value = 200;
    // The address of the first record's PBase part. The call finds the second record from it, so
    // the records must lie side by side as in an array.
    void* first = static_cast<PBase*>(&records[0]);
    ASSERT_EQ(first, reinterpret_cast<unsigned char*>(records) + g_virtualRecordClass.getOffsetToBase());

    EXPECT_TRUE(g_virtualRecordClass.resetNonMemberBytes(first, 2));
    for (const ImageVirtualRecord& record : records) {
        EXPECT_EQ(record.kind(), 11) << "the virtual table pointer is back";
        EXPECT_EQ(record.m_unreflected, 9);
    }
    EXPECT_EQ(records[0].m_value, 100);
    EXPECT_EQ(records[1].m_value, 200);
    // A null address is refused where there are bytes to restore.
    EXPECT_FALSE(g_virtualRecordClass.resetNonMemberBytes(nullptr, 1));

    // Every byte under a member: nothing to reset, not even the address is looked at.
    ASSERT_TRUE(g_partClass.hasFlags(PClassDescriptor::AllBytesInMembers));
    EXPECT_TRUE(g_partClass.resetNonMemberBytes(nullptr, 1));
}

TEST_F(PClassImagesTest, ConstructionWithoutDefaultImageGivesEmbeddedObjectsTheirDefaultBytes)
{
    registerAndInitialise({&g_partClass});
    LocalClass<ImageHolder> holder("ImageHolder");
    // Takes the default image away, which forces constructFromDefault to run the constructor
    // instead of copying the image.
    holder.setDefaultBuffer(nullptr);
    PClassDataMember before(&holder, getTypeFor<int>(), "m_before", memberOffsetOf(&ImageHolder::m_before), 0);
    PClassDataMember part(&holder, &g_partClass, "m_part", memberOffsetOf(&ImageHolder::m_part), 0);

    alignas(ImageHolder) unsigned char block[sizeof(ImageHolder)];
    const int destroyed = ImagePart::s_destroyed;
    // The constructor leaves 99 in m_part. That part is then destroyed, which adds one to the
    // counter, and its bytes are replaced by the default image of ImagePart, which holds 42.
    // m_before is a plain value and keeps the constructor's 7.
    ASSERT_EQ(holder.constructFromDefault(block), block);
    const auto* object = reinterpret_cast<const ImageHolder*>(block);
    EXPECT_EQ(object->m_before, 7);
    EXPECT_EQ(object->m_part.m_value, 42) << "the constructor's 99 is replaced by the member class's default";
    EXPECT_EQ(ImagePart::s_destroyed, destroyed + 1) << "the constructed member object is destroyed first";
}

TEST_F(PClassImagesTest, ImageGettersRegisterTheClassFirst)
{
    LocalClass<ImageLazy> lazy("ImageLazy");
    // Undoes the flag that LocalClass sets, so the getter meets an unregistered class and has to
    // register it before it builds the images.
    lazy.removeFlags(PClassDescriptor::Registered);
    const unsigned char* image = lazy.getDefaultBuffer();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(lazy.hasFlags(PClassDescriptor::Registered | PClassDescriptor::ImagesBuilt));
    EXPECT_EQ(PType::findType("ImageLazy"), &lazy);
    EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("ImageLazy"), &lazy);
    EXPECT_EQ(reinterpret_cast<const ImageLazy*>(image)->m_value, 3);
    // The class made here leaves the type registry with the test.
    PTypeRegistry::get().remove(lazy);
}

TEST_F(PClassImagesTest, TakeMemberBytesCopiesOnlyMemberBytes)
{
    LocalClass<ImageTaker> taker("ImageTaker");
    // Attached to taker before the images are built. m_unreflected gets no binding, so it stays
    // outside the member bytes.
    PClassDataMember member(&taker, getTypeFor<int>(), "m_member", memberOffsetOf(&ImageTaker::m_member), 0);
    ASSERT_NE(taker.getDefaultBuffer(), nullptr);

    ImageTaker stored;
    stored.m_member = 50;
    stored.m_unreflected = 60;
    // Writes into the default image, not into stored: the bound 50 replaces the default 1, while
    // the unbound 60 is ignored and the image keeps its 2.
    taker.takeMemberBytes(&stored);
    const auto* image = reinterpret_cast<const ImageTaker*>(taker.getDefaultBuffer());
    EXPECT_EQ(image->m_member, 50);
    EXPECT_EQ(image->m_unreflected, 2);
}
