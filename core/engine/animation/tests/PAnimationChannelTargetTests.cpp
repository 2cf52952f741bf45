// Channel targets: their defaults, copies and equality, and the setters that check names against
// reflection and report the ones a class does not register.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/PAnimationChannel.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using Plinth::Testing::CapturingSink;

namespace {

// A target owns its name text, and equality looks at the text and the index rather than at
// addresses. The steps change one side at a time to show which differences count.
TEST(ChannelTarget, DefaultsCopiesAndEquality)
{
    const PAnimationChannelTarget empty;
    // The object type comes back as a reference, so an unset target has to answer with some class,
    // here PBase. The base type is a pointer and can stay null.
    EXPECT_EQ(&empty.getTargetObjectType(), &getClassDescriptorFor<PBase>());
    EXPECT_EQ(empty.m_type, PE_ANIMATION_TARGET_NONE);
    EXPECT_EQ(empty.getTargetName(), nullptr);
    EXPECT_EQ(empty.getTargetBaseObjectType(), nullptr);

    PAnimationChannelTarget target;
    ASSERT_EQ(target.setSceneTarget(&getClassDescriptorFor<PAnimationChannel>(), "hips#2"), PE_OK);
    PAnimationChannelTarget copy = target;
    // Different addresses mean that the copy has its own string. That is why renaming the original
    // below leaves "hips#2" in the copy.
    EXPECT_NE(copy.getTargetName(), target.getTargetName());
    EXPECT_TRUE(copy == target);
    ASSERT_EQ(target.setSceneTarget(&getClassDescriptorFor<PAnimationChannel>(), "spine"), PE_OK);
    EXPECT_STREQ(copy.getTargetName(), "hips#2");
    EXPECT_FALSE(copy == target);
    // Giving the copy the same text in its own storage makes the two equal again.
    copy.m_name.set("spine");
    EXPECT_TRUE(copy == target);
    copy.m_index = 1;
    EXPECT_FALSE(copy == target);
}

TEST(ChannelTarget, SettersCheckNamesAgainstTheClassAndSetTheTargetAllTheSame)
{
    const PClassDescriptor* channelClass = &getClassDescriptorFor<PAnimationChannel>();
    const PClassDescriptor* timesClass = &getClassDescriptorFor<PAnimationChannelTimes>();
    PAnimationChannelTimes owner;
    // The order matters: the enumerator is added to PE_ANIMATION_TARGET_DATA_MEMBER below to get
    // the expected type, so Method (1) and Function (2) must follow the order of the target
    // constants.
    enum class Kind { Member, Method, Function };
    struct Case {
        const char* name;
        Kind kind;
        const char* targetName;
        // Null when the setter is expected to report nothing.
        const char* report;
    };
    const Case cases[] = {
        // Members of ancestors and of the classes of pointer members count.
        {"own member", Kind::Member, "m_keyCount", nullptr},
        {"ancestor's member", Kind::Member, "m_keyType", nullptr},
        {"nested member", Kind::Member, "m_times.m_keyCount", nullptr},
        {"unknown last component", Kind::Member, "m_times.m_speed",
         "Setting animation channel to target unregistered member 'm_times.m_speed' in class 'PAnimationChannel'\n"},
        {"trailing dot", Kind::Member, "m_times.",
         "Setting animation channel to target unregistered member 'm_times.' in class 'PAnimationChannel'\n"},
        {"empty path", Kind::Member, "",
         "Setting animation channel to target unregistered member '' in class 'PAnimationChannel'\n"},
        {"ancestor's method", Kind::Method, "getTargetName", nullptr},
        {"unknown method", Kind::Method, "setSpeed",
         "Setting animation channel to target unregistered method 'setSpeed' in class 'PAnimationChannel'\n"},
        {"unknown function", Kind::Function, "GetSpeed",
         "Setting animation channel to target unregistered function 'GetSpeed' in class 'PAnimationChannel'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAnimationChannelTarget target;
        // Set beforehand so that the null check below proves that the four-argument form clears an
        // earlier base object, not just that it leaves the default alone.
        target.m_baseObject = &owner;
        CapturingSink sink;
        const PResult result =
            c.kind == Kind::Member   ? target.setDataMemberTarget(channelClass, nullptr, c.targetName, 2)
            : c.kind == Kind::Method ? target.setMethodTarget(channelClass, nullptr, c.targetName, 2)
                                     : target.setFunctionTarget(channelClass, nullptr, c.targetName, 2);
        // An unregistered name is reported but is no error: the result is PE_OK and the fields are
        // filled just as for a registered one.
        ASSERT_EQ(result, PE_OK);
        EXPECT_STREQ(target.getTargetName(), c.targetName);
        EXPECT_EQ(target.m_type, PE_ANIMATION_TARGET_DATA_MEMBER + int32_t(c.kind));
        EXPECT_EQ(target.m_instanceObjectType, channelClass);
        EXPECT_EQ(target.m_baseObject, nullptr);
        EXPECT_EQ(target.getTargetIndex(), 2u);
        if (c.report) {
            // Fatal, because the next two lines index the first entry.
            ASSERT_EQ(sink.m_lines.size(), 1u);
            EXPECT_EQ(sink.m_lines[0].channel, 1);
            EXPECT_EQ(sink.m_lines[0].text, c.report);
        } else {
            EXPECT_TRUE(sink.m_lines.empty());
        }
    }

    // The six-argument form sets the base part too.
    PAnimationChannelTarget target;
    // The class and object after the first pair describe the base. The name is still looked up in
    // the first class, so "m_keyCount" here is the channel's member.
    ASSERT_EQ(target.setDataMemberTarget(channelClass, nullptr, timesClass, &owner, "m_keyCount", 0), PE_OK);
    EXPECT_EQ(target.getTargetBaseObjectType(), timesClass);
    EXPECT_EQ(target.m_baseObject, &owner);
}

TEST(ChannelTarget, ShaderParameterTargetsNameTheMaterialAndItsVariantUnchecked)
{
    PRendering::PEffectVariant variant(nullptr);
    PRendering::PMaterial material(&variant, nullptr);
    // The null needs a pointer type, since the setter has an overload for materials and one for
    // variants.
    PRendering::PMaterial* noMaterial = nullptr;
    struct Case {
        const char* what;
        PRendering::PMaterial* material;
        PRendering::PEffectVariant* variant; // used when there is no material
        // The instance and base objects expected afterwards.
        PBase* instance;
        PBase* base;
    };
    const Case cases[] = {
        {"material", &material, nullptr, &material, &variant},
        {"no material", noMaterial, nullptr, nullptr, nullptr},
        {"variant", nullptr, &variant, nullptr, &variant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PAnimationChannelTarget target;
        CapturingSink sink;
        // With both pointers null the first condition holds through !c.variant, so the "no
        // material" case reaches the material overload with a null pointer. Only the "variant"
        // case takes the other overload.
        const PResult result = c.material || !c.variant ? target.setShaderParameterTarget(c.material, "TintColour", 2)
                                                        : target.setShaderParameterTarget(c.variant, "TintColour", 2);
        ASSERT_EQ(result, PE_OK);
        EXPECT_EQ(target.m_type, PE_ANIMATION_TARGET_SHADER_PARAMETER);
        // Both class descriptors are set even where the objects are null, so a target without a
        // material still says what kind of object it needs.
        EXPECT_EQ(target.m_instanceObjectType, &getClassDescriptorFor<PRendering::PMaterial>());
        EXPECT_EQ(target.m_instanceObject, c.instance);
        EXPECT_EQ(target.m_baseObjectType, &getClassDescriptorFor<PRendering::PEffectVariant>());
        EXPECT_EQ(target.m_baseObject, c.base);
        EXPECT_STREQ(target.getTargetName(), "TintColour");
        EXPECT_EQ(target.getTargetIndex(), 2u);
        // Unlike the member, method and function setters, this one reports nothing about a name.
        EXPECT_TRUE(sink.m_lines.empty());
    }
}

TEST(ChannelTarget, SettersWithoutANameOrMemoryChangeNothing)
{
    PAnimationChannelTarget target;
    ASSERT_EQ(target.setSceneTarget(&getClassDescriptorFor<PAnimationChannel>(), "hips"), PE_OK);
    // The reference for the failures below: equality with it shows that a refused setter left the
    // earlier scene target as it was.
    const PAnimationChannelTarget before = target;
    EXPECT_EQ(target.setMethodTarget(&getClassDescriptorFor<PAnimationChannel>(), nullptr, nullptr, 1), PE_NULL_POINTER);
    EXPECT_EQ(target.setDataMemberTarget(&getClassDescriptorFor<PAnimationChannel>(), nullptr, nullptr, 1),
              PE_NULL_POINTER);
    PRendering::PEffectVariant variant(nullptr);
    EXPECT_EQ(target.setShaderParameterTarget(&variant, nullptr, 1), PE_NULL_POINTER);
    EXPECT_TRUE(target == before);
    {
        // Declared before the failing allocations, so the sink is built while memory is available
        // and outlives the failure scope.
        CapturingSink sink;
        Plinth::Testing::FailingAllocations failing;
        EXPECT_EQ(target.setMethodTarget(&getClassDescriptorFor<PAnimationChannel>(), nullptr, "setSpeed", 1),
                  PE_OUT_OF_MEMORY);
        // The name was checked before the copy failed.
        EXPECT_EQ(sink.m_lines.size(), 1u);
    }
    // An unregistered name was reported and then could not be stored, yet the old name, type and
    // index remain. A setter must therefore obtain its copy of the name before it overwrites
    // anything.
    EXPECT_TRUE(target == before);
    EXPECT_EQ(target.m_type, PE_ANIMATION_TARGET_SCENE);
}

} // namespace
