/*
 * Checks what registering a reflected class does to the type registry, the global namespace, the
 * class's flags and its data members. Probe classes note in static fields, from inside their
 * registration bodies, what can already be looked up at that moment, and the tests read those
 * notes afterwards. One route calls registerClass on a descriptor; the other hands a table of rows
 * to registerClasses. The parent PBase has to be registered first, which the fixture does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PAnnotationSemantic.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using Plinth::Testing::globalNamespace;
using Plinth::Testing::ReflectionTest;

namespace {

// Records what its registration body sees.
struct RegistrationProbe : PBase {
    PLINTH_REFLECTED_CLASS(RegistrationProbe);

    int32_t m_value = 0;
    // These are static because the body runs without an object. They keep their values from one
    // test to the next, so the fixture zeroes the counts.
    static inline int s_bodyRuns = 0;
    static inline bool s_typeKnownInBody = false;
    static inline bool s_listedInBody = false;
    static void reflectRegister();
};

struct TypeOnlyProbe : PBase {
    PLINTH_REFLECTED_CLASS(TypeOnlyProbe);

    // Tells a skipped body, 0, from one that ran, 1.
    static inline int s_bodyRuns = 0;
    static void reflectRegister() { ++s_bodyRuns; }
};

// Declares no body: the one it finds under its name is its parent's.
struct InheritingProbe : RegistrationProbe {
    PLINTH_REFLECTED_CLASS(InheritingProbe);
};

// No class of its line declares a body.
struct BodilessProbe : PBase {
    PLINTH_REFLECTED_CLASS(BodilessProbe);
};

PLINTH_CLASS_DESCRIPTOR(g_probeClass, PCompiledClassDescriptor<RegistrationProbe>("RegistrationProbe"));
PLINTH_CLASS_DESCRIPTOR(g_typeOnlyClass, PCompiledClassDescriptor<TypeOnlyProbe>("TypeOnlyProbe"));
PLINTH_CLASS_DESCRIPTOR(g_inheritingClass,
                        PCompiledClassDescriptor<InheritingProbe, RegistrationProbe>("InheritingProbe"));
PLINTH_CLASS_DESCRIPTOR(g_bodilessClass, PCompiledClassDescriptor<BodilessProbe>("BodilessProbe"));

void RegistrationProbe::reflectRegister()
{
    ++s_bodyRuns;
    // Comparing addresses shows that the name already leads to this very descriptor, not just to
    // some type.
    s_typeKnownInBody = PType::findType("RegistrationProbe") == &g_probeClass;
    s_listedInBody = globalNamespace()->getClassDescriptor("RegistrationProbe") != nullptr;
    bindMember<"m_value", &RegistrationProbe::m_value>(g_probeClass);
}

class ClassRegistration : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        PInternal::registerBaseClass();
        RegistrationProbe::s_bodyRuns = 0;
        TypeOnlyProbe::s_bodyRuns = 0;
    }
};

TEST_F(ClassRegistration, TheHookEntersTheRegistryBeforeTheBodyAndTheNamespaceAfterIt)
{
    g_probeClass.registerClass();
    EXPECT_EQ(RegistrationProbe::s_bodyRuns, 1);
    EXPECT_TRUE(RegistrationProbe::s_typeKnownInBody);
    EXPECT_FALSE(RegistrationProbe::s_listedInBody);
    EXPECT_EQ(PType::findType("RegistrationProbe"), &g_probeClass);
    EXPECT_EQ(globalNamespace()->getClassDescriptor("RegistrationProbe"), &g_probeClass);
    EXPECT_TRUE(g_probeClass.hasFlags(PClassDescriptor::Registered));
    EXPECT_NE(g_probeClass.findDataMember("m_value"), nullptr);
}

TEST_F(ClassRegistration, AClassWithoutABodyOfItsOwnRegistersWithoutOne)
{
    g_probeClass.registerClass();
    // Name lookup in InheritingProbe finds RegistrationProbe::reflectRegister. Had registration
    // called it, s_bodyRuns would end at 2 instead of 1.
    for (PClassDescriptor* bodiless :
         {&getClassDescriptorFor<InheritingProbe>(), &getClassDescriptorFor<BodilessProbe>()}) {
        SCOPED_TRACE(bodiless->getName());
        bodiless->registerClass();
        EXPECT_EQ(PType::findType(bodiless->getName()), bodiless);
        EXPECT_EQ(globalNamespace()->getClassDescriptor(bodiless->getName()), bodiless);
        EXPECT_TRUE(bodiless->hasFlags(PClassDescriptor::Registered));
    }
    // The parent's body ran for the parent alone.
    EXPECT_EQ(RegistrationProbe::s_bodyRuns, 1);
}

TEST_F(ClassRegistration, EachRowRegistersItsTypeAsItsKindAndFlagsSay)
{
    // The rows mix four cases: a class with its body, a class with two flags joined, a semantic
    // that is not a class, and a class looked up by its name in a table.
    constexpr PClassRegistration rows[] = {
        registration<RegistrationProbe>,
        registration<TypeOnlyProbe, PClassRegistration::kTypeOnly | PClassRegistration::kUnpacked>,
        registration<PAnnotationSemantic>,
        tableRegistration<"PDynamicMeshInstance">,
    };
    registerClasses(rows);

    const PType& semantic = getNamedSemanticDescriptorFor<PAnnotationSemantic>();
    const PClassDescriptor* instance = PEngineClassVocabulary::findTableDescriptor("PDynamicMeshInstance");
    const PType* expected[] = {&g_probeClass, &g_typeOnlyClass, &semantic, instance};
    // For the semantic, asClassDescriptor() and the namespace lookup must both give null, so one
    // comparison serves classes and non-classes alike.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const PType& type = rows[i].getType();
        SCOPED_TRACE(type.getName());
        EXPECT_EQ(&type, expected[i]);
        EXPECT_EQ(PType::findType(type.getName()), &type);
        // Only classes join the namespace.
        EXPECT_EQ(globalNamespace()->getClassDescriptor(type.getName()), type.asClassDescriptor());
    }
    EXPECT_EQ(RegistrationProbe::s_bodyRuns, 1);
    // kTypeOnly kept the body from running, though the same row still entered the registry and the
    // namespace.
    EXPECT_EQ(TypeOnlyProbe::s_bodyRuns, 0);
    EXPECT_TRUE(g_typeOnlyClass.hasFlags(PClassDescriptor::SerializeUnpacked));
    EXPECT_FALSE(g_probeClass.hasFlags(PClassDescriptor::SerializeUnpacked));
}

} // namespace
