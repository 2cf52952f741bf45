/*
 * Exercises classes put together at run time on top of compiled ones, from their layout and
 * registry entries to their objects, script access and rebuilding from stored data. A small family
 * of compiled classes supplies parents and member types, and the fixture registers them before a
 * test body runs. Most tests ask a cluster for a dynamic class, add members to it and compare
 * offsets, sizes and default images with values worked out by hand. Destructors write to a shared
 * log, which is how the order of destruction becomes visible. Two tests instead build a second
 * descriptor from a stored one, and another imitates loaded descriptors and runs the fixup on
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

// Filled by the destructors below with the object's value at that moment, so an entry tells which
// object died as well as when. It is defined ahead of the class descriptors and therefore
// destroyed after them.
std::vector<std::string> g_log;

// Parent of most run-time classes here. The three distinct defaults show whether the parent part
// of a new object was really filled from a default object.
struct DynamicParent : PBase {
    ~DynamicParent() { g_log.push_back("parent " + std::to_string(m_a)); }
    int32_t m_a = 1;
    int32_t m_b = 2;
    int32_t m_c = 3;
    static void reflectRegister();
};
// The expected sizes and byte positions in the tests assume that the parent part ends at byte 12,
// so a new field here would shift them all.
static_assert(sizeof(DynamicParent) == 12);
// Embedded by value in run-time classes. Its non-zero default and logging destructor show that an
// embedded object is both initialised and destroyed.
struct DynamicPart : PBase {
    ~DynamicPart() { g_log.push_back("part " + std::to_string(m_value)); }
    int32_t m_value = 7;
    static void reflectRegister();
};
// Cannot be instantiated, so it is refused as a parent and as an embedded member but accepted as
// the target of a pointer.
struct DynamicAbstract : PBase {
    virtual ~DynamicAbstract() = default;
    virtual void run() = 0;
    static void reflectRegister();
};
// Has no default constructor, hence no default object from which a derived run-time class could
// take its parent bytes.
struct DynamicNoDefault : PBase {
    explicit DynamicNoDefault(int32_t value) : m_value(value) {}
    int32_t m_value;
    static void reflectRegister();
};

// The third template argument selects a descriptor variant: the abstract class and the one without
// a default constructor need their own, while the first two use the default.
PCompiledClassDescriptor<DynamicParent> g_parentClass("DynamicParent");
PCompiledClassDescriptor<DynamicPart> g_partClass("DynamicPart");
PCompiledClassDescriptor<DynamicAbstract, PBase, PClassDescriptorAbstract> g_abstractClass("DynamicAbstract");
PCompiledClassDescriptor<DynamicNoDefault, PBase, PClassDescriptorWithoutDefaultConstructor> g_noDefaultClass(
    "DynamicNoDefault");

void DynamicParent::reflectRegister()
{
    // Only m_a is bound, which makes its name taken for derived classes. m_b and m_c stay unknown
    // to reflection, yet tests still expect their defaults 2 and 3 in new objects.
    bindMember<"m_a", &DynamicParent::m_a>(g_parentClass);
}
void DynamicPart::reflectRegister()
{
    bindMember<"m_value", &DynamicPart::m_value>(g_partClass);
}
void DynamicAbstract::reflectRegister() {}
void DynamicNoDefault::reflectRegister() {}

// A stored layout of 4-byte pointers in which a string is one pointer word.
class StoredLayout : public PClassLayoutInterface {
public:
    uint32_t pointerSize() const override { return 4; }
    uint32_t classSize(const PClassDescriptor& descriptor) const override
    {
        // Descriptors are compared by address, so this singles out PString itself. Other classes
        // keep their native size, which suits DynamicPart because it holds no pointers.
        return &descriptor == &getClassDescriptorFor<PString>() ? 4 : descriptor.getSize();
    }
    uint32_t classAlignment(const PClassDescriptor& descriptor) const override
    {
        // Must agree with the size above: a 4-byte string word aligned to 4 lands directly behind
        // the preceding 4-byte member.
        return &descriptor == &getClassDescriptorFor<PString>() ? 4 : descriptor.getAlignment();
    }
};

const PClassDescriptor& classOfClasses() { return getClassDescriptorFor<PClassDescriptorDynamic>(); }
const PClassDescriptor& classOfMembers() { return getClassDescriptorFor<PClassDataMemberDynamic>(); }

// The cast moves the address to the PBase part if that does not lie at the start of the member,
// and this is the address the cluster is given for deletion.
PBase* baseOf(PClassDataMember* member) { return static_cast<PBase*>(member); }

// Reaches a member by its reflected name, since run-time members have no C++ field to name. The
// name must exist and T must be the member's exact type, because the cast from the raw address is
// unchecked.
template <class T>
T& memberOf(const PClassDescriptor& descriptor, void* object, const char* name)
{
    const PClassDataMember* member = descriptor.findDataMember(name);
    EXPECT_NE(member, nullptr) << name;
    return *static_cast<T*>(member->getAddress(object));
}

// Inherits the script state m_state from its base and adds the registered classes and the helpers
// for building run-time ones.
class PClassDescriptorDynamicTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The reflection classes themselves are registered too, because one test creates
        // descriptors and members as ordinary reflected objects.
        registerAndInitialise({&getClassDescriptorFor<PClassMember>(), &getClassDescriptorFor<PClassDescriptor>(),
                               &getClassDescriptorFor<PClassDataMemberDynamic>(),
                               &getClassDescriptorFor<PClassDescriptorDynamic>(), &getClassDescriptorFor<PString>(),
                               &getClassDescriptorFor<PEntity>(), &getClassDescriptorFor<PComponent>(), &g_parentClass,
                               &g_partClass, &g_abstractClass, &g_noDefaultClass});
        // Cleared last, so that neither registration nor an earlier test leaves entries in the log
        // a test compares.
        g_log.clear();
    }

    // Arguments of one addMember call. For a pointer, type names the pointee and flags carries
    // IsPointer.
    struct MemberRecord {
        const char* name;
        const PType* type;
        uint32_t flags;
    };
    // A run-time class with members of several kinds: a byte, a pointer, a float, an embedded
    // object, a string and a 16-bit count.
    static std::vector<MemberRecord> severalKinds()
    {
        // The order matters: small members ahead of larger ones force padding, and the final
        // 16-bit count leaves the end of the class unaligned.
        return {{"m_flag", getTypeFor<unsigned char>(), 0},
                {"m_link", &g_partClass, PClassDataMember::IsPointer},
                {"m_ratio", getTypeFor<float>(), 0},
                {"m_part", &g_partClass, 0},
                {"m_label", &getClassDescriptorFor<PString>(), 0},
                {"m_count", getTypeFor<unsigned short>(), 0}};
    }
    // Creates a child of DynamicParent and adds the members in the given order. A refused member
    // is reported by name and the loop goes on; the class name must still be free in the cluster.
    static PClassDescriptorDynamic* makeClass(PCluster& cluster, const char* name,
                                              const std::vector<MemberRecord>& members)
    {
        PClassDescriptorDynamic* descriptor = cluster.createDynamicClass(name, &g_parentClass);
        for (const MemberRecord& member : members)
            EXPECT_NE(descriptor->addMember(cluster, member.name, member.type, member.flags), nullptr) << member.name;
        return descriptor;
    }
    // Lists the class's own members in list order; inherited ones such as m_a do not appear.
    static std::vector<std::string> memberNames(const PClassDescriptor& descriptor)
    {
        std::vector<std::string> names;
        for (const PClassDataMember* member :
             PSimpleDoubleListRange<PClassMember, PClassDataMember>(descriptor.getDataMembers()))
            names.push_back(member->m_name);
        return names;
    }
};

// Member offsets count from the end of the parent part, not from the start of the object, and
// removing a member closes the gap it leaves.
TEST_F(PClassDescriptorDynamicTest, MembersFollowTheParentAndArePlacedAgainAfterARemoval)
{
    PCluster cluster;
    PClassDescriptorDynamic* descriptor = cluster.createDynamicClass("RuntimeLayout", &g_parentClass);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_TRUE(descriptor->hasFlags(PClassDescriptor::RuntimeClass | PClassDescriptor::Registered));
    // Without members the class is exactly as large as its parent, and the way from child part to
    // parent part is minus that size.
    EXPECT_EQ(descriptor->getOffsetFromParent(), -12);
    EXPECT_EQ(descriptor->getSize(), 12u);

    PClassDataMemberDynamic* flag = descriptor->addMember(cluster, "m_flag", getTypeFor<unsigned char>(), 0);
    PClassDataMemberDynamic* ratio = descriptor->addMember(cluster, "m_ratio", getTypeFor<float>(), 0);
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(ratio, nullptr);
    // The byte sits at 12 + 0 = 12. The float needs alignment 4, so it moves from 13 to 16, which
    // is offset 4, and ends at 20.
    EXPECT_EQ(flag->m_offset, 0);
    EXPECT_EQ(ratio->m_offset, 4);
    EXPECT_EQ(descriptor->getActualSize(), 20u);
    EXPECT_EQ(descriptor->getSize(), 20u);
    EXPECT_EQ(descriptor->getMemberCount(), 2);
    EXPECT_EQ(descriptor->getCurrentMemberCount(), 2);
    // The images follow the class size: parent bytes, then the members.
    EXPECT_EQ(descriptor->m_defaultBufferStorage.getCount(), 20u);
    const unsigned char* validation = descriptor->getValidationBuffer();
    // In the validation image 0x00 marks bytes a member covers and 0xFF marks padding: byte 12 is
    // m_flag, 13 is a gap and 16 starts m_ratio.
    EXPECT_EQ(validation[12], 0x00);
    EXPECT_EQ(validation[13], 0xFF);
    EXPECT_EQ(validation[16], 0x00);
    // The cluster owns its members: the name is the member's own copy and the class must not free
    // the member.
    EXPECT_FALSE(flag->m_flags & PClassMember::OwnsName);
    EXPECT_STREQ(flag->m_name, "m_flag");

    // Deleting the member object through the cluster is enough to take it out of the class; the
    // descriptor is not told separately.
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(baseOf(flag)), PE_OK);
    // The remaining float is laid out anew straight behind the parent, at 12 + 0, so the size
    // falls from 20 to 16.
    EXPECT_EQ(ratio->m_offset, 0);
    EXPECT_EQ(descriptor->getActualSize(), 16u);
    EXPECT_EQ(descriptor->getSize(), 16u);
    EXPECT_EQ(descriptor->getMemberCount(), 1);
    EXPECT_EQ(memberNames(*descriptor), std::vector<std::string>{"m_ratio"});
}

// A refusal returns null and must leave the class as it was.
TEST_F(PClassDescriptorDynamicTest, RefusesClassesAndMembersItCannotHold)
{
    PCluster cluster;
    ASSERT_NE(cluster.createDynamicClass("RuntimeTaken", &g_parentClass), nullptr);
    struct ClassCase {
        const char* name;
        const PClassDescriptor* parent;
    };
    // Each entry breaks one rule: no name, no parent, an abstract parent, a parent without a
    // default constructor, and a name already in use, which is refused even under a different
    // parent.
    const ClassCase classCases[] = {
        {nullptr, &g_parentClass},
        {"RuntimeOrphan", nullptr},
        {"RuntimeOfAbstract", &g_abstractClass},
        {"RuntimeOfNoDefault", &g_noDefaultClass},
        {"RuntimeTaken", &g_partClass},
    };
    for (const ClassCase& c : classCases)
        EXPECT_EQ(cluster.createDynamicClass(c.name, c.parent), nullptr) << (c.name ? c.name : "(null)");

    PClassDescriptorDynamic* descriptor = cluster.createDynamicClass("RuntimeRefusing", &g_parentClass);
    ASSERT_NE(descriptor->addMember(cluster, "m_own", getTypeFor<int>(), 0), nullptr);
    struct MemberCase {
        const char* name;
        const PType* type;
        uint32_t flags;
        bool accepted;
    };
    // A class cannot embed itself or an abstract class by value, but a pointer to either is
    // accepted because it needs no instance of the target.
    const MemberCase memberCases[] = {
        {nullptr, getTypeFor<int>(), 0, false},
        {"m_a", getTypeFor<int>(), 0, false}, // the parent's
        {"m_own", getTypeFor<int>(), 0, false},
        {"m_untyped", nullptr, 0, false},
        {"m_abstract", &g_abstractClass, 0, false},
        {"m_self", descriptor, 0, false},
        {"m_abstractPointer", &g_abstractClass, PClassDataMember::IsPointer, true},
        {"m_selfPointer", descriptor, PClassDataMember::IsPointer, true},
    };
    for (const MemberCase& c : memberCases) {
        const uint32_t size = descriptor->getSize();
        // canAddMember is asked first, since after a successful addMember the same name would be
        // taken and the answer would change.
        EXPECT_EQ(descriptor->canAddMember(c.name, c.type, c.flags), c.accepted) << (c.name ? c.name : "(null)");
        EXPECT_EQ(descriptor->addMember(cluster, c.name, c.type, c.flags) != nullptr, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(descriptor->getSize(), size) << "a refused member takes no room";
        }
    }
    // m_own plus the two pointer members; the six refused cases are not counted.
    EXPECT_EQ(descriptor->getMemberCount(), 3);
}

// The cluster lives on the heap so that the test can end its life early and look at the registries
// afterwards.
TEST_F(PClassDescriptorDynamicTest, EntersTheRegistryAndLeavesItWithItsCluster)
{
    auto* cluster = new PCluster;
    PClassDescriptorDynamic* descriptor = cluster->createDynamicClass("RuntimeRegistered", &g_parentClass);
    ASSERT_NE(descriptor, nullptr);
    // One creation makes the class visible by name in the type registry, the global namespace and
    // the cluster's own namespace, while the descriptor itself reports the cluster's namespace as
    // its home.
    EXPECT_EQ(PType::findType("RuntimeRegistered"), descriptor);
    EXPECT_EQ(globalNamespace()->getClassDescriptor("RuntimeRegistered"), descriptor);
    EXPECT_EQ(cluster->getNamespace().getClassDescriptor("RuntimeRegistered"), descriptor);
    EXPECT_EQ(descriptor->getNamespace(), &cluster->getNamespace());
    EXPECT_TRUE(descriptor->isTypeOf(g_parentClass));

    // Deleting the cluster takes its classes with it, so both global lookups must come back empty
    // rather than return a dangling descriptor.
    delete cluster;
    EXPECT_EQ(PType::findType("RuntimeRegistered"), nullptr);
    EXPECT_EQ(globalNamespace()->getClassDescriptor("RuntimeRegistered"), nullptr);
}

// Objects of a run-time class have no C++ constructor or destructor of their own, so the parent
// and the embedded members must be handled one by one.
TEST_F(PClassDescriptorDynamicTest, ObjectsAreMadeFromTheDefaultAndDestroyedPartByPart)
{
    auto* cluster = new PCluster;
    PClassDescriptorDynamic* descriptor = makeClass(*cluster, "RuntimeObjects", severalKinds());
    void* first = cluster->create(2, *descriptor);
    ASSERT_NE(first, nullptr);
    // The two objects lie back to back in one allocation, with the class size as the stride.
    void* second = static_cast<unsigned char*>(first) + descriptor->getSize();
    for (void* object : {first, second}) {
        const auto* parent = static_cast<const DynamicParent*>(static_cast<PBase*>(object));
        EXPECT_EQ(parent->m_a, 1);
        EXPECT_EQ(parent->m_c, 3);
        EXPECT_EQ(memberOf<DynamicPart>(*descriptor, object, "m_part").m_value, 7);
        EXPECT_EQ(memberOf<void*>(*descriptor, object, "m_link"), nullptr);
        EXPECT_EQ(memberOf<float>(*descriptor, object, "m_ratio"), 0.0f);
        EXPECT_EQ(memberOf<PString>(*descriptor, object, "m_label").getText(), nullptr);
    }
    // The objects are now made to differ, so that the log entries reveal which of them was
    // destroyed.
    memberOf<PString>(*descriptor, first, "m_label").set("first label");
    memberOf<DynamicPart>(*descriptor, first, "m_part").m_value = 70;
    static_cast<DynamicParent*>(static_cast<PBase*>(second))->m_a = 20;

    ASSERT_EQ(cluster->deleteObjectFromInstanceList(first), PE_OK);
    // The embedded part goes before the parent, as in C++. The second object shares the list but
    // must survive, so nothing of it is logged yet.
    EXPECT_EQ(g_log, (std::vector<std::string>{"part 70", "parent 1"}));
    g_log.clear();
    delete cluster;
    // The cluster destroys the remaining object: its part still has the default 7, its parent the
    // changed 20.
    EXPECT_EQ(g_log, (std::vector<std::string>{"part 7", "parent 20"}));
}

// A component stores its own class, and that word must name the run-time class rather than the
// compiled PComponent it derives from.
TEST_F(PClassDescriptorDynamicTest, ComponentClassesCarryTheirOwnClassWord)
{
    PCluster cluster;
    PClassDescriptorDynamic* descriptor =
        cluster.createDynamicClass("RuntimeComponent", &getClassDescriptorFor<PComponent>());
    ASSERT_NE(descriptor, nullptr);
    ASSERT_NE(descriptor->addMember(cluster, "m_speed", getTypeFor<float>(), 0), nullptr);
    void* object = cluster.create(1, *descriptor);
    ASSERT_NE(object, nullptr);
    const auto* component = static_cast<const PComponent*>(static_cast<PBase*>(object));
    EXPECT_EQ(&component->getComponentType(), descriptor);

    // The static type passed here is PComponent, so the descriptor found in the user data must
    // come from the object itself.
    PScripting::pushPlinthObjectOfOwnClass(m_state, component);
    const PScripting::PPlinthObjectUserData* pushed = PScripting::getPlinthObjectUserData(m_state, -1);
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->m_classDescriptor, descriptor);
    EXPECT_EQ(pushed->m_object, object);
    // A null object is pushed as nil, leaving no user data to inspect.
    PScripting::pushPlinthObjectOfOwnClass(m_state, nullptr);
    EXPECT_TRUE(lua_isnil(m_state, -1));
}

// Rebuilds a class from a descriptor whose sizes are read through a layout of 4-byte pointers,
// leaving the source untouched.
TEST_F(PClassDescriptorDynamicTest, BuildsAClassFromAStoredLayoutOfAnotherPointerSize)
{
    PCluster cluster;
    PClassDescriptorDynamic* stored = makeClass(cluster, "RuntimeStored", severalKinds());
    const StoredLayout layout;
    // Starts without a name and with the base class as a placeholder parent; buildFromLayout
    // supplies both from the stored class.
    auto* built = new PClassDescriptorDynamic(&cluster.getNamespace(), nullptr, *baseClass());
    ASSERT_EQ(built->buildFromLayout(*stored, &layout), PE_OK);

    EXPECT_STREQ(built->getName(), "RuntimeStored");
    // The text is equal but the address is not: the built class has its own copy and does not
    // depend on the lifetime of the stored one.
    EXPECT_NE(built->getName(), stored->getName());
    EXPECT_FALSE(built->m_nameAsString.isBorrowed());
    EXPECT_EQ(built->getParent(), &g_parentClass);
    EXPECT_EQ(memberNames(*built), memberNames(*stored));
    // Parent 12 bytes; byte 12; 4-byte pointer 16; float 20; embedded 24; 4-byte string 28; count 32.
    const int32_t expectedOffsets[] = {0, 4, 8, 12, 16, 20};
    size_t index = 0;
    for (const PClassDataMember* member :
         PSimpleDoubleListRange<PClassMember, PClassDataMember>(built->getDataMembers())) {
        const PClassDataMember* original = stored->findDataMember(member->m_name);
        EXPECT_EQ(member->m_offset, expectedOffsets[index++]) << member->m_name;
        EXPECT_EQ(member->m_type, original->m_type);
        // Unlike members added through a cluster, these carry OwnsName on top of the stored flags,
        // because no cluster list holds them and the class has to free them.
        EXPECT_EQ(member->m_flags, original->m_flags | PClassMember::OwnsName) << member->m_name;
    }
    // The 16-bit count starts at byte 32 and ends at 34; rounding up to the class alignment of 4
    // gives 36.
    EXPECT_EQ(built->getActualSize(), 34u);
    EXPECT_EQ(built->getSize(), 36u);
    EXPECT_EQ(built->getMemberCount(), 6);
    EXPECT_EQ(built->m_defaultBufferStorage.getCount(), 36u);
    // The stored class keeps its own native layout and images.
    EXPECT_EQ(stored->findDataMember("m_ratio")->m_offset, 12);
    EXPECT_EQ(stored->m_defaultBufferStorage.getCount(), stored->getSize());
    delete built;
    // The built class had the same name but did not take over the registry entry, so deleting it
    // leaves the stored class findable.
    EXPECT_EQ(PType::findType("RuntimeStored"), stored);
}

// A bad member makes the build report an error without ending it: the members after it are still
// added.
TEST_F(PClassDescriptorDynamicTest, AStoredMemberOfAForbiddenTypeIsRefusedAndTheOthersAdded)
{
    PCluster cluster;
    PClassDescriptorDynamic* stored = makeClass(cluster, "RuntimeForbidden", {{"m_before", getTypeFor<int>(), 0}});
    // Stored data may name any type: the class itself does not check its members' types.
    const int32_t offset = stored->appendMemberLayout(g_abstractClass, 0, nullptr);
    // Bypasses addMember, which would refuse the abstract type. Passing the class to the
    // constructor attaches the member, so the returned pointer need not be kept.
    new PClassDataMemberDynamic(stored, &g_abstractClass, "m_abstract", offset, PClassMember::OwnsName);
    ASSERT_NE(stored->addMember(cluster, "m_after", getTypeFor<float>(), 0), nullptr);

    auto* built = new PClassDescriptorDynamic(&cluster.getNamespace(), nullptr, *baseClass());
    // The error is returned although the result is usable, so a caller cannot take a failure to
    // mean an empty class.
    EXPECT_EQ(built->buildFromLayout(*stored, nullptr), PE_UNKNOWN_ERROR);
    EXPECT_EQ(memberNames(*built), (std::vector<std::string>{"m_before", "m_after"}));
    // m_before occupies offsets 0 to 3 and the refused member takes no room, so the float follows
    // at 4.
    EXPECT_EQ(built->findDataMember("m_after")->m_offset, 4);
    delete built;
}

// Imitates the state after loading by filling raw instances by hand, then checks that the fixup
// rebuilds layout, images and registration.
TEST_F(PClassDescriptorDynamicTest, LoadedClassesAndMembersAreFixedUpAndReplaceTheClusterClassOfTheirName)
{
    PCluster cluster;
    // A class the cluster already has under the name, with objects.
    PClassDescriptorDynamic* previous = cluster.createDynamicClass("RuntimeLoaded", &g_parentClass);
    void* previousObject = cluster.create(1, *previous);
    ASSERT_NE(previousObject, nullptr);

    // Stored descriptors and members come back as their classes' default bytes plus the stored
    // fields, stale words included.
    PInstanceList* classes = cluster.allocateInstanceList(1, classOfClasses(), 0);
    ASSERT_NE(classes, nullptr);
    auto* loaded = static_cast<PClassDescriptorDynamic*>(
        static_cast<PBase*>(classOfClasses().constructFromDefault(classes->m_firstObject)));
    // Borrowed text must lie at an even address.
    alignas(2) static char name[] = "RuntimeLoaded";
    // The size includes the terminating zero. The array is static because the string borrows it,
    // and the cluster holding the descriptor outlives the locals declared after it.
    ASSERT_EQ(loaded->m_nameAsString.setElementsFromReflection(name, sizeof name), PE_OK);
    // The parent is written through reflection, as a loader would set a stored field.
    memberOf<const PClassDescriptor*>(classOfClasses(), classes->m_firstObject, "m_parent") = &g_parentClass;
    // The stored count announces two members before any is attached, which is the state the fixup
    // has to cope with.
    loaded->m_currentMemberCount = 2;

    struct StoredMember {
        const char* name;
        const PType* type;
    };
    const StoredMember storedMembers[] = {{"m_flag", getTypeFor<unsigned char>()}, {"m_ratio", getTypeFor<float>()}};
    PInstanceList* members = cluster.allocateInstanceList(2, classOfMembers(), 0);
    ASSERT_NE(members, nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
        void* object = static_cast<unsigned char*>(members->m_firstObject) + i * classOfMembers().getSize();
        auto* member =
            static_cast<PClassDataMemberDynamic*>(static_cast<PBase*>(classOfMembers().constructFromDefault(object)));
        member->m_classDescriptor = loaded;
        member->m_type = storedMembers[i].type;
        member->m_nameAsString.set(storedMembers[i].name);
        // A deliberately stale offset: the fixup must compute 0 and 4 anew instead of trusting it.
        member->m_offset = 999;
        // Also stale, as these members belong to a cluster list; the fixup has to clear the flag
        // or the class would free them as well.
        member->m_flags = PClassMember::OwnsName;
    }

    const uint32_t counter = PClassDescriptor::getClassCounter();
    // The class is fixed up before its members, which then join a descriptor that already has its
    // name and parent.
    ASSERT_EQ(classOfClasses().fixupInstance(*classes), PE_OK);
    ASSERT_EQ(classOfMembers().fixupInstance(*members), PE_OK);

    // The index is handed out during the fixup and equals the counter read just before it.
    EXPECT_EQ(loaded->getClassIndex(), counter);
    EXPECT_EQ(cluster.getNamespace().getClassDescriptor("RuntimeLoaded"), loaded);
    EXPECT_EQ(PType::findType("RuntimeLoaded"), loaded);
    EXPECT_EQ(memberNames(*loaded), (std::vector<std::string>{"m_flag", "m_ratio"}));
    EXPECT_EQ(loaded->findDataMember("m_ratio")->m_offset, 4);
    EXPECT_EQ(loaded->findDataMember("m_flag")->m_flags, 0u);
    EXPECT_EQ(loaded->getSize(), 20u);
    EXPECT_EQ(loaded->getMemberCount(), 2);
    EXPECT_EQ(loaded->getCurrentMemberCount(), 2);
    // The lists of the replaced class now hold objects of the loaded one.
    const PInstanceList* objects = listStartingAt(cluster, previousObject);
    ASSERT_NE(objects, nullptr);
    // Existing objects are not left pointing at the replaced descriptor; their list is found by
    // the first object's address and now names the new class.
    EXPECT_EQ(objects->m_classDescriptor, loaded);

    void* made = cluster.create(1, *loaded);
    ASSERT_NE(made, nullptr);
    // m_b is not reflected, so its value 2 shows that the default image was rebuilt with the
    // parent's bytes.
    EXPECT_EQ(static_cast<DynamicParent*>(static_cast<PBase*>(made))->m_b, 2);
}

// A mismatch between the two member counts means the member list cannot be relied on, so the next
// addition drops it and begins again from the parent.
TEST_F(PClassDescriptorDynamicTest, AddingWhileTheCountersDifferStartsFromTheParentAgain)
{
    PCluster cluster;
    PClassDescriptorDynamic* descriptor = makeClass(cluster, "RuntimeRecounted", {{"m_first", getTypeFor<int>(), 0}});
    // Forces the mismatch: one member is attached while the current count claims five.
    descriptor->m_currentMemberCount = 5;
    PClassDataMemberDynamic* second = descriptor->addMember(cluster, "m_second", getTypeFor<float>(), 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(memberNames(*descriptor), std::vector<std::string>{"m_second"});
    // m_first is gone, so the float takes its place at offset 0 and the class is 12 + 4 = 16
    // bytes.
    EXPECT_EQ(second->m_offset, 0);
    EXPECT_EQ(descriptor->getSize(), 16u);
    EXPECT_EQ(descriptor->getMemberCount(), 1);
    EXPECT_EQ(descriptor->getCurrentMemberCount(), 1);
    EXPECT_EQ(globalNamespace()->getClassDescriptor("RuntimeRecounted"), descriptor);
}

// Covers passing by value, passing by pointer and the type check that rejects an object of another
// class.
TEST_F(PClassDescriptorDynamicTest, ScriptsPassObjectsOfTheClassOnly)
{
    PCluster cluster;
    PClassDescriptorDynamic* descriptor =
        makeClass(cluster, "RuntimeScripted",
                  {{"m_ratio", getTypeFor<float>(), 0}, {"m_label", &getClassDescriptorFor<PString>(), 0}});
    // The second object keeps its defaults until the copy, so the values checked there can only
    // have come from the first.
    void* source = cluster.create(2, *descriptor);
    void* target = static_cast<unsigned char*>(source) + descriptor->getSize();
    static_cast<DynamicParent*>(static_cast<PBase*>(source))->m_a = 11;
    memberOf<float>(*descriptor, source, "m_ratio") = 2.5f;
    memberOf<PString>(*descriptor, source, "m_label").set("copied");

    // A value crosses as the object at its first byte: the parent part and the run-time members
    // both come from the one script object.
    descriptor->putValueToScriptContext(m_state, static_cast<unsigned char*>(source) -
                                                     descriptor->getOffsetToBaseInAllocatedBlock());
    const int top = lua_gettop(m_state);
    descriptor->getValueFromScriptContext(m_state, static_cast<unsigned char*>(target) -
                                                       descriptor->getOffsetToBaseInAllocatedBlock());
    // Reading the value takes exactly one entry off the script stack.
    EXPECT_EQ(lua_gettop(m_state), top - 1);
    EXPECT_EQ(static_cast<DynamicParent*>(static_cast<PBase*>(target))->m_a, 11);
    EXPECT_EQ(memberOf<float>(*descriptor, target, "m_ratio"), 2.5f);
    EXPECT_STREQ(memberOf<PString>(*descriptor, target, "m_label").getText(), "copied");

    // Pointers hold the object's own address.
    void* pointer = static_cast<unsigned char*>(source) - descriptor->getOffsetToBase();
    descriptor->putPointerToScriptContext(m_state, &pointer);
    void* read = nullptr;
    descriptor->getPointerFromScriptContext(m_state, &read);
    EXPECT_EQ(read, pointer);

    DynamicPart part;
    // The type error is raised inside the script state, so the call runs protected and the message
    // comes back as a string instead of ending the test.
    const std::optional<std::string> error = protectedCall([&](lua_State* state) {
        PScripting::PScriptAccessors::pushObject(state, &part, g_partClass);
        void* wrong = nullptr;
        descriptor->getPointerFromScriptContext(state, &wrong);
    });
    ASSERT_TRUE(error.has_value());
    // The message must name both the class found and the run-time class required.
    EXPECT_NE(error->find("Object pointer obtained from script was of type \"DynamicPart\" when an object of type "
                          "\"RuntimeScripted\" was required."),
              std::string::npos)
        << *error;
}

} // namespace
