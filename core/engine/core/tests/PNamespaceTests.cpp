/*
 * Exercises class registration in PNamespace: adding and refusing classes by name, list order,
 * hierarchy numbers, offset computation, teardown and the lookup of persisted class references.
 * The descriptors at file scope are shared by the tests, so what one test registers has to be gone
 * before the next one counts on a fresh registry. Most tests register descriptors, then look at
 * the global namespace and at the flags and offsets written back into the descriptors. Where a
 * warning matters, a CapturingSink is created just before the step that should or should not log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using Plinth::Testing::baseClass;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::globalNamespace;
using Plinth::Testing::ReflectionTest;

namespace {

// Stands in front of PBase in NsAlpha, so that the PBase part of an NsAlpha does not start at the
// object's own address. The offset tests depend on that gap.
struct NsTagged : PMemoryBase {
    virtual ~NsTagged() = default;
    int32_t m_tag = 0;
};

struct NsAlpha : NsTagged, PBase {
    PLINTH_REFLECTED_CLASS(NsAlpha);

    // The count is static and keeps growing across tests, so a test compares it with a value it
    // read beforehand.
    ~NsAlpha() override { ++s_destroyed; }
    int32_t m_level = 4;
    static inline int s_destroyed = 0;
    static void reflectRegister();
};
struct NsAlphaChild : NsAlpha {
    float m_weight = 0.5f;
    static void reflectRegister();
};
struct NsOther : PBase {
    int32_t m_value = 0;
    static void reflectRegister();
};
// A different class that claims an existing name.
struct NsImpostor : PBase {
    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(g_alphaClass, PCompiledClassDescriptor<NsAlpha>("NsAlpha"));
PCompiledClassDescriptor<NsAlphaChild, NsAlpha> g_alphaChildClass("NsAlphaChild");
PCompiledClassDescriptor<NsOther> g_otherClass("NsOther");
// Given its name, namespace, parent and parent offset by hand, which lets it carry the name
// NsAlpha while being a separate descriptor for a separate type.
PClassDescriptorConcrete<NsImpostor> g_impostorClass(globalNamespace(), "NsAlpha", sizeof(NsImpostor),
                                                     alignof(NsImpostor), baseClass(), 0);

void NsAlpha::reflectRegister()
{
    bindMember<"m_level", &NsAlpha::m_level>(g_alphaClass);
    // The flag is set nowhere else in this file, so finding it on the descriptor shows that
    // registerClass ran this hook.
    g_alphaClass.addFlags(PClassDescriptor::SerializeUnpacked);
}

void NsAlphaChild::reflectRegister()
{
    bindMember<"m_weight", &NsAlphaChild::m_weight>(g_alphaChildClass);
}

void NsOther::reflectRegister() {}

void NsImpostor::reflectRegister() {}

struct NsNode : PBase {};

// Counts destroyed descriptors, not destroyed NsNode instances. It shows which descriptors a
// namespace deletes when it goes away.
struct CountedClass : PClassDescriptorConcrete<NsNode> {
    using PClassDescriptorConcrete<NsNode>::PClassDescriptorConcrete;
    ~CountedClass() override { ++s_destroyed; }
    static inline int s_destroyed = 0;
};

// Copies the namespace's linked list into a vector in list order, so that a test can compare the
// whole order at once or keep it while the registry changes.
std::vector<const PClassDescriptor*> classList(const PNamespace& space)
{
    std::vector<const PClassDescriptor*> classes;
    for (const PClassDescriptor* descriptor : PSimpleDoubleListRange<PClassDescriptor>(space.getClasses()))
        classes.push_back(descriptor);
    return classes;
}

class PNamespaceTest : public ReflectionTest {};

} // namespace

TEST_F(PNamespaceTest, HookRegistersByNameTwiceAndAddsMembers)
{
    g_alphaClass.registerClass();
    EXPECT_EQ(PType::findType("NsAlpha"), &g_alphaClass);
    EXPECT_EQ(globalNamespace()->getClassDescriptor("NsAlpha"), &g_alphaClass);
    EXPECT_TRUE(g_alphaClass.hasFlags(PClassDescriptor::Registered | PClassDescriptor::SerializeUnpacked));
    ASSERT_NE(g_alphaClass.findDataMember("m_level"), nullptr);
    // A null name is a valid question with the answer "not found", and the lookup is
    // case-sensitive, so "nsalpha" does not match NsAlpha.
    EXPECT_EQ(globalNamespace()->getClassDescriptor(nullptr), nullptr);
    EXPECT_EQ(globalNamespace()->getClassDescriptor("nsalpha"), nullptr);
}

TEST_F(PNamespaceTest, SecondClassOfAnExistingNameIsRefusedAndTheFirstStays)
{
    g_alphaClass.registerClass();
    // Created after the first registration, so it holds only what the repeated and the refused
    // registration log.
    CapturingSink sink;
    g_alphaClass.registerClass();
    EXPECT_TRUE(sink.m_lines.empty()) << "the same class again changes nothing";

    g_impostorClass.registerClass();
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "A class descriptor with the name \"NsAlpha\" already exists in this namespace\n");
    EXPECT_EQ(globalNamespace()->getClassDescriptor("NsAlpha"), &g_alphaClass);
    EXPECT_EQ(PType::findType("NsAlpha"), &g_alphaClass);
    // Being refused keeps the descriptor out of the list, yet the Registered flag is still set.
    // The flag alone therefore does not prove that a class can be found by name; isLinked tells
    // the two cases apart.
    EXPECT_FALSE(g_impostorClass.isLinked());
    EXPECT_TRUE(g_impostorClass.hasFlags(PClassDescriptor::Registered));
}

TEST_F(PNamespaceTest, ChildrenFollowTheirParentInTheClassList)
{
    g_alphaClass.registerClass();
    g_otherClass.registerClass();
    g_alphaChildClass.registerClass();
    // A class whose parent is not in the list goes to the front, and one whose parent is there
    // goes behind it. NsAlpha gives {Alpha}, NsOther gives {Other, Alpha}, and the child then
    // lands after Alpha: {Other, Alpha, AlphaChild}.
    const std::vector<const PClassDescriptor*> expected = {&g_otherClass, &g_alphaClass, &g_alphaChildClass};
    EXPECT_EQ(classList(*globalNamespace()), expected);
}

TEST_F(PNamespaceTest, HierarchyNumberingGivesEachSubtreeAContiguousRange)
{
    // PBase is the only root; A and C are its children, B is A's child.
    struct Order {
        // Names in the order the descriptors are constructed, whereas the numbers below are
        // indexed by slot: 0 for A, 1 for B, 2 for C.
        const char* constructed[3];
        int32_t expected[3]; // numbers of A, B and C
    };
    // Siblings are numbered in construction order, and a child comes directly after its parent.
    // Built as C, A, B, the root takes 0, C takes 1, A takes 2 and B takes 3, so A's subtree is
    // the range 2 to 3. B must come after A in each row because it needs A's address as its
    // parent.
    const Order orders[] = {
        {{"A", "B", "C"}, {1, 2, 3}},
        {{"C", "A", "B"}, {2, 3, 1}},
    };
    for (const Order& order : orders) {
        PNamespace::terminateClasses();
        PInternal::registerBaseClass();
        // Optionals let the descriptors be built in the order of the row and destroyed one by one
        // in the opposite order, which a plain array could not do.
        std::optional<PClassDescriptorConcrete<NsNode>> nodes[3];
        PClassDescriptorConcrete<NsNode>* a = nullptr;
        for (int i = 0; i < 3; ++i) {
            const std::string name = order.constructed[i];
            const int slot = name[0] - 'A';
            const PClassDescriptor* parent = slot == 1 ? static_cast<const PClassDescriptor*>(a) : baseClass();
            nodes[slot].emplace(globalNamespace(), order.constructed[i], sizeof(NsNode), alignof(NsNode), parent, 0);
            if (slot == 0)
                a = &*nodes[0];
        }
        // Both rounds add the nodes in slot order A, B, C, so the different numbers can only come
        // from the order of construction.
        for (auto& node : nodes)
            node->addToNamespace();

        ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
        EXPECT_EQ(getClassDescriptorFor<PBase>().getHierarchyIndex(), 0);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(nodes[slot]->getHierarchyIndex(), order.expected[slot]) << "class " << char('A' + slot);
        // PBase and the three nodes.
        EXPECT_EQ(PNamespace::getClassCount(), 4u);

        // Descriptors go in reverse construction order, handing their indices back.
        for (int i = 2; i >= 0; --i)
            nodes[order.constructed[i][0] - 'A'].reset();
    }
}

// What a reflection test found, a registry of its own in between leaves unchanged: the classes in
// their order, registered, initialised and numbered as before, without a warning about late classes.
TEST_F(PNamespaceTest, ARegistrySnapshotPutsBackWhatItFound)
{
    registerAndInitialise({&g_alphaClass, &g_otherClass, &g_alphaChildClass});
    ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
    const std::vector<const PClassDescriptor*> before = classList(*globalNamespace());
    const int32_t otherNumber = g_otherClass.getHierarchyIndex();
    // Lives outside the inner scope, so it also catches anything logged while the snapshot
    // restores the classes at the closing brace.
    CapturingSink sink;
    {
        // Has to be taken before terminateClasses empties the registry. Its destructor puts the
        // saved state back when the scope ends.
        Plinth::Testing::ClassRegistrySnapshot saved;
        PNamespace::terminateClasses();
        PInternal::registerBaseClass();
        g_otherClass.registerClass();
        ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
        // If NsOther had the same number in both registries, the comparison after the scope would
        // pass even with nothing restored.
        ASSERT_NE(g_otherClass.getHierarchyIndex(), otherNumber);
    }
    EXPECT_EQ(classList(*globalNamespace()), before);
    EXPECT_EQ(globalNamespace()->getState(), PNamespace::Initialised);
    for (const PClassDescriptor* descriptor : before)
        EXPECT_TRUE(descriptor->hasFlags(PClassDescriptor::Registered)) << descriptor->getName();
    EXPECT_EQ(g_otherClass.getHierarchyIndex(), otherNumber);
    EXPECT_EQ(PNamespace::getClassCount(), before.size());
    EXPECT_TRUE(sink.m_lines.empty());
}

TEST_F(PNamespaceTest, InitialisationComputesOffsetsAndBuildsImagesThenWarnsAboutLateClasses)
{
    // The child is registered before its parent, so the offsets checked below have to come out
    // right without relying on registration order.
    g_alphaChildClass.registerClass();
    g_alphaClass.registerClass();
    EXPECT_EQ(globalNamespace()->getState(), PNamespace::NotInitialised);

    registerAndInitialise({});
    EXPECT_EQ(globalNamespace()->getState(), PNamespace::Initialised);
    const int32_t alphaOffset = parentOffsetOf<NsAlpha, PBase>();
    // With an offset of 0 the sums below would hold even if a step of the chain were left out.
    ASSERT_GT(alphaOffset, 0);
    EXPECT_EQ(g_alphaClass.getOffsetToBase(), alphaOffset);
    // Offsets add up along the parent chain: from NsAlphaChild to its NsAlpha part, then from
    // there to PBase.
    EXPECT_EQ(g_alphaChildClass.getOffsetToBase(), alphaOffset + (parentOffsetOf<NsAlphaChild, NsAlpha>()));
    EXPECT_EQ(g_alphaChildClass.getOffsetToBaseInAllocatedBlock(), g_alphaChildClass.getOffsetToBase());
    EXPECT_TRUE(g_alphaChildClass.hasFlags(PClassDescriptor::ImagesBuilt));
    EXPECT_TRUE(g_alphaClass.hasFlags(PClassDescriptor::ImagesBuilt));

    CapturingSink sink;
    // Registration after initialisation is still carried out; the warning does not stop the class
    // from being found by name.
    g_otherClass.registerClass();
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Adding class 'NsOther' to namespace after initialization\n");
    EXPECT_EQ(globalNamespace()->getClassDescriptor("NsOther"), &g_otherClass);

    // A part placed before its parent's (a run-time class) does not move the block offset.
    PClassDescriptorConcrete<NsNode> appended(globalNamespace(), "NsAppended", 8, 4, &g_alphaClass,
                                              -int32_t(g_alphaClass.getSize()));
    // Called by hand because this descriptor is never added to the namespace, so no initialisation
    // pass reaches it.
    appended.computeOffsets();
    // The offset to the parent is minus the parent's size and is added to the parent's own offset.
    // With an alphaOffset of 16 and a size of 32, say, the result is 16 - 32 = -16, while the
    // offset within the block stays 16.
    EXPECT_EQ(appended.getOffsetToBase(), alphaOffset - int32_t(g_alphaClass.getSize()));
    EXPECT_EQ(appended.getOffsetToBaseInAllocatedBlock(), g_alphaClass.getOffsetToBaseInAllocatedBlock());

    PNamespace::terminateClasses();
    EXPECT_FALSE(globalNamespace()->hasClasses());
    EXPECT_EQ(globalNamespace()->getState(), PNamespace::NotInitialised);
    // Teardown has to clear the flag on the late NsOther and on the base class too, or they would
    // still claim to be registered in an empty registry.
    const PClassDescriptor* registered[] = {&g_alphaClass, &g_alphaChildClass, &g_otherClass, baseClass()};
    for (const PClassDescriptor* descriptor : registered)
        EXPECT_FALSE(descriptor->hasFlags(PClassDescriptor::Registered)) << descriptor->getName();
}

TEST_F(PNamespaceTest, ClassesOfOtherNamespacesAreFoundFromTheGlobalOne)
{
    {
        PNamespace cluster;
        EXPECT_FALSE(cluster.isGlobal());
        std::optional<PClassDescriptorConcrete<NsNode>> loaded;
        loaded.emplace(&cluster, "NsLoaded", sizeof(NsNode), alignof(NsNode), baseClass(), 0);
        // Constructing a descriptor with a namespace does not make it findable; only
        // addToNamespace does.
        EXPECT_EQ(globalNamespace()->getClassDescriptor("NsLoaded"), nullptr);
        loaded->addToNamespace();
        EXPECT_EQ(cluster.getClassDescriptor("NsLoaded"), &*loaded);
        EXPECT_EQ(globalNamespace()->getClassDescriptor("NsLoaded"), &*loaded);
        EXPECT_TRUE(cluster.isLinked());

        // Destroying the descriptor takes it out of its namespace, and since it was the last class
        // there, the namespace leaves the global list as well.
        loaded.reset();
        EXPECT_FALSE(cluster.isLinked()) << "an empty namespace leaves the global list";
        EXPECT_EQ(globalNamespace()->getClassDescriptor("NsLoaded"), nullptr);
    }

    // A namespace destroys the run-time classes it holds and only unlinks the others.
    const int destroyedBefore = CountedClass::s_destroyed;
    // Declared outside the scope of the namespace so that it outlives it. The namespace must leave
    // this descriptor alive, since the optional still owns it.
    std::optional<CountedClass> compiled;
    {
        PNamespace cluster;
        compiled.emplace(&cluster, "NsCompiledInCluster", sizeof(NsNode), alignof(NsNode), baseClass(), 0);
        auto* runtime = new CountedClass(&cluster, "NsRuntime", sizeof(NsNode), alignof(NsNode), baseClass(), 0);
        // This flag hands the heap descriptor over to the namespace, which deletes it in its
        // destructor. Nothing else in the test frees it.
        runtime->addFlags(PClassDescriptor::RuntimeClass);
        cluster.addClass(*compiled);
        cluster.addClass(*runtime);
        EXPECT_TRUE(cluster.isLinked());
    }
    // Exactly one more: the run-time descriptor. A count of two would mean that the compiled one
    // had been destroyed under its owner.
    EXPECT_EQ(CountedClass::s_destroyed, destroyedBefore + 1);
    EXPECT_FALSE(compiled->isLinked());
    EXPECT_EQ(globalNamespace()->getClassDescriptor("NsCompiledInCluster"), nullptr);
}

TEST_F(PNamespaceTest, ClassesAreFoundCreatedAndDestroyedByName)
{
    registerAndInitialise({&g_alphaClass, &g_alphaChildClass});
    const PClassDescriptor* found = globalNamespace()->getClassDescriptor("NsAlphaChild");
    ASSERT_EQ(found, &g_alphaChildClass);

    void* block = allocateAligned(found->getSize(), found->getAlignment());
    ASSERT_NE(block, nullptr);
    // Descriptors work with the address of the PBase part, which lies inside the block and not at
    // its start.
    void* object = static_cast<unsigned char*>(block) + found->getOffsetToBaseInAllocatedBlock();
    ASSERT_EQ(found->constructFromDefault(object), object);
    // The void pointer holds a PBase address, so it must become a PBase pointer first and be cast
    // down from there. Each step subtracts an offset, and the result is the start of the block.
    auto* child = static_cast<NsAlphaChild*>(static_cast<NsAlpha*>(static_cast<PBase*>(object)));
    EXPECT_EQ(static_cast<void*>(child), block);
    EXPECT_EQ(child->m_level, 4);
    EXPECT_EQ(child->m_weight, 0.5f);

    const int destroyed = NsAlpha::s_destroyed;
    // Runs the destructor but leaves the memory alone. The block is freed separately, through the
    // address that was allocated and not through the PBase address.
    EXPECT_TRUE(found->destructInstance(object));
    EXPECT_EQ(NsAlpha::s_destroyed, destroyed + 1);
    deallocate(block);
}

TEST_F(PNamespaceTest, CoreClassesRegisterThroughTheirHooks)
{
    PType::registerCoreTypes();
    PClassDescriptor& classDescriptor = getClassDescriptorFor<PClassDescriptor>();
    const PClassDescriptor& baseClass = getClassDescriptorFor<PBase>();
    PInternal::registerBaseClass();
    EXPECT_TRUE(baseClass.hasFlags(PClassDescriptor::Registered | PClassDescriptor::SerializeUnpacked));
    EXPECT_EQ(globalNamespace()->getClassDescriptor("PBase"), &baseClass);
    ASSERT_NE(baseClass.getDefaultBuffer(), nullptr);
    // The default, validation and write-mask images of PBase follow each other directly, one
    // element apart.
    EXPECT_EQ(baseClass.getValidationBuffer(), baseClass.getDefaultBuffer() + 1);
    EXPECT_EQ(baseClass.getWriteMaskBuffer(), baseClass.getDefaultBuffer() + 2);

    PClassDescriptor* cores[] = {&classDescriptor, &getClassDescriptorFor<PNamespace>(),
                                 &getClassDescriptorFor<PClassMember>()};
    for (PClassDescriptor* core : cores) {
        core->registerClass();
        EXPECT_EQ(PType::findType(core->getName()), core);
        EXPECT_EQ(globalNamespace()->getClassDescriptor(core->getName()), core);
        EXPECT_EQ(core->getParent(), &baseClass);
    }
    const PClassDataMember* owner = getClassDescriptorFor<PClassMember>().findDataMember("m_classDescriptor");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->m_type, &classDescriptor);
    EXPECT_EQ(owner->m_flags, PClassDataMember::IsPointer);
    // Checked through the type registry: the member's type must be the very object registered for
    // unsigned int, not just one of the same name.
    EXPECT_EQ(getClassDescriptorFor<PClassMember>().findDataMember("m_flags")->m_type, getTypeFor<unsigned int>());

    // Pointers to classes are stored by name and resolved through the registry.
    g_alphaClass.registerClass();
    const char* text = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(classDescriptor.getUserFixupWriter()(&g_alphaClass, &text, &length), PE_OK);
    EXPECT_STREQ(text, "NsAlpha");
    // The length includes the terminator: seven letters and one zero.
    EXPECT_EQ(length, 8u);
    PClassDescriptorConcrete<NsNode> runtime(globalNamespace(), "NsRuntimeClass", sizeof(NsNode), alignof(NsNode),
                                             &baseClass, 0);
    runtime.addFlags(PClassDescriptor::RuntimeClass);
    // A run-time class is refused, although it has a name like the others.
    EXPECT_EQ(classDescriptor.getUserFixupWriter()(&runtime, &text, &length), PE_WRONG_TYPE);

    struct Case {
        const char* text;
        PResult result;
        const void* pointer;
    };
    // A name that belongs to a type which is not a class gives PE_WRONG_TYPE, while an unknown or
    // null name gives PE_NOT_FOUND.
    const Case cases[] = {
        {"NsAlpha", PE_OK, &g_alphaClass},
        {"NsMissing", PE_NOT_FOUND, nullptr},
        {"PInt32", PE_WRONG_TYPE, nullptr},
        {nullptr, PE_NOT_FOUND, nullptr},
    };
    for (const Case& c : cases) {
        // Starts out non-null, so the failing cases pass only if the resolver writes null into it.
        void* pointer = &text;
        EXPECT_EQ(classDescriptor.resolveUserFixup(&pointer, c.text, 0, nullptr), c.result) << (c.text ? c.text : "(null)");
        EXPECT_EQ(pointer, c.pointer);
    }
}
