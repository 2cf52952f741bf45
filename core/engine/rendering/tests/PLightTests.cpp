/*
 * Checks how a light's ranges and cone angles become the coefficients of its falloff, and how
 * light types register themselves in a process-wide list. The light tests set fields through the
 * setters and evaluate the returned coefficients as straight lines, one over the squared distance
 * and one over the cosine of the cone angle. The registry tests construct types on the stack: the
 * constructor tries to list the type and the destructor takes it out again. That list is shared by
 * the whole test program, so an added type has to go out of scope before its test ends, or the
 * checks for exactly four types fail.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Vector4;

namespace LightTests {

// Gives the address of the registered object itself, since the tests compare types by pointer and
// not by name.
PLightType* builtIn(PLightType::BuiltIn type) { return &PLightType::getBuiltIn(type); }

TEST(Light, ANewLightIsAGreyPointLightWithoutFallOff)
{
    const PLight light;
    EXPECT_EQ(light.m_color.getX(), 0.5f);
    EXPECT_EQ(light.m_color.getY(), 0.5f);
    EXPECT_EQ(light.m_color.getZ(), 0.5f);
    EXPECT_EQ(light.m_color.getW(), 1.0f);
    EXPECT_EQ(light.m_lightType, PLightType::findByName("PointLight"));
    EXPECT_EQ(light.m_localToWorldMatrix, nullptr);
    EXPECT_EQ(light.m_shadowCaster, nullptr);
    EXPECT_EQ(light.m_innerConeAngle, 0.0f);
    // The default outer angle is pi/8 in radians, or 22.5 degrees from the axis.
    EXPECT_EQ(light.m_outerConeAngle, 0.39269909f);
    EXPECT_EQ(light.m_intensity, 1.0f);
    EXPECT_EQ(light.m_innerRange, 0.0f);
    EXPECT_EQ(light.m_outerRange, FLT_MAX);
    EXPECT_EQ(light.m_scatteringIntensity, 0.0f);
}

TEST(Light, SettersStoreTheirValuesUnchecked)
{
    PLight light;
    PWorldMatrix placement;
    light.setLocalToWorldMatrix(&placement);
    // The values are chosen so that clamping or reordering would show: colour parts above 1 and
    // below 0, a negative intensity, an inner range beyond the outer one and an inner cone wider
    // than the outer.
    light.setColorRGBA(2.0f, -1.0f, 0.25f, 0.0f);
    light.setIntensity(-3.0f);
    light.setRange(9.0f, 1.0f);
    light.setScatteringIntensity(0.75f);
    light.setInnerConeAngle(4.0f);
    light.setOuterConeAngle(-4.0f);
    EXPECT_EQ(light.getLocalToWorldMatrix(), &placement);
    EXPECT_EQ(light.m_color.getX(), 2.0f);
    EXPECT_EQ(light.m_color.getY(), -1.0f);
    EXPECT_EQ(light.m_color.getZ(), 0.25f);
    EXPECT_EQ(light.m_color.getW(), 0.0f);
    EXPECT_EQ(light.m_intensity, -3.0f);
    EXPECT_EQ(light.m_innerRange, 9.0f);
    EXPECT_EQ(light.m_outerRange, 1.0f);
    EXPECT_EQ(light.m_scatteringIntensity, 0.75f);
    EXPECT_EQ(light.m_innerConeAngle, 4.0f);
    EXPECT_EQ(light.m_outerConeAngle, -4.0f);
}

// Half the falloff is the base angle, and half the penumbra is added to one side by its sign. With
// falloff 1 and penumbra 0.2 the inner angle stays 0.5 and the outer becomes 0.5 + 0.1 = 0.6; with
// -0.2 the outer stays 0.5 and the inner becomes 0.5 - 0.1 = 0.4.
TEST(Light, ConeAnglesComeFromHalfTheFalloffAndPenumbra)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float falloff, penumbra, inner, outer;
    } cases[] = {
        {1.0f, 0.2f, 0.5f, 0.6f},
        {1.0f, -0.2f, 0.4f, 0.5f},
        {1.0f, 0.0f, 0.5f, 0.5f},
        // A penumbra that is not a number is not positive: it lands on the inner angle.
        {1.0f, nan, nan, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.falloff << ", " << c.penumbra);
        PLight direct;
        direct.setConeAnglesFromFalloffAndPenumbra(c.falloff, c.penumbra);
        PLight animated;
        // The animation form takes the falloff from x and the penumbra from y. The 7 and 9 in z
        // and w must have no effect on the result.
        const Vector4 angles(c.falloff, c.penumbra, 7.0f, 9.0f);
        animated.setConeAnglesFromFalloffAndPenumbraFromAnimation(&angles);
        for (const PLight* light : {&direct, &animated}) {
            // NaN compares unequal even to itself, so it needs its own check.
            if (std::isnan(c.inner))
                EXPECT_TRUE(std::isnan(light->m_innerConeAngle));
            else
                EXPECT_FLOAT_EQ(light->m_innerConeAngle, c.inner);
            EXPECT_FLOAT_EQ(light->m_outerConeAngle, c.outer);
        }
    }
    // A null animation value is ignored, and the light keeps the angles it was constructed with.
    PLight untouched;
    untouched.setConeAnglesFromFalloffAndPenumbraFromAnimation(nullptr);
    EXPECT_EQ(untouched.m_innerConeAngle, 0.0f);
    EXPECT_EQ(untouched.m_outerConeAngle, 0.39269909f);
}

// Ranges 2..4 and cone 0.5..0.6 on each kind of light.
TEST(LightCoefficients, TheTypeDecidesWhichTermsApply)
{
    const struct {
        const char* name;
        PLightType* type;
        // Each pair is a slope (1) and an offset (0). For ranges 2..4 the slope is -1 / (16 - 4) =
        // -0.0833 and the offset 16 / 12 = 1.3333. For the cone, cos 0.5 - cos 0.6 is about
        // 0.0522, so the slope is 1 / 0.0522 = 19.14 and the offset -cos 0.6 times that, -15.80. A
        // term that does not apply is slope 0 and offset 1, a constant factor of 1.
        PCombinedLightCoefficients expected;
    } cases[] = {
        {"point", builtIn(PLightType::BuiltIn::Point), {-0.083333336f, 1.3333334f, 0.0f, 1.0f}},
        {"spot", builtIn(PLightType::BuiltIn::Spot), {-0.083333336f, 1.3333334f, 19.139488f, -15.79649f}},
        {"directional", builtIn(PLightType::BuiltIn::Directional), {0.0f, 1.0f, 0.0f, 1.0f}},
        {"ambient", builtIn(PLightType::BuiltIn::Ambient), {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PLight light;
        light.m_lightType = c.type;
        light.setRange(2.0f, 4.0f);
        light.setInnerConeAngle(0.5f);
        light.setOuterConeAngle(0.6f);
        const PCombinedLightCoefficients k = light.computeCombinedLightCoefficients();
        EXPECT_FLOAT_EQ(k.m_attenuation1, c.expected.m_attenuation1);
        EXPECT_FLOAT_EQ(k.m_attenuation0, c.expected.m_attenuation0);
        EXPECT_FLOAT_EQ(k.m_spot1, c.expected.m_spot1);
        EXPECT_FLOAT_EQ(k.m_spot0, c.expected.m_spot0);
    }
    // The attenuation is 1 at the inner range and 0 at the outer.
    PLight point;
    point.setRange(2.0f, 4.0f);
    const PCombinedLightCoefficients k = point.computeCombinedLightCoefficients();
    // The line is evaluated at squared distances, 2 * 2 = 4 and 4 * 4 = 16, so a shader-style
    // evaluation needs no square root.
    EXPECT_NEAR(k.m_attenuation1 * 4.0f + k.m_attenuation0, 1.0f, 1e-6f);
    EXPECT_NEAR(k.m_attenuation1 * 16.0f + k.m_attenuation0, 0.0f, 1e-6f);
}

TEST(LightCoefficients, TheDefaultOuterRangeMeansNoFallOff)
{
    const PCombinedLightCoefficients k = PLight().computeCombinedLightCoefficients();
    EXPECT_EQ(k.m_attenuation1, 0.0f);
    // FLT_MAX squared overflows a float to infinity, and -1 divided by infinity is negative zero.
    // The equality above accepts either zero, so the sign is checked separately.
    EXPECT_TRUE(std::signbit(k.m_attenuation1));
    EXPECT_EQ(k.m_attenuation0, 1.0f);
    EXPECT_EQ(k.m_spot1, 0.0f);
    EXPECT_EQ(k.m_spot0, 1.0f);
}

// A type is known by its address: an unlisted type of a built-in name is another type.
TEST(LightCoefficients, ATypeThatOnlySharesASpotLightsNameGetsNoTerms)
{
    // The name is already taken, so this object stays out of the registry. It is declared before
    // the light that points to it and so outlives it.
    PLightType impostor("SpotLight", 9);
    PLight light;
    light.m_lightType = &impostor;
    light.setRange(2.0f, 4.0f);
    const PCombinedLightCoefficients k = light.computeCombinedLightCoefficients();
    EXPECT_EQ(k.m_attenuation1, 0.0f);
    EXPECT_EQ(k.m_attenuation0, 1.0f);
    EXPECT_EQ(k.m_spot1, 0.0f);
    EXPECT_EQ(k.m_spot0, 1.0f);
}

TEST(LightCoefficients, EqualRangesGiveFullStrengthNotInfinities)
{
    // Each pair defeats the division by the difference of squares in its own way: equal squares
    // give 0, FLT_MAX gives infinity minus infinity, and 1e-30 and 2e-30 differ but both square to
    // 0 in a float.
    const float ranges[][2] = {{5.0f, 5.0f}, {0.0f, 0.0f}, {FLT_MAX, FLT_MAX}, {1e-30f, 2e-30f}};
    for (const auto& range : ranges) {
        for (PLightType* type : {builtIn(PLightType::BuiltIn::Point), builtIn(PLightType::BuiltIn::Spot)}) {
            SCOPED_TRACE(testing::Message() << type->getName() << " " << range[0] << ".." << range[1]);
            PLight light;
            light.m_lightType = type;
            light.setRange(range[0], range[1]);
            const PCombinedLightCoefficients k = light.computeCombinedLightCoefficients();
            EXPECT_EQ(k.m_attenuation1, 0.0f);
            EXPECT_EQ(k.m_attenuation0, 1.0f);
            EXPECT_TRUE(std::isfinite(k.m_spot1));
            EXPECT_TRUE(std::isfinite(k.m_spot0));
        }
    }
}

// Both angles 0 round both cosines to 1: the cone keeps a hard, finite edge.
TEST(LightCoefficients, AConeWithoutPenumbraHasAFiniteHardEdge)
{
    // The cosine of 1e-4 is about 1 - 5e-9, closer to 1 than a float can show, so this non-zero
    // angle meets the same zero difference as 0.
    for (const float angle : {0.0f, 1e-4f}) {
        SCOPED_TRACE(angle);
        PLight light;
        light.m_lightType = builtIn(PLightType::BuiltIn::Spot);
        light.setInnerConeAngle(angle);
        light.setOuterConeAngle(angle);
        const PCombinedLightCoefficients k = light.computeCombinedLightCoefficients();
        ASSERT_TRUE(std::isfinite(k.m_spot1));
        ASSERT_TRUE(std::isfinite(k.m_spot0));
        const float edge = float(std::cos(double(angle)));
        // Full strength at the edge has to drop to nothing 0.01 radians further out. There the
        // cosine has fallen by only about 0.00005, so the slope must be near 20000 or steeper, yet
        // finite.
        EXPECT_GE(k.m_spot1 * edge + k.m_spot0, 0.99f);
        EXPECT_LE(k.m_spot1 * std::cos(angle + 0.01f) + k.m_spot0, 0.0f);
    }
}

// ---- the light-type registry

std::vector<std::string> listedTypeNames()
{
    // The names are copied into strings, so a list taken earlier can still be compared after a
    // type has been destroyed.
    std::vector<std::string> names;
    for (const PLightType* type = PLightType::getFirst(); type; type = type->getNext())
        names.emplace_back(type->getName());
    return names;
}

TEST(LightTypes, TheBuiltInTypesHoldTheFirstFourIndices)
{
    // The list runs from the newest type to the oldest, the reverse of the index order below.
    EXPECT_EQ(listedTypeNames(), (std::vector<std::string>{"SpotLight", "AmbientLight", "DirectionalLight", "PointLight"}));
    const char* const names[] = {"PointLight", "DirectionalLight", "AmbientLight", "SpotLight"};
    for (uint32_t index = 0; index < 4; ++index) {
        PLightType* type = builtIn(PLightType::BuiltIn(index));
        EXPECT_STREQ(type->getName(), names[index]);
        EXPECT_EQ(PLightType::getByIndex(index), type);
    }
    EXPECT_STREQ(PLightType::getByIndex(2)->getName(), "AmbientLight");
    // Index 31 is valid but free, while 32 is past the last index; both give null. Names are
    // matched with case, so "pointlight" finds nothing.
    EXPECT_EQ(PLightType::getByIndex(31), nullptr);
    EXPECT_EQ(PLightType::getByIndex(32), nullptr);
    EXPECT_EQ(PLightType::findByName("pointlight"), nullptr);
    EXPECT_EQ(PLightType::findByName(nullptr), nullptr);
}

TEST(LightTypes, ANewTypeTakesAFreeIndexUpToThirtyOne)
{
    {
        // The inner block ends the type's life, and its destructor must free both the index and
        // the name. The mask is the bit at the index: 1 << 31 is 0x80000000.
        PLightType area("AreaLight", 31);
        EXPECT_EQ(area.getMask(), 0x80000000u);
        EXPECT_EQ(area.getIndex(), 31u);
        EXPECT_EQ(PLightType::getByIndex(31), &area);
        EXPECT_EQ(PLightType::findByName("AreaLight"), &area);
        EXPECT_EQ(PLightType::getFirst(), &area);
    }
    EXPECT_EQ(PLightType::getByIndex(31), nullptr);
    EXPECT_EQ(PLightType::findByName("AreaLight"), nullptr);
}

TEST(LightTypes, TypesThatCannotRegisterStayUnlistedAndLeaveNothingBehind)
{
    const std::vector<std::string> before = listedTypeNames();
    {
        // Four different reasons to be refused: an index past 31, an index DirectionalLight holds,
        // no name, and a name already listed.
        PLightType outOfRange("TubeLight", 32);
        PLightType taken("AreaLight", 1);
        PLightType unnamed(nullptr, 5);
        PLightType duplicate("PointLight", 6);
        for (const PLightType* type : {&outOfRange, &taken, &unnamed, &duplicate}) {
            SCOPED_TRACE(type->getName() ? type->getName() : "(no name)");
            EXPECT_EQ(type->getMask(), 0u);
            // Index 0 is also PointLight's, so the index alone does not tell an unlisted type; the
            // mask of 0 does.
            EXPECT_EQ(type->getIndex(), 0u);
        }
        EXPECT_EQ(PLightType::findByName("TubeLight"), nullptr);
        EXPECT_EQ(PLightType::findByName("AreaLight"), nullptr);
        // Indices 5 and 6 were free and valid, so a refusal because of the name must not leave
        // them occupied.
        EXPECT_EQ(PLightType::getByIndex(5), nullptr);
        EXPECT_EQ(PLightType::getByIndex(6), nullptr);
        EXPECT_EQ(listedTypeNames(), before);
    }
    // Destroying a type that was never listed must not unlink another one or release index 1,
    // which still belongs to DirectionalLight.
    EXPECT_EQ(listedTypeNames(), before);
    EXPECT_STREQ(PLightType::getByIndex(1)->getName(), "DirectionalLight");
}

TEST(LightTypes, TheTypeDescriptorConvertsNamesAndListsEveryType)
{
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PLightType>();
    EXPECT_STREQ(descriptor.getName(), "PLightType");
    EXPECT_EQ(descriptor.getSize(), sizeof(PLightType));
    EXPECT_EQ(descriptor.findValueByName("SpotLight"), builtIn(PLightType::BuiltIn::Spot));
    EXPECT_EQ(descriptor.findValueByName("NoLight"), nullptr);
    EXPECT_STREQ(descriptor.getValueName(builtIn(PLightType::BuiltIn::Ambient)), "AmbientLight");
    EXPECT_EQ(descriptor.getValueName(nullptr), nullptr);
    // The descriptor hands the types out as untyped pointers, in list order: SpotLight first and
    // PointLight last.
    PArray<void*> all;
    ASSERT_EQ(descriptor.getValues(all), PE_OK);
    ASSERT_EQ(all.getCount(), 4u);
    EXPECT_EQ(all[0], builtIn(PLightType::BuiltIn::Spot));
    EXPECT_EQ(all[3], builtIn(PLightType::BuiltIn::Point));
}

TEST(LightTypes, AllTypesAreListedIntoATypedArrayAndFoundByName)
{
    PArray<PLightType*> types;
    ASSERT_EQ(PLightType::getAllTypes(types), PE_OK);
    ASSERT_EQ(types.getCount(), 4u);
    EXPECT_EQ(types[0], builtIn(PLightType::BuiltIn::Spot));
    EXPECT_EQ(types[3], builtIn(PLightType::BuiltIn::Point));
    // The same count refills the same storage; another count gets new storage.
    PLightType* const* storage = types.getElements();
    // Clearing an entry proves that the second call writes the elements again and does not merely
    // keep an array of the right size.
    types[1] = nullptr;
    ASSERT_EQ(PLightType::getAllTypes(types), PE_OK);
    EXPECT_EQ(types.getElements(), storage);
    EXPECT_EQ(types[1], builtIn(PLightType::BuiltIn::Ambient));
    {
        // The fifth type goes to the front. The array still holds its address after this block, so
        // it must not be read through later without being refilled.
        PLightType area("AreaLight", 12);
        ASSERT_EQ(PLightType::getAllTypes(types), PE_OK);
        ASSERT_EQ(types.getCount(), 5u);
        EXPECT_EQ(types[0], &area);
        PLightType* found = nullptr;
        EXPECT_EQ(PLightType::getTypeFromName("AreaLight", found), PE_OK);
        EXPECT_EQ(found, &area);
    }
    const struct {
        const char* name;
        PResult result;
        PLightType* type;
    } cases[] = {
        {"DirectionalLight", PE_OK, builtIn(PLightType::BuiltIn::Directional)},
        {"AreaLight", PE_NOT_FOUND, nullptr},
        {"directionallight", PE_NOT_FOUND, nullptr},
        {nullptr, PE_NOT_FOUND, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        // Starts at a real type so that a failed lookup is seen to reset the result to null, not
        // just to leave it alone.
        PLightType* found = builtIn(PLightType::BuiltIn::Point);
        EXPECT_EQ(PLightType::getTypeFromName(c.name, found), c.result);
        EXPECT_EQ(found, c.type);
    }
}

} // namespace LightTests
