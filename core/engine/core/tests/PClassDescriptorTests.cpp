/*
 * Exercises class descriptors: construction and destruction through them, lookups by name, class
 * indices, fallback objects, byte swapping, and masked and member-wise copies. The descriptors are
 * mostly globals tied to small structs, and a struct's static reflectRegister binds its members
 * once its class is registered, so tests that depend on bindings register their classes first. Two
 * address conventions meet here: constructInstance and copyWithWriteMask take the start of an
 * object, while destructInstance, endianSwap and forEachDataMember take the address of its PBase
 * part, which baseOf works out. Static counters and g_lastPackVisitorDeletes carry side effects
 * back to the tests; the counters add up across tests, so they are compared with a value read just
 * before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PClassStaticData.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::globalNamespace;
using Plinth::Testing::ReflectionTest;

namespace {

// A polymorphic engine base comes first, so the PBase part does not start the object.
struct DescTagged : PMemoryBase {
    virtual ~DescTagged() = default;
    int32_t m_tag = 0;
};

// The offset of the PBase part is not zero here, so a test that mixes up the object address and
// the base address fails instead of passing by luck. s_destroyed counts destructor runs, which
// tells a real destruction from a call that merely returns true.
struct DescShape : DescTagged, PBase {
    PLINTH_REFLECTED_CLASS(DescShape);

    ~DescShape() override { ++s_destroyed; }
    int32_t m_sides = 3;
    float m_area = 1.5f;

    static inline int s_destroyed = 0;
    static void reflectRegister();
};

// Two steps away from PBase, which gives the isTypeOf test a chain to walk: DescSquare, DescShape,
// PBase.
struct DescSquare : DescShape {
    float m_edge = 2.0f;
    static void reflectRegister();
};

// Classes that declare PLINTH_REFLECTED_CLASS have their descriptor defined through this macro;
// the other descriptors are plain globals.
PLINTH_CLASS_DESCRIPTOR(g_shapeClass, PCompiledClassDescriptor<DescShape>("DescShape"));
// The second argument names the parent descriptor's class. Left out, as for DescShape, the parent
// is PBase.
PCompiledClassDescriptor<DescSquare, DescShape> g_squareClass("DescSquare");

void DescShape::reflectRegister()
{
    bindMember<"m_sides", &DescShape::m_sides>(g_shapeClass);
    bindMember<"m_area", &DescShape::m_area>(g_shapeClass);
}

void DescSquare::reflectRegister()
{
    bindMember<"m_edge", &DescSquare::m_edge>(g_squareClass);
}

// Bindings and a member of the same name in a parent and its child; only the lookup test uses them.
struct DescLabelled : PBase {
    PLINTH_REFLECTED_CLASS(DescLabelled);

    int32_t m_label = 1;
    int32_t m_parentOnly = 2;
    static inline int32_t s_count = 0;
    static void reflectRegister();
};
struct DescRelabelled : DescLabelled {
    // Differs from the parent's m_label in C++ but is bound under the name "m_label", so the clash
    // exists in the reflected names alone.
    int32_t m_ownLabel = 3;
    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(g_labelledClass, PCompiledClassDescriptor<DescLabelled>("DescLabelled"));
PCompiledClassDescriptor<DescRelabelled, DescLabelled> g_relabelledClass("DescRelabelled");

// Holds the binding objects themselves. Lookups hand back their addresses, so the test can compare
// a result with a field of this struct by pointer.
struct LabelledBindings {
    PClassMethod describe{&g_labelledClass, "describe"};
    PClassMethod area{&g_labelledClass, "area"};
    PClassMethod make{&g_labelledClass, "Make"};
    PClassStaticData count{&g_labelledClass, "s_count", 0, getTypeFor<int>(), &DescLabelled::s_count};
};
struct RelabelledBindings {
    PClassMethod describe{&g_relabelledClass, "describe"};
    // A second binding with a name the class has already bound. It is added after describe and
    // must stay unlinked, so findMethod keeps returning the first one.
    PClassMethod describeAgain{&g_relabelledClass, "describe"};
    PClassMethod make{&g_relabelledClass, "Make"};
};

// The bindings are built on the first call and then live until the program ends. The descriptor
// refers to these very objects after registration, so they must not be locals of reflectRegister,
// and the test must reach the same instance through this function.
LabelledBindings& labelledBindings()
{
    static LabelledBindings bindings;
    return bindings;
}
RelabelledBindings& relabelledBindings()
{
    static RelabelledBindings bindings;
    return bindings;
}

void DescLabelled::reflectRegister()
{
    bindMember<"m_label", &DescLabelled::m_label>(g_labelledClass);
    bindMember<"m_parentOnly", &DescLabelled::m_parentOnly>(g_labelledClass);
    LabelledBindings& bindings = labelledBindings();
    g_labelledClass.addMethod(bindings.describe);
    g_labelledClass.addMethod(bindings.area);
    g_labelledClass.addStaticFunction(bindings.make);
    g_labelledClass.addStaticData(bindings.count);
}

void DescRelabelled::reflectRegister()
{
    // The reflected name comes from the string, not from the C++ member: "m_label" leads to
    // m_ownLabel here and to DescLabelled::m_label in the parent.
    bindMember<"m_label", &DescRelabelled::m_ownLabel>(g_relabelledClass);
    RelabelledBindings& bindings = relabelledBindings();
    g_relabelledClass.addMethod(bindings.describe);
    g_relabelledClass.addMethod(bindings.describeAgain);
    g_relabelledClass.addStaticFunction(bindings.make);
}

// Kinds without default constructor.
struct DescHandle : PBase {
    PLINTH_REFLECTED_CLASS(DescHandle);

    explicit DescHandle(int32_t id) : m_id(id) {}
    int32_t m_id;
    // Takes the place of a default constructor for reflection. The id 7 appears nowhere else in
    // the type, so finding it in a block proves that this function built the object.
    static DescHandle* reflectConstruct(void* place) { return new (place) DescHandle(7); }
};
// Inherits its parent's construction, which builds the wrong class: it offers none of its own.
struct DescSubHandle : DescHandle {
    // Though C++ can default-construct this class, its descriptor is declared as being without a
    // default constructor and must refuse. The 9 would show up if this constructor ran after all.
    DescSubHandle() : DescHandle(9) {}
};
struct DescAbstractBase : PBase {
    virtual ~DescAbstractBase() = default;
    virtual int32_t area() const = 0;
};
// Does not derive from PBase. Its descriptor is given void as parent class, and getParent() then
// returns null.
struct DescValue {
    float x, y;
};

// The third argument selects the kind of descriptor, which decides the kind flags and whether
// constructInstance can succeed. The parent has to be spelled out to reach it, even when it is
// PBase.
PLINTH_CLASS_DESCRIPTOR(g_handleClass,
                        PCompiledClassDescriptor<DescHandle, PBase, PClassDescriptorWithoutDefaultConstructor>("DescHandle"));
PCompiledClassDescriptor<DescSubHandle, DescHandle, PClassDescriptorWithoutDefaultConstructor> g_subHandleClass(
    "DescSubHandle");
PCompiledClassDescriptor<DescAbstractBase, PBase, PClassDescriptorAbstract> g_abstractClass("DescAbstractBase");
PCompiledClassDescriptor<DescValue, void, PClassDescriptorWrapper> g_valueClass("DescValue");

// A header class owning three children in place and one through a pointer.
struct DescChild : PBase {
    // Counts destructor runs, so a test can tell how many children a visitor really destroyed.
    ~DescChild() { ++s_destroyed; }
    int32_t m_value = 0;
    static inline int s_destroyed = 0;
};
// m_count is what the visitor gets as the length of m_children, so it must stay at 3, the array's
// size. The pack's own counter shows whether the pack itself was destroyed along with its
// children.
struct DescPack : PBase {
    ~DescPack() { ++s_destroyed; }
    DescChild m_children[3];
    DescChild* m_pointed = nullptr;
    uint32_t m_count = 3;
    static inline int s_destroyed = 0;
};

PCompiledClassDescriptor<DescChild> g_childClass("DescChild");

// Whether the last visitor handed to a pack was the one that destroys children.
bool g_lastPackVisitorDeletes = false;

// Reports three runs to the visitor: the three children in place, one pointer entry and one plain
// integer. For the pointer entry the address of the pointer is passed, and EntryIsPointer says so;
// without the flag the pointer's own bytes would be taken for a DescChild. The entry counts add up
// to 3 + 1 + 1 = 5, which the counting visitor checks.
void visitPackChildren(DescPack& pack, PIChildClassVisitor& visitor)
{
    // Noted on each visit, so a test can ask afterwards which sort of visitor the descriptor
    // passed in.
    g_lastPackVisitorDeletes = visitor.deletesChildren();
    visitor.visitChild(pack.m_children, pack.m_count, &g_childClass, 0);
    visitor.visitChild(&pack.m_pointed, 1, &g_childClass, PIChildClassVisitor::EntryIsPointer);
    visitor.visitChild(&pack.m_count, 1, getTypeFor<unsigned int>(), 0);
}

// Two descriptors share the struct and the visiting function and differ in kind alone: this one
// cannot construct a pack, while g_crateClass can.
PCompiledClassDescriptor<DescPack, PBase, PClassDescriptorHeaderWithoutDefaultConstructor> g_packClass(
    "DescPack", visitPackChildren);
PCompiledClassDescriptor<DescPack, PBase, PClassDescriptorHeader> g_crateClass("DescCrate", visitPackChildren);

// Members of every walked kind, for byte swapping and the two copies.
struct DescPoint : PBase {
    float m_x = 0.0f;
    float m_y = 0.0f;
    static void reflectRegister();
};
// The members cover the cases that a swap or copy has to tell apart: plain values, a fixed array,
// engine arrays, an embedded class and a pointer. The two-byte m_kind ahead of four-byte words
// also leaves padding, which a masked copy must clear.
struct DescRecord : PBase {
    uint16_t m_kind = 0;
    uint32_t m_fixed[2] = {};
    PSharray<uint32_t> m_values;
    PArray<uint8_t> m_bytes;
    double m_value = 0.0;
    DescPoint m_origin;
    DescRecord* m_link = nullptr;
    static void reflectRegister();
};

PCompiledClassDescriptor<DescPoint> g_pointClass("DescPoint");
PCompiledClassDescriptor<DescRecord> g_recordClass("DescRecord");

void DescPoint::reflectRegister()
{
    bindMember<"m_x", &DescPoint::m_x>(g_pointClass);
    bindMember<"m_y", &DescPoint::m_y>(g_pointClass);
}

void DescRecord::reflectRegister()
{
    bindMember<"m_kind", &DescRecord::m_kind>(g_recordClass);
    bindMember<"m_fixed", &DescRecord::m_fixed>(g_recordClass);
    // The engine arrays are named where the members are made.
    bindMember<"m_values", &DescRecord::m_values>(g_recordClass, 0,
                                                  &getClassDescriptorFor<PSharray<uint32_t>>("PSharray<PUInt32>"));
    bindMember<"m_bytes", &DescRecord::m_bytes>(g_recordClass, 0, &getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>"));
    bindMember<"m_value", &DescRecord::m_value>(g_recordClass);
    // An embedded class needs its own descriptor here, since swaps and copies go on into its
    // members through it.
    bindMember<"m_origin", &DescRecord::m_origin>(g_recordClass, 0, &g_pointClass);
    // A pointer to the record's own class. Although a descriptor is passed just as for m_origin,
    // the member is handled as a pointer: a swap leaves it alone and a masked copy stores null.
    bindMember<"m_link", &DescRecord::m_link>(g_recordClass, 0, &g_recordClass);
}

// Turns the start of an object into the address of its PBase part. Where the offset is zero both
// are the same address; for DescShape they differ. The object must be of the class that the
// descriptor describes, or the offset does not fit.
void* baseOf(const PClassDescriptor& descriptor, void* object)
{
    return static_cast<unsigned char*>(object) + descriptor.getOffsetToBase();
}

class PClassDescriptorTest : public ReflectionTest {};

} // namespace

// The table ties kind flags to construction. By its rows 0x2 goes with abstract classes, 0x4 with
// header classes and 0x8 with classes lacking a default constructor, so DescPack has 0x8 | 0x4 =
// 0xC. The flags alone do not decide construction: DescHandle has 0x8 yet constructs through
// reflectConstruct, and PBase has no kind flag yet does not construct.
TEST_F(PClassDescriptorTest, EachKindHasItsKindFlagsAndConstruction)
{
    struct Case {
        const PClassDescriptor* descriptor;
        uint32_t kindFlags;
        bool constructs;
    };
    const Case cases[] = {
        {&g_shapeClass, 0x0, true},
        {&g_abstractClass, 0x2, false},
        {&g_handleClass, 0x8, true},
        {&g_subHandleClass, 0x8, false},
        {&getClassDescriptorFor<PClassMember>(), 0x8, false},
        {&g_packClass, 0xC, false},
        {&g_crateClass, 0x4, true},
        {&g_valueClass, 0x0, true},
        {&getClassDescriptorFor<PBase>(), 0x0, false},
        {&getClassDescriptorFor<PClassDescriptor>(), 0x2, false},
    };
    for (const Case& c : cases) {
        // The mask keeps the four kind bits and drops the rest, since state flags can differ with
        // what has been registered or built so far.
        EXPECT_EQ(c.descriptor->getFlags() & 0xF, c.kindFlags) << c.descriptor->getName();
        // With a null place the call answers whether the class can construct and builds nothing.
        EXPECT_EQ(c.descriptor->constructInstance(nullptr), c.constructs) << c.descriptor->getName();
        EXPECT_EQ(c.descriptor->asClassDescriptor(), c.descriptor);
    }
    // The descriptor reports zero although sizeof is at least 1 for a C++ class, so the two must
    // not be used in place of each other.
    EXPECT_EQ(getClassDescriptorFor<PBase>().getSize(), 0u);
    EXPECT_EQ(g_valueClass.getParent(), nullptr);
}

TEST_F(PClassDescriptorTest, ClassesWithoutDefaultConstructorUseOnlyTheirOwnConstruction)
{
    // Sized and aligned for the derived class, which is enough for its parent too, so one block
    // serves both halves of the test.
    alignas(DescSubHandle) unsigned char place[sizeof(DescSubHandle)];
    memset(place, 0, sizeof place);
    ASSERT_TRUE(g_handleClass.constructInstance(place));
    EXPECT_EQ(reinterpret_cast<DescHandle*>(place)->m_id, 7);

    // Clears the 7 left by the first half. The id must still be 0 after the refused construction,
    // which shows that the block was not touched.
    memset(place, 0, sizeof place);
    EXPECT_FALSE(g_subHandleClass.constructInstance(place));
    EXPECT_EQ(reinterpret_cast<DescHandle*>(place)->m_id, 0);
}

TEST_F(PClassDescriptorTest, ConcreteKindConstructsAndDestroysThroughTheBaseAddress)
{
    registerAndInitialise({&g_shapeClass});
    // Asserted first because the rest would prove little with an offset of zero: the object
    // address and the base address would be equal.
    ASSERT_GT(g_shapeClass.getOffsetToBase(), 0) << "the PBase part follows the tagged base";
    EXPECT_EQ(g_shapeClass.getOffsetToBase(), (parentOffsetOf<DescShape, PBase>()));
    // For this class the object begins right at the start of the allocated block, so both offsets
    // agree.
    EXPECT_EQ(g_shapeClass.getOffsetToBaseInAllocatedBlock(), g_shapeClass.getOffsetToBase());

    alignas(DescShape) unsigned char block[sizeof(DescShape)];
    // Construction takes the start of the block, whereas the destruction below takes the address
    // of the PBase part. Swapping the two would be off by getOffsetToBase().
    ASSERT_TRUE(g_shapeClass.constructInstance(block));
    auto* shape = reinterpret_cast<DescShape*>(block);
    EXPECT_EQ(shape->m_sides, 3);
    EXPECT_EQ(static_cast<PBase*>(shape), baseOf(g_shapeClass, shape));

    const int destroyed = DescShape::s_destroyed;
    EXPECT_TRUE(g_shapeClass.destructInstance(baseOf(g_shapeClass, shape)));
    EXPECT_EQ(DescShape::s_destroyed, destroyed + 1);
}

TEST_F(PClassDescriptorTest, HeaderClassesDestroyTheirChildrenInPlaceButNotThemselves)
{
    // The children are destroyed through their own descriptor, so that one is made ready; the
    // pack's descriptor is used without this step.
    registerAndInitialise({&g_childClass});
    alignas(DescPack) unsigned char storage[sizeof(DescPack)];
    // Placement new into raw storage means that C++ does not run the pack's destructor at the end
    // of the scope, so a change in the pack counter could come from the descriptor alone.
    auto* pack = new (storage) DescPack;
    // A local object that C++ destroys itself when the test ends. The descriptor must not destroy
    // it through m_pointed, or its destructor would run twice.
    DescChild pointed;
    pack->m_pointed = &pointed;

    const int children = DescChild::s_destroyed;
    const int packs = DescPack::s_destroyed;
    EXPECT_TRUE(g_packClass.destructInstance(baseOf(g_packClass, pack)));
    // Three in-place children are destroyed. The pointer entry would make it four if it were
    // followed, and the integer run has no destructor to call.
    EXPECT_EQ(DescChild::s_destroyed, children + 3);
    EXPECT_EQ(DescPack::s_destroyed, packs);
    EXPECT_TRUE(g_lastPackVisitorDeletes);

    // Adds up the entry counts and looks at nothing else, so it can run over a pack whose children
    // are already destroyed. It does not override deletesChildren(), whose answer is then false,
    // as checked below.
    struct CountingVisitor : PIChildClassVisitor {
        void visitChild(void*, uint32_t count, const PType*, uint32_t) override { m_total += count; }
        uint32_t m_total = 0;
    } visitor;
    g_crateClass.initialiseFromHeader(baseOf(g_crateClass, pack), visitor);
    // Three children, one pointer and one integer: 3 + 1 + 1 = 5.
    EXPECT_EQ(visitor.m_total, 5u);
    EXPECT_FALSE(g_lastPackVisitorDeletes);
    // A visitor that lays nothing out sees a run with its place as the run alone.
    visitor.visitChildArray(nullptr, 2, nullptr, 0, &visitor);
    // The run of 2 is forwarded to visitChild, which takes the total from 5 to 7. The null address
    // does no harm because the visitor ignores it.
    EXPECT_EQ(visitor.m_total, 7u);
}

// A class counts as its own type, and the walk goes upwards only: a square is a shape, but a shape
// is not a square. DescShape and DescPoint share the parent PBase, which does not make either a
// type of the other.
TEST_F(PClassDescriptorTest, IsTypeOfWalksTheParents)
{
    const PClassDescriptor& base = getClassDescriptorFor<PBase>();
    EXPECT_TRUE(g_squareClass.isTypeOf(g_squareClass));
    EXPECT_TRUE(g_squareClass.isTypeOf(g_shapeClass));
    EXPECT_TRUE(g_squareClass.isTypeOf(base));
    EXPECT_TRUE(g_shapeClass.isTypeOf(base));
    EXPECT_FALSE(g_shapeClass.isTypeOf(g_squareClass));
    EXPECT_FALSE(g_shapeClass.isTypeOf(g_pointClass));
}

// Shows how far the lookups reach. findDataMember and findStaticData find a parent's entries by
// themselves, while findMethod stops at the class and needs findMethodInHierarchy to go further.
// Where both classes bind a name, the child's entry wins.
TEST_F(PClassDescriptorTest, LookupsFindOwnEntriesFirstAndWalkParentsWhereTheyShould)
{
    // The child registers first, so its own "m_label" gets in before the parent's.
    g_relabelledClass.registerClass();
    g_labelledClass.registerClass();
    const LabelledBindings& parent = labelledBindings();
    const RelabelledBindings& child = relabelledBindings();

    const PClassDataMember* label = g_relabelledClass.findDataMember("m_label");
    ASSERT_NE(label, nullptr);
    // m_classDescriptor names the class that bound the member, which tells two entries called
    // "m_label" apart.
    EXPECT_EQ(label->m_classDescriptor, &g_relabelledClass);
    EXPECT_EQ(g_labelledClass.findDataMember("m_label")->m_classDescriptor, &g_labelledClass);
    ASSERT_NE(g_relabelledClass.findDataMember("m_parentOnly"), nullptr);
    EXPECT_EQ(g_relabelledClass.findDataMember("m_parentOnly")->m_classDescriptor, &g_labelledClass);

    // Pointers to const void let results of different types, and nulls, share one table. What is
    // compared is the identity of the binding, not its contents.
    struct Case {
        const void* found;
        const void* expected;
        const char* what;
    };
    const Case cases[] = {
        {g_relabelledClass.findMethod("describe"), &child.describe, "own method"},
        {g_relabelledClass.findMethod("area"), nullptr, "method of the parent, class only"},
        {g_relabelledClass.findMethodInHierarchy("area"), &parent.area, "method of the parent, hierarchy"},
        {g_relabelledClass.findMethodInHierarchy("describe"), &child.describe, "own method hides the parent's"},
        {g_relabelledClass.findFunction("Make"), &child.make, "own static function"},
        {g_labelledClass.findFunction("Make"), &parent.make, "parent's static function"},
        {g_relabelledClass.findFunctionInHierarchy("Make"), &child.make, "own function hides the parent's"},
        {g_relabelledClass.findStaticData("s_count"), &parent.count, "static data of the parent"},
        {g_relabelledClass.findDataMember(nullptr), nullptr, "null member name"},
        {g_relabelledClass.findMethodInHierarchy(nullptr), nullptr, "null method name"},
        {g_relabelledClass.findStaticData("s_missing"), nullptr, "unknown static data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;
    EXPECT_FALSE(child.describeAgain.isLinked()) << "a second binding of a bound name is not linked";
}

// Indices are handed out in order of construction, and the counter moves back only when the newest
// descriptor goes. With a start of 40, the two get 40 and 41 and the counter stands at 42.
// Destroying index 40 leaves it at 42; destroying 41 takes it to 41. The gap at 40 is not closed.
TEST_F(PClassDescriptorTest, TheLastClassIndexComesBackWhenItsClassGoes)
{
    const uint32_t start = PClassDescriptor::getClassCounter();
    // An optional lets the test end each descriptor's life at a chosen moment. As plain locals
    // they would go in reverse order at the end of the scope, where the counter could not be
    // checked in between.
    std::optional<PClassDescriptorConcrete<DescPoint>> older;
    std::optional<PClassDescriptorConcrete<DescPoint>> newer;
    older.emplace(globalNamespace(), "DescOlder", sizeof(DescPoint), alignof(DescPoint), &getClassDescriptorFor<PBase>(),
                  0);
    newer.emplace(globalNamespace(), "DescNewer", sizeof(DescPoint), alignof(DescPoint), &getClassDescriptorFor<PBase>(),
                  0);
    EXPECT_EQ(older->getClassIndex(), start);
    EXPECT_EQ(newer->getClassIndex(), start + 1);
    EXPECT_EQ(older->getHierarchyIndex(), -1);
    EXPECT_EQ(PClassDescriptor::getClassCounter(), start + 2);

    older.reset();
    EXPECT_EQ(PClassDescriptor::getClassCounter(), start + 2);
    newer.reset();
    EXPECT_EQ(PClassDescriptor::getClassCounter(), start + 1);
}

// The order of calls matters. Handing out the default image as fallback sets FallbackHandedOut,
// and a later setFallbackObject then warns, since earlier callers may still hold the image's
// address. The new object is put in place all the same.
TEST_F(PClassDescriptorTest, FallbackObjectIsTheDefaultImageUntilOneIsSet)
{
    registerAndInitialise({&g_shapeClass});
    CapturingSink sink;
    void* fallback = g_shapeClass.getFallbackObject();
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(g_shapeClass.hasFlags(PClassDescriptor::FallbackHandedOut));
    // The fallback is the address of the PBase part within the default image, not the start of the
    // image.
    EXPECT_EQ(fallback, g_shapeClass.getDefaultBuffer() + g_shapeClass.getOffsetToBaseInAllocatedBlock());
    // Goes back from the PBase part to the start of the object, the reverse of baseOf, before
    // reading it as a DescShape.
    const auto* fallbackShape =
        reinterpret_cast<const DescShape*>(static_cast<unsigned char*>(fallback) - g_shapeClass.getOffsetToBase());
    EXPECT_EQ(fallbackShape->m_sides, 3);

    DescShape own;
    g_shapeClass.setFallbackObject(baseOf(g_shapeClass, &own));
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text,
              "Setting fallback object after it the default buffer has already been used as a fallback. This may "
              "lead to inconsistencies. You need to call setFallbackObject() before getFallbackObject() is called.\n");
    EXPECT_EQ(g_shapeClass.getFallbackObject(), baseOf(g_shapeClass, &own));

    // Null drops the object that was set and brings the default image back. It also keeps the
    // global descriptor from holding the address of own, a local that is gone once the test ends.
    g_shapeClass.setFallbackObject(nullptr);
    EXPECT_EQ(g_shapeClass.getFallbackObject(), fallback);

    // A class without images has no fallback object.
    EXPECT_EQ(g_valueClass.getFallbackObject(), nullptr);
}

// The second argument of endianSwap says whether the data is in foreign order at the moment. An
// array count has to be read in native order to find the elements, so it is swapped last on the
// way out (false) and first on the way back (true).
TEST_F(PClassDescriptorTest, ByteSwapReadsEachCountInNativeOrderBothWays)
{
    registerAndInitialise({&g_pointClass, &g_recordClass});
    DescRecord record;
    record.m_kind = 0x0102;
    record.m_fixed[0] = 0x01020304;
    record.m_fixed[1] = 0x05060708;
    ASSERT_EQ(record.m_values.resize(1), PE_OK);
    record.m_values[0] = 0x11223344;
    record.m_value = 1.0;
    record.m_origin.m_x = 1.0f;
    // Points back at the record itself, so a swap that followed pointers would come round to the
    // same bytes again.
    record.m_link = &record;

    void* base = baseOf(g_recordClass, &record);
    ASSERT_TRUE(g_recordClass.endianSwap(base, false));
    EXPECT_EQ(record.m_kind, 0x0201);
    EXPECT_EQ(record.m_fixed[0], 0x04030201u);
    EXPECT_EQ(record.m_fixed[1], 0x08070605u);
    // One element is a count of 0x00000001, which reads 0x01000000 with its bytes reversed.
    EXPECT_EQ(record.m_values.m_count, 0x01000000u) << "the count is made foreign after its element";
    uint32_t element;
    // A single element is kept inside the array in place of an address. It is read from there
    // directly, because the count is foreign now and the normal accessors would go by it.
    memcpy(&element, record.m_values.m_u, sizeof element);
    EXPECT_EQ(element, 0x44332211u);
    // The bit pattern of the double 1.0. The swapped member is compared as an integer, since its
    // bytes no longer form a meaningful double.
    const uint64_t one = 0x3FF0000000000000ull;
    uint64_t swappedValue;
    memcpy(&swappedValue, &record.m_value, sizeof swappedValue);
    EXPECT_EQ(swappedValue, __builtin_bswap64(one));
    uint32_t x;
    memcpy(&x, &record.m_origin.m_x, sizeof x);
    // The float 1.0f is 0x3F800000, and its four bytes reversed give 0x0000803F.
    EXPECT_EQ(x, 0x0000803Fu) << "embedded classes are swapped through their own class";
    EXPECT_EQ(record.m_link, &record) << "pointers are not swapped";

    ASSERT_TRUE(g_recordClass.endianSwap(base, true));
    EXPECT_EQ(record.m_kind, 0x0102);
    EXPECT_EQ(record.m_fixed[1], 0x05060708u);
    EXPECT_EQ(record.m_values.getCount(), 1u);
    EXPECT_EQ(record.m_values[0], 0x11223344u) << "the count is made native before its element";
    EXPECT_EQ(record.m_value, 1.0);
    EXPECT_EQ(record.m_origin.m_x, 1.0f);

    // Several elements lie behind an address, which a byte swap leaves alone.
    ASSERT_EQ(record.m_values.resize(3), PE_OK);
    uint32_t* elements = record.m_values.getElements();
    g_recordClass.endianSwap(base, false);
    EXPECT_EQ(record.m_values.m_count, 0x03000000u);
    // Puts the native count back by hand before the array is used again. Left at 0x03000000, it
    // would claim over fifty million elements, both to getElements() and when the array is
    // destroyed.
    record.m_values.m_count = 3;
    EXPECT_EQ(record.m_values.getElements(), elements);
}

// Runs with one and with three borrowed elements, because these are stored differently: one
// element lies in the array itself and can be stored, while three lie behind an address that means
// nothing in stored data.
TEST_F(PClassDescriptorTest, CopyWithWriteMaskKeepsOnlyStorableBytes)
{
    registerAndInitialise({&g_pointClass, &g_recordClass});
    uint32_t outside[3] = {1, 2, 3};
    for (int32_t count : {1, 3}) {
        alignas(DescRecord) unsigned char source[sizeof(DescRecord)];
        // Filled before the object is built, so that padding carries 0x5A instead of a chance
        // zero. A padding byte copied by mistake then shows up in the check at the end.
        memset(source, 0x5A, sizeof source);
        auto* record = new (source) DescRecord;
        record->m_kind = 9;
        record->m_fixed[1] = 0xABCD;
        record->m_values.setBorrowedStorage(outside, count);
        record->m_link = record;
        record->m_origin.m_y = 4.0f;

        // Left uninitialised, so the zeros expected below must be written by the copy; it cannot
        // merely skip the bytes that it masks out.
        alignas(DescRecord) unsigned char stored[sizeof(DescRecord)];
        g_recordClass.copyWithWriteMask(stored, source);
        const auto* copy = reinterpret_cast<const DescRecord*>(stored);
        EXPECT_EQ(copy->m_kind, 9);
        EXPECT_EQ(copy->m_fixed[1], 0xABCDu);
        EXPECT_EQ(copy->m_values.m_count, uint32_t(count)) << "the borrowed bit is never stored";
        EXPECT_EQ(copy->m_link, nullptr);
        EXPECT_EQ(copy->m_origin.m_y, 4.0f);
        // Reads all eight bytes that can hold an element or an address. With one element the value
        // must be exactly 1, outside[0], so the four bytes beside the element have to be zero too.
        uint64_t word;
        memcpy(&word, copy->m_values.m_u, sizeof word);
        EXPECT_EQ(word, count == 1 ? 1u : 0u) << "an element is kept, an address is not";
        // Bytes outside every member (padding) never reach stored data.
        const unsigned char* validation = g_recordClass.getValidationBuffer();
        for (uint32_t i = 0; i < sizeof(DescRecord); ++i) {
            if (validation[i] == 0xFF) {
                EXPECT_EQ(stored[i], 0) << "byte " << i;
            }
        }
        // The object was made with placement new, so its destructor must be called by hand, once
        // in each round.
        record->~DescRecord();
    }
}

// Copying five blocks in one call must give the same bytes as five calls. That alone would also
// hold if both did the same wrong thing, so the second half checks the result for DescPoint
// against its mask directly.
TEST_F(PClassDescriptorTest, CopyWithWriteMaskOfManyBlocksMatchesOneAtATime)
{
    registerAndInitialise({&g_pointClass, &g_recordClass});
    constexpr uint32_t blocks = 5;
    for (const PClassDescriptor* descriptor : {static_cast<const PClassDescriptor*>(&g_pointClass),
                                               static_cast<const PClassDescriptor*>(&g_recordClass)}) {
        const uint32_t size = descriptor->getSize();
        // Patterned bytes rather than real objects. For DescRecord the array counts are therefore
        // arbitrary, which is fine as both ways see the same source.
        std::vector<unsigned char> source(size_t(blocks) * size);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<unsigned char>(i * 37 + 11);
        // Both targets start with the same 0xEE, so a byte that just one of the two ways leaves
        // unwritten shows as a difference.
        std::vector<unsigned char> together(source.size(), 0xEE);
        std::vector<unsigned char> apart(source.size(), 0xEE);
        descriptor->copyWithWriteMask(together.data(), source.data(), blocks);
        for (uint32_t k = 0; k < blocks; ++k)
            descriptor->copyWithWriteMask(apart.data() + size_t(k) * size, source.data() + size_t(k) * size);
        EXPECT_EQ(together, apart) << descriptor->getName();
    }
    // Without array words to clear, every byte is the source byte under its block's mask byte.
    const uint32_t size = g_pointClass.getSize();
    const unsigned char* mask = g_pointClass.getWriteMaskBuffer();
    std::vector<unsigned char> source(size_t(blocks) * size);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 53 + 7);
    std::vector<unsigned char> stored(source.size());
    g_pointClass.copyWithWriteMask(stored.data(), source.data(), blocks);
    for (size_t i = 0; i < source.size(); ++i)
        ASSERT_EQ(stored[i], source[i] & mask[i % size]) << "byte " << i;
}

// Sizes that fill whole vectors, that end in a partial one, that repeat the mask in a pattern
// and that are too long to repeat (33 and 1000 bytes), each for counts that cover whole
// patterns, leftover blocks after them, and a single block.
TEST_F(PClassDescriptorTest, CopyWithWriteMaskKeepsEachByteUnderItsMaskByte)
{
    constexpr uint32_t sizes[] = {4, 8, 12, 16, 24, 32, 33, 40, 48, 64, 72, 100, 136, 1000};
    constexpr uint32_t counts[] = {1, 2, 3, 7, 64, 131};
    // Whole bytes, pointer-wide gaps and partial bytes such as a count word's top bit.
    constexpr unsigned char maskBytes[] = {0xFF, 0x00, 0x7F, 0xFF, 0xF0, 0x00, 0xFF, 0x01};
    // Bytes kept behind the last block. With size 12 and count 7 the blocks take 84 bytes: they
    // lie at 3 to 86 of the target, and 87 to 102 must keep 0xEE.
    constexpr uint32_t guard = 16;
    for (const uint32_t size : sizes) {
        // DescPoint only fills the template argument; no point is built here. Size and mask come
        // from the test, so the descriptor can stand for a block of arbitrary length.
        PClassDescriptorConcrete<DescPoint> descriptor(nullptr, "DescBlock", size, 1, &getClassDescriptorFor<PBase>(), 0);
        std::vector<unsigned char> mask(size);
        // Byte 0 takes entry 0, byte 1 entry 7 and byte 8 entry 57 % 8 = 1. The i / 8 term shifts
        // the pattern by one place every eight bytes, so a copy that wrongly repeated the first
        // eight mask bytes would be noticed.
        for (uint32_t i = 0; i < size; ++i)
            mask[i] = maskBytes[(i * 7 + i / 8) % std::size(maskBytes)];
        descriptor.setWriteMaskBuffer(mask.data());
        // States that registration and image building are done, so the copy works with the mask
        // set above.
        descriptor.addFlags(PClassDescriptor::Registered | PClassDescriptor::ImagesBuilt);
        for (const uint32_t count : counts) {
            const size_t bytes = size_t(size) * count;
            // Odd offsets: neither side is aligned.
            std::vector<unsigned char> source(bytes + 1);
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = static_cast<unsigned char>(i * 131 + size);
            std::vector<unsigned char> stored(bytes + 3 + guard, 0xEE);
            descriptor.copyWithWriteMask(stored.data() + 3, source.data() + 1, count);
            for (size_t i = 0; i < bytes; ++i)
                ASSERT_EQ(stored[3 + i], source[1 + i] & mask[i % size]) << "size " << size << ", count " << count << ", byte " << i;
            for (size_t i = 0; i < 3; ++i)
                ASSERT_EQ(stored[i], 0xEE) << "size " << size << ", count " << count << ", before the blocks";
            for (size_t i = 3 + bytes; i < stored.size(); ++i)
                ASSERT_EQ(stored[i], 0xEE) << "size " << size << ", count " << count << ", " << i - 3 - bytes << " after the blocks";
        }
    }
}

// The destination comes first and the source second. Plain values, embedded classes and pointers
// are copied, while an array of several elements ends up sharing the source's storage.
TEST_F(PClassDescriptorTest, ForEachDataMemberCopiesValuesAndBorrowsArrays)
{
    registerAndInitialise({&g_pointClass, &g_recordClass});
    DescRecord source;
    source.m_kind = 5;
    source.m_fixed[0] = 6;
    source.m_value = 2.5;
    source.m_origin.m_x = 3.0f;
    source.m_link = &source;
    ASSERT_EQ(source.m_values.resize(3), PE_OK);
    ASSERT_EQ(source.m_bytes.resize(4), PE_OK);
    DescRecord single;
    single.m_values.resize(1);
    single.m_values[0] = 77;

    // Declared after the records it borrows from, so it is destroyed first, while the storage it
    // refers to still exists.
    DescRecord destination;
    // Gives the destination storage of its own, so the call has to replace an array that is
    // already in use, not just fill an empty one.
    ASSERT_EQ(destination.m_bytes.resize(2), PE_OK);
    g_recordClass.forEachDataMember(baseOf(g_recordClass, &destination), baseOf(g_recordClass, &source));
    EXPECT_EQ(destination.m_kind, 5);
    EXPECT_EQ(destination.m_fixed[0], 6u);
    EXPECT_EQ(destination.m_value, 2.5);
    EXPECT_EQ(destination.m_origin.m_x, 3.0f);
    EXPECT_EQ(destination.m_link, &source);
    EXPECT_EQ(destination.m_bytes.getElements(), source.m_bytes.getElements());
    // The count word holds 4 plus the borrowed bit, which marks the elements as belonging to the
    // source.
    EXPECT_EQ(destination.m_bytes.m_count, 4u | PArrayBase<uint8_t>::kBorrowed);
    EXPECT_EQ(destination.m_values.getElements(), source.m_values.getElements());
    EXPECT_TRUE(destination.m_values.isBorrowed());

    // A single element lies in the array itself, so there is no storage to share. The value 77 is
    // copied, and the count is a plain 1 without the borrowed bit left from the call before.
    g_recordClass.forEachDataMember(baseOf(g_recordClass, &destination), baseOf(g_recordClass, &single));
    EXPECT_EQ(destination.m_values.m_count, 1u);
    EXPECT_EQ(destination.m_values[0], 77u);
}
