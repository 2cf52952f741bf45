/*
 * Checks the studio layer's class table, first as plain data and then as registered reflection
 * classes. The first tests read the table directly: lookups, counts, parents, and the descriptors
 * built for rows that have no C++ class of their own. The fixture then registers the layer, starts
 * the engine and looks every row up again through the global namespace, also after a failed start
 * and after a repeated registration. Registration comes before the engine start in each of these
 * tests, and a successful start is paired with terminateEngine().
 */
#include <gtest/gtest.h>
#include <cstring>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "application/ClassVocabulary.h"
#include "base/RawDataBlock.h"
#include "engine/core/PEngine.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/framework/PApplication.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/GameClassVocabulary.h"

using namespace Vornak;
using Plinth::PClassDescriptor;
using Plinth::PEngineClassVocabulary;
using Plinth::Testing::registeredClassNames;

namespace {

using N = ClassNamespace;
using Kind = Plinth::PVocabularyClassKind;
using Source = Plinth::PVocabularyClassSource;

// The flag bits that a class's kind may set. Other flags, such as Registered, are masked out, so a
// registered class can be compared with the flags of its listed kind alone.
constexpr uint32_t KindBits =
    PClassDescriptor::Abstract | PClassDescriptor::HeaderClass | PClassDescriptor::NoDefaultConstructor;

// The descriptor that stands for a parent name: a table class of this layer or of the engine, or a
// class with code.
const PClassDescriptor* expectedParentOf(const LayerClass& layerClass)
{
    // The layer's own table is searched before the engine's. A null result does not mean an error:
    // it tells the caller that only the parent's name can be compared.
    if (const LayerClass* parent = ClassVocabulary::findClass(layerClass.m_parent)) {
        if (parent->m_source == Source::Table)
            return ClassVocabulary::findTableDescriptor(parent->m_name);
        return nullptr; // with code: checked by name only
    }
    if (const PClassDescriptor* engineTable = PEngineClassVocabulary::findTableDescriptor(layerClass.m_parent))
        return engineTable;
    return nullptr;
}

size_t registeredClassCount() { return registeredClassNames().size(); }

} // namespace

TEST(ClassVocabulary, ListsClassesWithTheirParentsKindsAndNamespaces)
{
    struct Case {
        const char* name;
        const char* parent;
        Kind kind;
        N classNamespace;
        Source source;
    };
    const Case cases[] = {
        {"TimedBoolParam", "TimedParam", Kind::WithoutDefaultConstructor, N::Vornak, Source::Code},
        {"ClusterFixupMarker", "PBase", Kind::Abstract, N::Vornak, Source::Code},
        {"World", "PBase", Kind::Abstract, N::Game, Source::Table},
        {"Font", "RawDataBlock", Kind::WithoutDefaultConstructor, N::Gui, Source::Code},
        {"Layout", "RawDataBlock", Kind::Concrete, N::Gui, Source::Code},
        {"GuiDynamicMeshInstance", "PDynamicMeshInstance", Kind::WithoutDefaultConstructor, N::Gui, Source::Table},
        {"VfxRibbonTrailDynamicMesh", "PDynamicMesh", Kind::Concrete, N::Graphics, Source::Table},
        {"VfxRibbonTrailTesselationSemanticSlash", "VfxRibbonTrailTesselationSemantic", Kind::Concrete,
         N::Graphics, Source::Table},
        {"UserRenderable", "PBase", Kind::Abstract, N::Graphics, Source::Table},
        {"ColorCorrectionFXAA", "ColorCorrectionFXAABase", Kind::Concrete, N::GraphicsPostProcessing, Source::Code},
        {"ColorCorrectionBase", "PPostEffectBase", Kind::Concrete, N::GraphicsPostProcessing, Source::Code},
        {"AudioBank", "PBase", Kind::WithoutDefaultConstructor, N::Audio, Source::Code},
        {"Application", "PApplication", Kind::Abstract, N::Application, Source::Table},
        {"SteamTUSData", "PBase", Kind::Concrete, N::ApplicationNetwork, Source::Code},
        {"BaseballCrowdStadium", "PBase", Kind::Concrete, N::Dov, Source::Code},
        {"Seat", "PBase", Kind::Concrete, N::DovBaseballCrowdStadium, Source::Table},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup takes the short name; the namespace is only a field of the row. A qualified
        // name is therefore not found, as the check after the loop shows.
        const LayerClass* layerClass = ClassVocabulary::findClass(c.name);
        ASSERT_NE(layerClass, nullptr);
        EXPECT_STREQ(layerClass->m_parent, c.parent);
        EXPECT_EQ(layerClass->m_kind, c.kind);
        EXPECT_EQ(layerClass->m_namespace, c.classNamespace);
        EXPECT_EQ(layerClass->m_source, c.source);
    }
    EXPECT_EQ(ClassVocabulary::findClass("Vornak::Gui::Font"), nullptr);
    EXPECT_EQ(ClassVocabulary::findClass(nullptr), nullptr);
}

TEST(ClassVocabulary, NamesAreUniqueAcrossTheProgramAndCountsMatchEveryNamespaceAndKind)
{
    std::set<std::string> names;
    std::map<N, int> perNamespace;
    std::map<Kind, int> perKind;
    int withCode = 0;
    for (const LayerClass& layerClass : ClassVocabulary::getClasses()) {
        EXPECT_TRUE(names.insert(layerClass.m_name).second) << layerClass.m_name;
        // Classes are registered in the global namespace under their short names, so a name shared
        // with the engine's or the game's table would clash there, even if the C++ namespaces
        // differ.
        EXPECT_EQ(PEngineClassVocabulary::findClass(layerClass.m_name), nullptr) << layerClass.m_name;
        EXPECT_EQ(Game::GameClassVocabulary::findClass(layerClass.m_name), nullptr) << layerClass.m_name;
        ++perNamespace[layerClass.m_namespace];
        ++perKind[layerClass.m_kind];
        // The comparison adds 1 for a row with code and 0 for a table row.
        withCode += layerClass.m_source == Source::Code;
    }
    // The totals have to agree with each other: the namespaces add up to 68, the kinds do too (9 +
    // 41 + 18), and 36 rows with code leave 32 table rows. A new class changes several of these
    // numbers at once.
    EXPECT_EQ(names.size(), 68u);
    EXPECT_EQ(withCode, 36);
    const std::map<N, int> expectedPerNamespace = {
        {N::Vornak, 13},     {N::Game, 1},       {N::Gui, 15},
        {N::Graphics, 30},   {N::GraphicsPostProcessing, 4},
        {N::Audio, 1},       {N::Application, 1}, {N::ApplicationNetwork, 1},
        {N::Dov, 1},         {N::DovBaseballCrowdStadium, 1},
    };
    // Comparing whole maps also catches a class in a namespace that is not listed, since an extra
    // key makes the maps differ.
    EXPECT_EQ(perNamespace, expectedPerNamespace);
    const std::map<Kind, int> expectedPerKind = {
        {Kind::Abstract, 9}, {Kind::Concrete, 41}, {Kind::WithoutDefaultConstructor, 18}};
    EXPECT_EQ(perKind, expectedPerKind);
}

TEST(ClassVocabulary, EveryParentIsALayerOrEngineClass)
{
    std::set<std::string> engineParents;
    for (const LayerClass& layerClass : ClassVocabulary::getClasses()) {
        const bool inLayer = ClassVocabulary::findClass(layerClass.m_parent) != nullptr;
        const bool inEngine = PEngineClassVocabulary::findClass(layerClass.m_parent) != nullptr;
        // Two booleans that differ mean exactly one is true, so a parent found in both tables
        // fails just like a parent found in neither.
        EXPECT_NE(inLayer, inEngine) << layerClass.m_name;
        if (inEngine)
            engineParents.insert(layerClass.m_parent);
    }
    EXPECT_EQ(engineParents, (std::set<std::string>{"PBase", "PDynamicMesh", "PDynamicMeshInstance",
                                                     "PPostEffectBase", "PApplication"}));
}

TEST(ClassVocabulary, TableDescriptorsAreBuiltInTableOrderWithTheirParentsAndOnlyTheirKindBits)
{
    // Holds the last table descriptor, not the last row. Rows with code are skipped and leave it
    // alone.
    const PClassDescriptor* previous = nullptr;
    size_t built = 0;
    for (const LayerClass& layerClass : ClassVocabulary::getClasses()) {
        SCOPED_TRACE(layerClass.m_name);
        const PClassDescriptor* descriptor = ClassVocabulary::findTableDescriptor(layerClass.m_name);
        if (layerClass.m_source == Source::Code) {
            // A row with code has its descriptor in its own class, so the table must not build a
            // second one for it.
            EXPECT_EQ(descriptor, nullptr);
            continue;
        }
        ASSERT_NE(descriptor, nullptr);
        ++built;
        EXPECT_STREQ(descriptor->getName(), layerClass.m_name);
        EXPECT_EQ(descriptor->getNamespace(), &Plinth::PNamespace::GetGlobalNamespace());
        // Compares the kind part of the flags with what the listed kind should give, so an extra
        // kind bit fails as well as a missing one.
        EXPECT_EQ(descriptor->getFlags() & PClassDescriptor::KindMask,
                  Plinth::PClassDescriptorVocabulary::getKindFlags(layerClass.m_kind));
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), layerClass.m_parent);
        // The name was checked just above. Where the parent is itself a table class, the pointer
        // must also be that very descriptor and not another of the same name.
        if (const PClassDescriptor* parent = expectedParentOf(layerClass)) {
            EXPECT_EQ(descriptor->getParent(), parent);
        }
        if (previous) {
            // Indices rise by exactly one from one table row to the next, even across rows with
            // code, so the descriptors have to be built in one go and in table order.
            EXPECT_EQ(descriptor->getClassIndex(), previous->getClassIndex() + 1);
        }
        previous = descriptor;
    }
    // The 68 rows less the 36 with code.
    EXPECT_EQ(built, 32u);
    // Parents with code are their own descriptors.
    EXPECT_EQ(ClassVocabulary::findTableDescriptor("Application")->getParent(),
              &Plinth::getClassDescriptorFor<Plinth::PFramework::PApplication>());
    EXPECT_EQ(ClassVocabulary::findTableDescriptor("NoSuchClass"), nullptr);
}

TEST(ClassVocabulary, ATableClassHasTheLayoutOfItsNearestAncestorWithCode)
{
    struct Case {
        const char* name;
        uint32_t size;
        uint32_t alignment;
    };
    const Case cases[] = {
        // Chains that reach PBase through table classes only, engine ones included, have no bytes.
        {"VfxRibbonTrailEmissionSemanticDual", 0, 1},
        {"BillboardDynamicMeshInstance", 0, 1},
        {"Application", sizeof(Plinth::PFramework::PApplication),
         Plinth::getClassDescriptorFor<Plinth::PFramework::PApplication>().getAlignment()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = ClassVocabulary::findTableDescriptor(c.name);
        ASSERT_NE(descriptor, nullptr);
        // A table class adds no bytes of its own, so Application must report exactly the size and
        // alignment of the engine's PApplication, its nearest ancestor with code.
        EXPECT_EQ(descriptor->getSize(), c.size);
        EXPECT_EQ(descriptor->getAlignment(), c.alignment);
    }
}

class LayerClassRegistration : public Plinth::Testing::ReflectionTest {
protected:
    // Every class of the table is found by its short name, under the parent and kind given.
    static void expectEveryClassRegisteredAsListed()
    {
        const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
        for (const LayerClass& layerClass : ClassVocabulary::getClasses()) {
            SCOPED_TRACE(layerClass.m_name);
            const PClassDescriptor* descriptor = global.getClassDescriptor(layerClass.m_name);
            ASSERT_NE(descriptor, nullptr);
            EXPECT_TRUE(descriptor->hasFlags(PClassDescriptor::Registered));
            EXPECT_EQ(Plinth::PType::findType(layerClass.m_name), descriptor);
            EXPECT_EQ(descriptor->getFlags() & KindBits,
                      Plinth::PClassDescriptorVocabulary::getKindFlags(layerClass.m_kind));
            ASSERT_NE(descriptor->getParent(), nullptr);
            EXPECT_STREQ(descriptor->getParent()->getName(), layerClass.m_parent);
            // The parent has to be registered too, and as the same object the child points to; a
            // matching name alone would not show that.
            EXPECT_EQ(global.getClassDescriptor(layerClass.m_parent), descriptor->getParent());
        }
    }
};

TEST_F(LayerClassRegistration, AfterRegistrationAndEngineStartEveryClassIsFoundUnderItsParent)
{
    // The layer registers before the engine starts, so that the start numbers its classes together
    // with the engine's own.
    EXPECT_TRUE(registerLayerClasses());
    ASSERT_EQ(Plinth::initialiseEngine(), Plinth::PE_OK);
    expectEveryClassRegisteredAsListed();

    // The numbering puts each class under its ancestors, across the layers.
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    EXPECT_TRUE(global.getClassDescriptor("VfxRibbonTrailEmissionSemanticDual")
                    ->isTypeOf(*global.getClassDescriptor("VfxRibbonTrailEmissionSemantic")));
    EXPECT_TRUE(global.getClassDescriptor("Imageset")->isTypeOf(*global.getClassDescriptor("RawDataBlock")));
    // Seat belongs to the namespace named after BaseballCrowdStadium, but its parent is PBase.
    // Namespaces play no part in the type test.
    EXPECT_FALSE(global.getClassDescriptor("Seat")->isTypeOf(*global.getClassDescriptor("BaseballCrowdStadium")));
    // The material sets the layer registers first hold the rendering module's materials, as the media
    // tools write them, not the root class.
    const PClassDescriptor* materials = global.getClassDescriptor("PSharray<PMaterial *>");
    ASSERT_NE(materials, nullptr);
    const Plinth::PClassDataMember* elements = materials->findDataMember("m_u");
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->m_type, global.getClassDescriptor("PMaterial"));
    // Ends the started engine, so that the next test can begin with its own registration and
    // start.
    Plinth::terminateEngine();
}

// A module behind the engine's own whose start fails, so that every engine module has started.
class FailingModule final : public Plinth::PUtility {
public:
    // One above the engine's priority places this module after the engine's own modules.
    FailingModule() : PUtility("TestFailing", kEnginePriority + 1) {}
    Plinth::PResult initialize() override { return Plinth::PE_RESOURCE_UNAVAILABLE; }
};

TEST_F(LayerClassRegistration, AFailedEngineStartLeavesTheLayerClassesForTheNextStart)
{
    ASSERT_TRUE(registerLayerClasses());
    // Taken after the layer registered and before any start, this is the state that a failed start
    // has to restore.
    const std::vector<std::string> before = registeredClassNames();
    {
        // Constructing the module is enough to make it take part in the start. The inner scope
        // removes it again; otherwise the second start below would fail in the same way.
        FailingModule failing;
        EXPECT_EQ(Plinth::initialiseEngine(), Plinth::PE_RESOURCE_UNAVAILABLE);
    }
    // The engine's classes are out again; the layer's are in as they were.
    EXPECT_EQ(Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor("PEntity"), nullptr);
    // Compares the whole lists of names, so a class left behind by the failed start is noticed as
    // much as one that was lost.
    EXPECT_EQ(registeredClassNames(), before);

    // The layer is not registered a second time, so this start has to work with the classes that
    // survived the failure.
    ASSERT_EQ(Plinth::initialiseEngine(), Plinth::PE_OK);
    expectEveryClassRegisteredAsListed();
    Plinth::terminateEngine();
}

TEST_F(LayerClassRegistration, RegistersOnlyTheLayerAndOnceEvenWhenCalledAgain)
{
    EXPECT_TRUE(registerLayerClasses());
    const size_t count = registeredClassCount();
    // A repeated call still reports success, and the unchanged count shows that it added nothing.
    EXPECT_TRUE(registerLayerClasses());
    EXPECT_EQ(registeredClassCount(), count);
    // Before the engine starts: the layer's classes, Point3Param among them, the engine application
    // from which the studio's derives, and at most the containers that the members of the raw data
    // block, of the GUI's assets and animations, of the colour maps, of the material-set lists (with the
    // engine's material set they hold) and of the crowd's seats name when they are first built.
    size_t listed = 0;
    for (const PClassDescriptor* descriptor : Plinth::PSimpleDoubleListRange<PClassDescriptor>(
             Plinth::PNamespace::GetGlobalNamespace().getClasses())) {
        // Sorts each registered class into one of three groups: a row of the layer's table,
        // PApplication, or one of the containers allowed below. Any other name fails and is
        // printed.
        if (ClassVocabulary::findClass(descriptor->getName()))
            ++listed;
        else if (std::strcmp(descriptor->getName(), "PApplication") != 0) {
            const std::string name = descriptor->getName();
            EXPECT_TRUE(name == "PArray<PUInt8>" || name == "PArray<PString>" || name == "PArray<PMatrix4>" ||
                        name == "PArray<AnimationStoryInstance *, 4>" || name == "PArray<ColorRgba>" ||
                        name == "PArray<PMaterialSet *>" || name == "PMaterialSet" || name.starts_with("PSharray<"))
                << name;
        }
    }
    // Counting the matches makes sure that no row is missing; the loop alone would only show that
    // nothing unexpected is there.
    EXPECT_EQ(listed, 68u);
    EXPECT_NE(Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor("Point3Param"), nullptr);
}
