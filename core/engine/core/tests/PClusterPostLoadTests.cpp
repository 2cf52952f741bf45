/*
 * Drives the two passes a freshly loaded cluster needs: resolveAssetReferences fills the slots
 * waiting on each import, and finishAssetReferences calls the fix-up hooks of the instance lists.
 * The helpers build by hand what a reader leaves: publish enters a named asset into a table that
 * serves several clusters, importInto makes an import by name, and markLoaded clears the flags
 * that say the passes are done. Slots have to be chained before the first pass, which empties the
 * chains. Fix-up calls are logged in g_fixups, and a sink catches the warnings.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

struct PostLoadTarget : PBase {
    PLINTH_REFLECTED_CLASS(PostLoadTarget);

    int32_t m_value = 42;
    static void reflectRegister();
};
struct PostLoadDerived : PostLoadTarget {
    int32_t m_extra = 5;
    static void reflectRegister();
};
// Its PBase part lies behind a virtual table: slots must get the object's own address.
struct PostLoadVirtual : PMemoryBase {
    virtual ~PostLoadVirtual() = default;
    int32_t m_tag = 1;
};
struct PostLoadOther : PostLoadVirtual, PBase {
    int32_t m_other = 9;
    static void reflectRegister();
};

// Records every fix-up it is asked for; answers g_fixupFailure for the list g_failingList.
std::vector<const PInstanceList*> g_fixups;
// Compared by address. Null matches no list, so each fix-up then succeeds.
const PInstanceList* g_failingList = nullptr;
constexpr PResult FixupFailure = PE_CORRUPT_DATA;
struct PostLoadRecorder : PBase {
    int32_t m_value = 0;
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList)
    {
        // Logged before the result is chosen, so a list whose fix-up fails appears in the log too.
        g_fixups.push_back(&instanceList);
        return &instanceList == g_failingList ? FixupFailure : PE_OK;
    }
};

PLINTH_CLASS_DESCRIPTOR(g_targetClass, PCompiledClassDescriptor<PostLoadTarget>("PostLoadTarget"));
PCompiledClassDescriptor<PostLoadDerived, PostLoadTarget> g_derivedClass("PostLoadDerived");
PCompiledClassDescriptor<PostLoadOther> g_otherClass("PostLoadOther");
PCompiledClassDescriptor<PostLoadRecorder> g_recorderClass("PostLoadRecorder");

void PostLoadTarget::reflectRegister() {}
void PostLoadDerived::reflectRegister() {}
void PostLoadOther::reflectRegister() {}
void PostLoadRecorder::reflectRegister() {}

PClassDescriptor& referenceClass() { return getClassDescriptorFor<PAssetReference>(); }
PClassDescriptor& importClass() { return getClassDescriptorFor<PAssetReferenceImport>(); }

// The object's own address, as a pointer of its class holds it.
void* ownAddress(void* objectBase, const PClassDescriptor& descriptor)
{
    // Steps back from the PBase part to the start of the object. For PostLoadOther, whose PBase is
    // its second base, the two addresses differ. Null is passed through, as subtracting from it
    // would give a pointer to nothing.
    return objectBase ? static_cast<unsigned char*>(objectBase) - descriptor.getOffsetToBase() : nullptr;
}

class PClusterPostLoadTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        // The result is not looked at, because the lock may already stand from an earlier test,
        // and the call then answers PE_ALREADY_SET.
        PAssetReference::initialiseLock();
        registerAndInitialise({&getClassDescriptorFor<PClassMember>(), &getClassDescriptorFor<PClassDescriptor>(),
                               &getClassDescriptorFor<PClassDataMemberDynamic>(),
                               &getClassDescriptorFor<PClassDescriptorDynamic>(), &getClassDescriptorFor<PString>(),
                               &referenceClass(), &importClass(), &g_targetClass, &g_derivedClass, &g_otherClass,
                               &g_recorderClass});
        g_fixups.clear();
        g_failingList = nullptr;
    }

    // A reference list as the reader leaves it, entered into the table by the class's load hook.
    static PResult publish(PCluster& cluster, const char* id, void* assetBase, const PClassDescriptor& assetType,
                           PAssetReference** made = nullptr)
    {
        PInstanceList* list = cluster.allocateInstanceList(1, referenceClass(), 0);
        // The new list holds a raw slot, so the reference is first built in place from its class's
        // default and its fields are filled in after that.
        auto* reference = static_cast<PAssetReference*>(
            static_cast<PBase*>(referenceClass().constructFromDefault(list->m_firstObject)));
        reference->m_id.set(id);
        reference->m_asset = assetBase;
        reference->m_assetType = &assetType;
        // Handed out before the hook runs, so the caller gets the reference even when the table
        // refuses it, as the duplicate case needs.
        if (made)
            *made = reference;
        return referenceClass().fixupInstance(*list);
    }
    static PAssetReferenceImport& importInto(PCluster& cluster, const char* id, const PClassDescriptor& wanted)
    {
        // create hands out the address of the PBase part as a void pointer, so the cast has to go
        // to PBase first and then down to the import.
        auto* import = static_cast<PAssetReferenceImport*>(static_cast<PBase*>(cluster.create(1, importClass())));
        import->m_id.set(id);
        import->m_targetAssetType = &wanted;
        return *import;
    }
    // A cluster as the reader leaves it: both passes still to run.
    static void markLoaded(PCluster& cluster) { cluster.removeFlags(PCluster::kImportsResolved | PCluster::kFinished); }
};

TEST_F(PClusterPostLoadTest, ImportsResolveToTheAssetOrToTheFallbackNeverToAnotherClass)
{
    PCluster exporter;
    void* target = exporter.create(1, g_targetClass);
    void* derived = exporter.create(1, g_derivedClass);
    void* other = exporter.create(1, g_otherClass);
    ASSERT_EQ(publish(exporter, "lib#target", target, g_targetClass), PE_OK);
    ASSERT_EQ(publish(exporter, "lib#derived", derived, g_derivedClass), PE_OK);
    ASSERT_EQ(publish(exporter, "lib#other", other, g_otherClass), PE_OK);
    // The expected value of a failed import: the fallback object of the wanted class, given by its
    // own address as a slot holds it.
    void* targetFallback = ownAddress(g_targetClass.getFallbackObject(), g_targetClass);
    void* otherFallback = ownAddress(g_otherClass.getFallbackObject(), g_otherClass);

    struct Case {
        const char* id;
        const PClassDescriptor* wanted;
        void* expected;
        const char* warning;
    };
    // A derived asset satisfies an import that wants its parent, as in the second row, and arrives
    // as the parent's address. A missing asset or one of an unrelated class gives the fallback of
    // the wanted class and a warning that names the identifier.
    const Case cases[] = {
        {"lib#target", &g_targetClass, ownAddress(target, g_targetClass), nullptr},
        {"lib#derived", &g_targetClass, ownAddress(derived, g_targetClass), nullptr},
        {"lib#missing", &g_targetClass, targetFallback,
         "Failed to find asset lib#missing of type PostLoadTarget, using fallback\n"},
        {"lib#other", &g_targetClass, targetFallback,
         "Found asset lib#other of wrong type, wanted PostLoadTarget, got PostLoadOther\n"},
        {"lib#target", &g_otherClass, otherFallback,
         "Found asset lib#target of wrong type, wanted PostLoadOther, got PostLoadTarget\n"},
        {"lib#other", &g_otherClass, ownAddress(other, g_otherClass), nullptr},
    };
    constexpr size_t CaseCount = sizeof cases / sizeof cases[0];
    PCluster importer;
    // Two slots for each import, so the pass has to follow the whole chain and not just fill its
    // first entry.
    void* slots[CaseCount][2] = {};
    std::vector<PAssetReferenceImport*> imports;
    for (size_t i = 0; i < CaseCount; ++i) {
        PAssetReferenceImport& import = importInto(importer, cases[i].id, *cases[i].wanted);
        import.chainSlot(&slots[i][0]);
        import.chainSlot(&slots[i][1]);
        imports.push_back(&import);
    }
    markLoaded(importer);

    CapturingSink sink;
    EXPECT_EQ(PCluster::resolveAssetReferences(importer), PE_OK);
    EXPECT_TRUE(importer.getFlags() & PCluster::kImportsResolved);
    std::vector<std::string> expectedWarnings;
    for (size_t i = 0; i < CaseCount; ++i) {
        EXPECT_EQ(slots[i][0], cases[i].expected) << i;
        EXPECT_EQ(slots[i][1], cases[i].expected) << i;
        // The chain is used up by the pass: the import no longer points at slots that may go away
        // later.
        EXPECT_EQ(imports[i]->m_slotChain, nullptr);
        if (cases[i].warning)
            expectedWarnings.push_back(cases[i].warning);
    }
    std::vector<std::string> warnings;
    for (const auto& line : sink.m_lines) {
        EXPECT_EQ(line.channel, PChannel::Warning);
        warnings.push_back(line.text);
    }
    // Compared in order, so the three warnings must come in the order in which the imports were
    // made.
    EXPECT_EQ(warnings, expectedWarnings);
    // Every miss holds a valid object of the wanted class.
    EXPECT_EQ(static_cast<PostLoadTarget*>(slots[3][0])->m_value, 42);
    EXPECT_EQ(static_cast<PostLoadOther*>(slots[4][0])->m_other, 9);

    // The pass has run: a second one changes nothing and says nothing.
    slots[0][0] = nullptr;
    sink.m_lines.clear();
    // kImportsResolved is set and the chains are empty, so the slot cleared above stays null.
    EXPECT_EQ(PCluster::resolveAssetReferences(importer), PE_OK);
    EXPECT_EQ(slots[0][0], nullptr);
    EXPECT_TRUE(sink.m_lines.empty());
}

TEST_F(PClusterPostLoadTest, PassesRunOnlyOnTheClustersOfTheChainThatStillNeedThem)
{
    auto* first = new PCluster;
    auto* second = new PCluster;
    first->appendToChain(*second);
    void* waiting[2] = {};
    PAssetReferenceImport& firstImport = importInto(*first, "chain#missing", g_targetClass);
    firstImport.chainSlot(&waiting[0]);
    importInto(*second, "chain#missing", g_targetClass).chainSlot(&waiting[1]);
    PInstanceList* firstRecorder = first->allocateInstanceList(1, g_recorderClass, 0);
    PInstanceList* secondRecorder = second->allocateInstanceList(1, g_recorderClass, 0);
    ASSERT_NE(firstRecorder, nullptr);
    // The first cluster keeps both flags from its construction and is passed over, although it has
    // an import waiting and a list to fix up. Both passes still go on from it to the second.
    markLoaded(*second);

    CapturingSink sink;
    EXPECT_EQ(PCluster::resolveAssetReferences(*first), PE_OK);
    EXPECT_EQ(PCluster::finishAssetReferences(*first), PE_OK);
    // The slot is still chained, so the import in the first cluster was left alone. The single
    // warning and the single fix-up below come from the second.
    EXPECT_EQ(firstImport.m_slotChain, &waiting[0]);
    EXPECT_EQ(waiting[1], ownAddress(g_targetClass.getFallbackObject(), g_targetClass));
    EXPECT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(g_fixups, std::vector<const PInstanceList*>{secondRecorder});
    // Both flags are back, so a further call would pass over this cluster as well.
    EXPECT_EQ(second->getFlags(), PCluster::kImportsResolved | PCluster::kFinished);
    delete first;
}

TEST_F(PClusterPostLoadTest, FixupsRunInRingOrderAndAFailureLeavesTheClusterToBeFinishedAgain)
{
    PCluster cluster;
    PInstanceList* lists[3] = {};
    lists[0] = cluster.allocateInstanceList(1, g_recorderClass, 0);
    // The reader fixes references up itself: an empty identifier would fail their hook here.
    ASSERT_EQ(publish(cluster, "", nullptr, g_targetClass), PE_NOT_INITIALISED);
    // The refused reference stays in the cluster as a list between the recorders. If the finishing
    // pass called its hook, the pass would return PE_NOT_INITIALISED from there and not reach this
    // list's FixupFailure.
    lists[1] = cluster.allocateInstanceList(2, g_recorderClass, 0);
    importInto(cluster, "ring#any", g_targetClass);
    lists[2] = cluster.allocateInstanceList(1, g_recorderClass, 0);
    markLoaded(cluster);
    g_failingList = lists[1];

    EXPECT_EQ(PCluster::finishAssetReferences(cluster), FixupFailure);
    EXPECT_FALSE(cluster.getFlags() & PCluster::kFinished);
    // The failing list is in the log because its hook was called; the pass stopped there and did
    // not reach lists[2].
    EXPECT_EQ(g_fixups, (std::vector<const PInstanceList*>{lists[0], lists[1]}));

    g_failingList = nullptr;
    g_fixups.clear();
    EXPECT_EQ(PCluster::finishAssetReferences(cluster), PE_OK);
    EXPECT_TRUE(cluster.getFlags() & PCluster::kFinished);
    // The repeated pass starts from the front of the ring, so lists[0] is fixed up a second time.
    // A hook must therefore bear being called again on a list it has already handled.
    EXPECT_EQ(g_fixups, (std::vector<const PInstanceList*>{lists[0], lists[1], lists[2]}));

    g_fixups.clear();
    EXPECT_EQ(PCluster::finishAssetReferences(cluster), PE_OK);
    EXPECT_TRUE(g_fixups.empty());
}

TEST_F(PClusterPostLoadTest, AClassImportedByNameReplacesTheClustersOwnCopy)
{
    PCluster exporter;
    PClassDescriptorDynamic* exported = exporter.createDynamicClass("PostLoadShared", &g_targetClass);
    ASSERT_NE(exported, nullptr);
    // Published as a PClassDescriptorDynamic and wanted below as a PClassDescriptor, so the import
    // succeeds through the parent class.
    ASSERT_EQ(publish(exporter, "PostLoadShared", static_cast<PBase*>(exported),
                      getClassDescriptorFor<PClassDescriptorDynamic>()),
              PE_OK);

    PCluster importer;
    PClassDescriptorDynamic* ownCopy = importer.createDynamicClass("PostLoadShared", &g_targetClass);
    ASSERT_NE(ownCopy, nullptr);
    // These two objects are made with the importer's own copy of the class. Once the passes have
    // run, their list must name the exported descriptor instead.
    void* objects = importer.create(2, *ownCopy);
    void* classSlot = nullptr;
    importInto(importer, "PostLoadShared", getClassDescriptorFor<PClassDescriptor>()).chainSlot(&classSlot);
    markLoaded(importer);

    EXPECT_EQ(PCluster::resolveAssetReferences(importer), PE_OK);
    EXPECT_EQ(classSlot, exported);
    EXPECT_EQ(PCluster::finishAssetReferences(importer), PE_OK);

    // The importer's copy has left its namespace, while the global namespace and the type registry
    // both answer with the exported class.
    EXPECT_EQ(importer.getNamespace().getClassDescriptor("PostLoadShared"), nullptr);
    EXPECT_EQ(globalNamespace()->getClassDescriptor("PostLoadShared"), exported);
    EXPECT_EQ(PType::findType("PostLoadShared"), exported);
    const PInstanceList* list = listStartingAt(importer, objects);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_classDescriptor, exported);
}

TEST_F(PClusterPostLoadTest, ReferencesEnterTheTableOnceAndRecordTheirCluster)
{
    PCluster cluster;
    void* target = cluster.create(1, g_targetClass);
    PAssetReference* reference = nullptr;
    ASSERT_EQ(publish(cluster, "table#target", target, g_targetClass, &reference), PE_OK);
    EXPECT_EQ(PAssetReference::find("table#target"), reference);
    EXPECT_EQ(PAssetReference::find("table#other"), nullptr);
    EXPECT_EQ(PAssetReference::find(nullptr), nullptr);
    EXPECT_EQ(reference->m_owner, &cluster);

    PAssetReference* duplicate = nullptr;
    // The first holder keeps the name. The refused reference exists in the cluster but not in the
    // table, which isInTable shows.
    EXPECT_EQ(publish(cluster, "table#target", target, g_targetClass, &duplicate), PE_DUPLICATE_NAME);
    EXPECT_FALSE(duplicate->isInTable());
    EXPECT_EQ(publish(cluster, "", target, g_targetClass), PE_NOT_INITIALISED);
    EXPECT_EQ(PAssetReference::find("table#target"), reference);

    {
        PCluster absorbing;
        // The reference moves with its list and records the new owner. When absorbing is destroyed
        // at the closing brace, the name leaves the table with it, so nothing can find a reference
        // that is gone.
        absorbing.absorb(cluster);
        EXPECT_EQ(reference->m_owner, &absorbing);
    }
    EXPECT_EQ(PAssetReference::find("table#target"), nullptr);

    // SetUp has already set the lock up, so doing it again is refused, and so is taking it down
    // twice. The last call sets it up once more, leaving it as the test found it.
    EXPECT_EQ(PAssetReference::initialiseLock(), PE_ALREADY_SET);
    EXPECT_EQ(PAssetReference::terminateLock(), PE_OK);
    EXPECT_EQ(PAssetReference::terminateLock(), PE_NOT_INITIALISED);
    EXPECT_EQ(PAssetReference::initialiseLock(), PE_OK);
}

} // namespace
