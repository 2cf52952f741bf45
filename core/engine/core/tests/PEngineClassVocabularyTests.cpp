/*
 * Checks the engine's class table on two levels: the rows with the descriptors built from them,
 * and the classes that end up registered in the global namespace. The plain tests look rows up by
 * name, follow parent names up to PBase and compare table descriptors with their rows. The
 * fixture's tests register classes through module utilities, through a request for a namespace or
 * through class descriptors, then compare the result with the same rows. The global namespace is
 * shared state, so exact class counts hold only when a test begins with it empty. Registration has
 * to come before class initialisation, and hierarchy numbering after both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/tests/SceneCodeClasses.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/world/PCloneHistory.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/maths/PRandomGenerator.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/PUtility.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::ReflectionTest;

using Plinth::Testing::hasCodeInUnlinkedModule;
using Plinth::Testing::isSceneCodeClass;

namespace {

using N = PEngineNamespace;
using Kind = PEngineClassKind;
using Vocabulary = PEngineClassVocabulary;

// A registered descriptor also carries the Registered flag, so its flags are cut down to these
// bits before they are compared with what the table's kind stands for.
constexpr uint32_t KindBits = PClassDescriptor::Abstract | PClassDescriptor::HeaderClass |
                              PClassDescriptor::NoDefaultConstructor;

// The name must be one the table lists. The result is a reference to the table's own row, so
// callers may compare two rows by address, as the test on classes with code does.
const PEngineClass& row(const char* name)
{
    const PEngineClass* engineClass = Vocabulary::findClass(name);
    EXPECT_NE(engineClass, nullptr) << name;
    return *engineClass;
}

// The names from a class up to the root.
std::vector<std::string> chainOf(const char* name)
{
    std::vector<std::string> chain;
    // The climb ends when the lookup gives null. That happens after PBase, whose parent is null,
    // but also after a class whose parent is not listed, so the last name tells the two apart. An
    // unlisted starting name gives an empty chain.
    for (const PEngineClass* engineClass = Vocabulary::findClass(name); engineClass;
         engineClass = Vocabulary::findClass(engineClass->m_parent)) {
        chain.emplace_back(engineClass->m_name);
        // Parents that form a loop would never reach null. A chain longer than the table must have
        // repeated a name, so with 393 rows the walk gives up at 394 names.
        if (chain.size() > Vocabulary::getClasses().size())
            break;
    }
    return chain;
}

// Walks the global namespace's list instead of asking for a stored count, so it includes whatever
// was registered by any route, vocabulary class or not.
size_t registeredClassCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const PClassDescriptor* descriptor :
         PSimpleDoubleListRange<PClassDescriptor>(PNamespace::GetGlobalNamespace().getClasses()))
        ++count;
    return count;
}

// The registered class has the table's name, parent and kind.
void expectRegisteredAsListed(const PEngineClass& engineClass)
{
    SCOPED_TRACE(engineClass.m_name);
    const PClassDescriptor* descriptor = PNamespace::GetGlobalNamespace().getClassDescriptor(engineClass.m_name);
    // A failed assertion returns from this helper only, so a caller's loop goes on to its next
    // class. The helper has to return void for that.
    ASSERT_NE(descriptor, nullptr);
    EXPECT_TRUE(descriptor->hasFlags(PClassDescriptor::Registered));
    // The type lookup and the namespace lookup must lead to the same object, not merely to two
    // descriptors of the same name.
    EXPECT_EQ(PType::findType(engineClass.m_name), descriptor);
    EXPECT_EQ(descriptor->getFlags() & KindBits, Vocabulary::getKindFlags(engineClass.m_kind));
    if (engineClass.m_parent) {
        // The parent is reached through the descriptor's own pointer, so this check passes whether
        // or not the parent is itself registered. The module test relies on that: it starts
        // modules without registering PBase.
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), engineClass.m_parent);
    } else {
        EXPECT_EQ(descriptor->getParent(), nullptr);
    }
}

} // namespace

TEST(PEngineClassVocabulary, ListsClassesWithTheirParentsKindsAndNamespaces)
{
    struct Case {
        const char* name;
        const char* parent;
        Kind kind;
        N engineNamespace;
    };
    // The samples take in all six kinds, the root with its null parent, and classes whose parent
    // is a platform layer, such as PClusterHeader over PClusterHeaderD3D11.
    const Case cases[] = {
        {"PBase", nullptr, Kind::Base, N::Plinth},
        {"PClassDescriptor", "PBase", Kind::Abstract, N::Plinth},
        {"PCameraOrthographic", "PCameraProjection", Kind::Concrete, N::Plinth},
        {"PShadowSplit", "PBase", Kind::Concrete, N::PRendering},
        {"PParameterBuffer", "PParameterBufferBase", Kind::HeaderWithoutDefaultConstructor, N::PRendering},
        {"PPhysicsInterface", "PPhysicsInterfaceBullet", Kind::Abstract, N::PPhysics},
        {"PModifierNetworkInfoPacket", "PBase", Kind::Header, N::PDynamicGeometry},
        {"PInstanceListHeader", "PBase", Kind::Concrete, N::PSerialization},
        {"PClusterHeader", "PClusterHeaderD3D11", Kind::Concrete, N::PSerialization},
        {"PEmitterInstance", "PDynamicMeshInstance", Kind::WithoutDefaultConstructor, N::PParticle},
        {"PParticleFxAnimationNetworkInstance", "PAnimationNetworkInstance", Kind::Concrete, N::PParticle},
        {"PCloneHistory", "PCloneHistoryBase", Kind::WithoutDefaultConstructor, N::PCloning},
        {"PVisionTrackerWin32", "PVisionTrackerBase", Kind::Abstract, N::PVision},
        {"POctreeChildren", "PBase", Kind::WithoutDefaultConstructor, N::PHierarchy},
        {"PGameSettings", "PBase", Kind::Concrete, N::PGame},
    };
    for (const Case& c : cases) {
        const PEngineClass& engineClass = row(c.name);
        if (c.parent) {
            EXPECT_STREQ(engineClass.m_parent, c.parent) << c.name;
        } else {
            EXPECT_EQ(engineClass.m_parent, nullptr) << c.name;
        }
        EXPECT_EQ(engineClass.m_kind, c.kind) << c.name;
        EXPECT_EQ(engineClass.m_namespace, c.engineNamespace) << c.name;
    }
    // Names are matched as the table spells them. PShadowSplit is listed above without an outer
    // class, so the qualified spelling finds nothing.
    EXPECT_EQ(Vocabulary::findClass("PShadowCaster::PShadowSplit"), nullptr);
    // A null name is a valid question with a null answer. chainOf depends on this to stop after
    // the root.
    EXPECT_EQ(Vocabulary::findClass(nullptr), nullptr);
}

TEST(PEngineClassVocabulary, NamesAreDistinctAndCountsMatchEveryNamespaceAndKind)
{
    std::set<std::string> names;
    std::map<N, int> perNamespace;
    std::map<Kind, int> perKind;
    for (const PEngineClass& engineClass : Vocabulary::getClasses()) {
        // The insertion reports false for a name already in the set, so a duplicate is named here,
        // while the size check below would show only that the total is short.
        EXPECT_TRUE(names.insert(engineClass.m_name).second) << engineClass.m_name;
        ++perNamespace[engineClass.m_namespace];
        ++perKind[engineClass.m_kind];
    }
    // The namespace counts and the kind counts below each add up to this same 393. Adding a class
    // means raising the total, one namespace and one kind together; moving a class between
    // namespaces changes two namespace counts and leaves the total alone.
    EXPECT_EQ(names.size(), 393u);
    const std::map<N, int> expectedPerNamespace = {
        {N::Plinth, 22},          {N::PScripting, 5},        {N::PInputs, 29},         {N::PGeometry, 20},
        {N::PRendering, 93},      {N::PPhysics, 40},         {N::PScene, 1},           {N::PLOD, 2},
        {N::PGameplay, 13},       {N::PDynamicGeometry, 15}, {N::PAnimation, 33},      {N::PPostProcessing, 35},
        {N::PSerialization, 4},   {N::POccluderGeometry, 2}, {N::PSprite, 6},          {N::PParticle, 44},
        {N::PCloning, 2},         {N::PRandom, 1},           {N::PFramework, 4},       {N::PVision, 6},
        {N::PAudio, 11},          {N::PHierarchy, 4},        {N::PGame, 1},
    };
    // Comparing whole maps also compares their keys. A namespace gets a key when its first class
    // is met, so one that appears in the table but not in the expected list fails too.
    EXPECT_EQ(perNamespace, expectedPerNamespace);
    const std::map<Kind, int> expectedPerKind = {
        {Kind::Base, 1},      {Kind::Concrete, 325}, {Kind::WithoutDefaultConstructor, 40},
        {Kind::Abstract, 21}, {Kind::Header, 5},     {Kind::HeaderWithoutDefaultConstructor, 1},
    };
    EXPECT_EQ(perKind, expectedPerKind);
}

TEST(PEngineClassVocabulary, EveryParentIsListedAndEveryChainEndsAtPBase)
{
    size_t deepest = 0;
    for (const PEngineClass& engineClass : Vocabulary::getClasses()) {
        const std::vector<std::string> chain = chainOf(engineClass.m_name);
        EXPECT_EQ(chain.back(), "PBase") << engineClass.m_name;
        // A missing parent already cuts the chain short of PBase. This second check tells that
        // cause apart from a chain that ends wrongly for another reason.
        if (engineClass.m_parent) {
            EXPECT_NE(Vocabulary::findClass(engineClass.m_parent), nullptr) << engineClass.m_name;
        }
        // Depth counts steps to the root, not names. PPhysicsBox has seven names in its chain,
        // hence the depth of 6 expected below.
        deepest = std::max(deepest, chain.size() - 1);
    }
    EXPECT_EQ(deepest, 6u);
    EXPECT_EQ(chainOf("PPhysicsBox"), (std::vector<std::string>{"PPhysicsBox", "PPhysicsBoxBullet", "PPhysicsBoxBase",
                                                                "PPhysicsShape", "PPhysicsShapeBullet",
                                                                "PPhysicsShapeBase", "PBase"}));
    EXPECT_EQ(chainOf("PDataBlock"),
              (std::vector<std::string>{"PDataBlock", "PDataBlockD3D11", "PDataBlockBase", "PBase"}));
}

// A table class's descriptor describes no bytes beyond its nearest ancestor with code, so a class
// with code may derive from one only when that ancestor is PBase: the class then describes every
// field it inherits.
TEST(PEngineClassVocabulary, AClassWithCodeDerivesFromAClassWithCodeOrFromTableClassesOverPBase)
{
    for (const PEngineClass& engineClass : Vocabulary::getClasses()) {
        if (engineClass.m_source != PEngineClassSource::Code || !engineClass.m_parent)
            continue;
        const PEngineClass* ancestor = &row(engineClass.m_parent);
        // Skips over table classes to the nearest ancestor with code. The climb needs each chain
        // to end in a row marked as code, because a table row at the root would have no parent to
        // move on to.
        while (ancestor->m_source == PEngineClassSource::Table)
            ancestor = &row(ancestor->m_parent);
        // When the direct parent has code the loop takes no step and the ancestor is still that
        // parent, so nothing more is required. A difference means at least one table class was
        // passed, and then the ancestor must be PBase.
        if (ancestor != &row(engineClass.m_parent)) {
            EXPECT_STREQ(ancestor->m_name, "PBase") << engineClass.m_name;
        }
    }
}

TEST(PEngineClassVocabulary, TableDescriptorsAreBuiltInTableOrderWithOnlyTheirKindBits)
{
    const PClassDescriptor* previous = nullptr;
    for (const PEngineClass& engineClass : Vocabulary::getClasses()) {
        SCOPED_TRACE(engineClass.m_name);
        PClassDescriptor* descriptor = Vocabulary::findTableDescriptor(engineClass.m_name);
        // Classes with code have descriptors of their own, so the table must not offer a second
        // one for them.
        if (engineClass.m_source == PEngineClassSource::Code) {
            EXPECT_EQ(descriptor, nullptr);
            continue;
        }
        ASSERT_NE(descriptor, nullptr);
        // Compares the pointers, not the characters: the descriptor must refer to the row's own
        // name string.
        EXPECT_EQ(descriptor->getName(), engineClass.m_name);
        EXPECT_EQ(descriptor->getNamespace(), &PNamespace::GetGlobalNamespace());
        EXPECT_EQ(descriptor->getFlags() & PClassDescriptor::KindMask, Vocabulary::getKindFlags(engineClass.m_kind));
        EXPECT_EQ(descriptor->getOffsetFromParent(), 0);
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), engineClass.m_parent);
        // A table parent can be checked by identity. A parent with code has no table descriptor to
        // compare with, so for it the name check above has to do.
        if (row(engineClass.m_parent).m_source == PEngineClassSource::Table) {
            EXPECT_EQ(descriptor->getParent(), Vocabulary::findTableDescriptor(engineClass.m_parent));
        }
        // The previous descriptor is carried across rows with code, so class indices must run on
        // without a gap from one table row to the next, however many code rows lie between.
        if (previous) {
            EXPECT_EQ(descriptor->getClassIndex(), previous->getClassIndex() + 1);
        }
        previous = descriptor;
    }
    // A descriptor may be built before its parent's: only the address is taken.
    const PClassDescriptor* tracker = Vocabulary::findTableDescriptor("PVisionTracker");
    const PClassDescriptor* trackerLayer = Vocabulary::findTableDescriptor("PVisionTrackerWin32");
    // PVisionTracker comes before its parent PVisionTrackerWin32 in the table and so has the lower
    // class index, yet its parent pointer must still be right.
    EXPECT_LT(tracker->getClassIndex(), trackerLayer->getClassIndex());
    EXPECT_EQ(tracker->getParent(), trackerLayer);
    EXPECT_EQ(Vocabulary::findTableDescriptor("PNoSuchClass"), nullptr);
}

TEST(PEngineClassVocabulary, KindFlagsFollowTheDescriptorKinds)
{
    struct Case {
        Kind kind;
        uint32_t flags;
    };
    // The combined kind is the union of its two parts: 0x4 for a header and 0x8 for no default
    // constructor give 0xC. Base and Concrete both give 0, so flags alone cannot tell the root
    // from an ordinary class.
    const Case cases[] = {
        {Kind::Base, 0x0},     {Kind::Concrete, 0x0}, {Kind::WithoutDefaultConstructor, 0x8},
        {Kind::Abstract, 0x2}, {Kind::Header, 0x4},   {Kind::HeaderWithoutDefaultConstructor, 0xC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vocabulary::getKindFlags(c.kind), c.flags) << int(c.kind);
}

class PEngineClassVocabularyRegistration : public ReflectionTest {};

TEST_F(PEngineClassVocabularyRegistration, AModuleStartRegistersItsClassesWithTheirParents)
{
    struct Case {
        const char* module;
        N engineNamespace;
    };
    const Case cases[] = {
        {"Scripting", N::PScripting}, {"Rendering", N::PRendering}, {"Gameplay", N::PGameplay},
        {"Hierarchy", N::PHierarchy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        PUtility* utility = PUtility::find(c.module);
        ASSERT_NE(utility, nullptr);
        CapturingSink sink;
        EXPECT_EQ(utility->initialize(), PE_OK);
        size_t listed = 0;
        for (const PEngineClass& engineClass : Vocabulary::getClasses()) {
            // Rows left out here have their code elsewhere and are not registered by this module's
            // start. The rows that remain must resolve to their table descriptors, which the
            // identity check below confirms.
            if (engineClass.m_namespace != c.engineNamespace || hasCodeInUnlinkedModule(engineClass) ||
                isSceneCodeClass(engineClass.m_name))
                continue;
            expectRegisteredAsListed(engineClass);
            EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor(engineClass.m_name),
                      Vocabulary::findTableDescriptor(engineClass.m_name));
            ++listed;
        }
        // The loop proves that the listed classes are present; the equal count proves that the
        // start registered nothing else, not even parents from other namespaces such as PBase.
        EXPECT_EQ(registeredClassCount(), listed);
        EXPECT_TRUE(sink.m_lines.empty());
        EXPECT_EQ(utility->terminate(), PE_OK);
        // The next case compares the count with its own classes alone, so the namespace has to be
        // emptied between modules.
        PNamespace::terminateClasses();
    }
    // This module is started and stopped as well, but it must leave no class behind in the
    // namespace.
    PUtility* developerExtensions = PUtility::find("DeveloperExtensions");
    ASSERT_NE(developerExtensions, nullptr);
    EXPECT_EQ(developerExtensions->initialize(), PE_OK);
    EXPECT_EQ(developerExtensions->terminate(), PE_OK);
    EXPECT_EQ(registeredClassCount(), 0u);
}

TEST_F(PEngineClassVocabularyRegistration, NamespacesWithoutUtilityRegisterTheirTableClassesOnRequest)
{
    Vocabulary::registerNamespaceClasses(N::PVision);
    // Six is the whole PVision count from the namespace table above, so the request must register
    // the full set and nothing from other namespaces.
    EXPECT_EQ(registeredClassCount(), 6u);
    expectRegisteredAsListed(row("PVisionTracker"));
}

// The whole vocabulary, as the engine's start registers it: the classes with code through their
// hooks, then every module. The serialization and input modules and their classes are in other libraries.
TEST_F(PEngineClassVocabularyRegistration, EveryClassRegistersOnceUnderItsListedParentAndKind)
{
    CapturingSink sink;
    // PBase is missing from the list of descriptors below because these two calls handle it. The
    // later check looks it up both in the namespace and through PType::findType.
    PInternal::registerBaseClass();
    PType::registerType(&getClassDescriptorFor<PBase>());
    // Ahead of the classes whose members hold them, as the engine's start does: otherwise they
    // would be in the namespace only when first built here, that is when no earlier test built them.
    registerVectormathClasses();
    // These classes have to be registered through their own descriptors, since the table gives no
    // descriptor for a class with code.
    PClassDescriptor* withCode[] = {
        &getClassDescriptorFor<PNamespace>(),
        &getClassDescriptorFor<PClassMember>(),
        &getClassDescriptorFor<PClassDataMemberDynamic>(),
        &getClassDescriptorFor<PClassDescriptor>(),
        &getClassDescriptorFor<PClassDescriptorDynamic>(),
        &getClassDescriptorFor<PCluster>(),
        &getClassDescriptorFor<PWorld>(),
        &getClassDescriptorFor<PEntity>(),
        &getClassDescriptorFor<PComponent>(),
        &getClassDescriptorFor<PWorldMatrix>(),
        &getClassDescriptorFor<PString>(),
        &getClassDescriptorFor<PAssetReference>(),
        &getClassDescriptorFor<PAssetReferenceImport>(),
        &getClassDescriptorFor<PTypedObject>(),
        &getClassDescriptorFor<PClusterDependencyList>(),
        &getClassDescriptorFor<PRandom::PRandomGenerator>(),
        &getClassDescriptorFor<PCloning::PCloneHistoryBase>(),
        &getClassDescriptorFor<PCloning::PCloneHistory>(),
        &getClassDescriptorFor<PWorldMatrix>(),
    };
    for (PClassDescriptor* descriptor : withCode)
        descriptor->registerClass();
    for (N engineNamespace : {N::Plinth, N::PVision})
        Vocabulary::registerNamespaceClasses(engineNamespace);
    for (PUtility* utility = PUtility::getFirst(); utility; utility = utility->getNext())
        ASSERT_EQ(utility->initialize(), PE_OK) << utility->getName();
    // Both steps follow the last registration so that the whole set of classes is in place when
    // the hierarchy is numbered. The index comparison at the end of the test reads those numbers.
    PNamespace::initialiseClasses();
    ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);

    size_t expected = 0;
    for (const PEngineClass& engineClass : Vocabulary::getClasses()) {
        // The serialization and input classes are in libraries of their own.
        if (engineClass.m_namespace == N::PSerialization || engineClass.m_namespace == N::PInputs ||
            isSceneCodeClass(engineClass.m_name) || hasCodeInUnlinkedModule(engineClass))
            continue;
        expectRegisteredAsListed(engineClass);
        ++expected;
    }
    // Besides the vocabulary only the vector-maths classes and container classes, which members'
    // registrations build on first use.
#define PLINTH_VECTORMATH_DESCRIPTOR(T, name) &getClassDescriptorFor<T>(),
    // The macro turns each listed type into a descriptor address followed by a comma, which
    // together fill the set. Membership is then decided by identity, not by name.
    const std::set<const PClassDescriptor*> vectormath = {PLINTH_VECTORMATH_TYPES(PLINTH_VECTORMATH_DESCRIPTOR)};
#undef PLINTH_VECTORMATH_DESCRIPTOR
    size_t others = 0;
    for (const PClassDescriptor* descriptor :
         PSimpleDoubleListRange<PClassDescriptor>(PNamespace::GetGlobalNamespace().getClasses())) {
        // A class outside the vocabulary is accepted only if it is one of the vector-maths
        // descriptors or has a '<' in its name, as a container template does.
        if (!Vocabulary::findClass(descriptor->getName())) {
            EXPECT_TRUE(vectormath.count(descriptor) != 0 || strchr(descriptor->getName(), '<') != nullptr)
                << descriptor->getName();
            ++others;
        }
    }
    // The loop above only permits the vector-maths classes. This one requires that they are really
    // registered, under their own names and with these very descriptors.
    for (const PClassDescriptor* descriptor : vectormath)
        EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor(descriptor->getName()), descriptor);
    // A vocabulary class that was skipped above but registered anyway falls in neither number, as
    // it is not expected and not among the others, so it would make this total fail.
    EXPECT_EQ(registeredClassCount(), expected + others);
    EXPECT_EQ(PNamespace::getClassCount(), expected + others);
    for (const auto& line : sink.m_lines) {
        // Only warnings are refused. Messages on other channels may appear during a full start
        // without failing the test.
        EXPECT_NE(line.channel, PChannel::Warning) << line.text;
    }
    // Numbering makes each subtree a contiguous range under its root.
    const PClassDescriptor* base = PNamespace::GetGlobalNamespace().getClassDescriptor("PVisionTrackerBase");
    const PClassDescriptor* bank = PNamespace::GetGlobalNamespace().getClassDescriptor("PVisionTracker");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(bank, nullptr);
    // PVisionTracker lies two steps below PVisionTrackerBase, with PVisionTrackerWin32 between
    // them, so this covers an indirect descendant and not just a direct child.
    EXPECT_GT(bank->getHierarchyIndex(), base->getHierarchyIndex());
    EXPECT_TRUE(bank->isTypeOf(*base));
}

// The engine's table classes all reach PBase through table classes only: they have no bytes. (The
// layers' tables have classes laid out as their nearest ancestor with code.)
TEST_F(PEngineClassVocabularyRegistration, TableClassesWithoutAncestorsWithCodeHaveNoBytes)
{
    PInternal::registerBaseClass();
    ASSERT_EQ(PUtility::find("Rendering")->initialize(), PE_OK);
    PNamespace::initialiseClasses();
    const PClassDescriptor* instance = Vocabulary::findTableDescriptor("PDynamicMeshInstance");
    EXPECT_EQ(instance->getSize(), 0u);
    // A size of zero still comes with a default buffer, so code that reads the pointer does not
    // find null for these classes.
    EXPECT_NE(instance->getDefaultBuffer(), nullptr);
}

TEST_F(PEngineClassVocabularyRegistration, TableClassesWithoutBytesAreNotCreatedByName)
{
    PInternal::registerBaseClass();
    // The descriptors looked up by name below are dereferenced at once, so the modules that
    // register them must have started first.
    ASSERT_EQ(PUtility::find("Gameplay")->initialize(), PE_OK);
    ASSERT_EQ(PUtility::find("Rendering")->initialize(), PE_OK);
    ASSERT_EQ(PUtility::find("Animation")->initialize(), PE_OK);
    ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
    PNamespace::initialiseClasses();
    const PNamespace& global = PNamespace::GetGlobalNamespace();

    // The sink is set up after the modules have started, so that the single line expected below
    // can only come from the create calls.
    CapturingSink sink;
    PCluster cluster;
    // No bytes (a chain of table classes, abstract or not): nothing to make, silently. The
    // no-default-constructor kind is refused with its message.
    EXPECT_EQ(cluster.create(*global.getClassDescriptor("PAnimationNetworkInstance")).m_object, nullptr);
    EXPECT_EQ(cluster.create(*global.getClassDescriptor("PDynamicMesh")).m_object, nullptr);
    EXPECT_EQ(cluster.create(*global.getClassDescriptor("PDynamicMeshInstance")).m_object, nullptr);
    // Three failed creations leave one message: the first two return a null object without a word,
    // and the third is refused for its kind before its lack of bytes could make it silent.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "Class 'PDynamicMeshInstance' has no default constructor and cannot be "
                                    "allocated with PCluster::create()\n");
}
