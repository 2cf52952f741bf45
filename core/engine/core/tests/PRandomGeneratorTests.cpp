/*
 * Pins the exact values of a random generator whose only state is a draw count shared by the whole
 * process, and of a point helper that keeps its state in the caller's seed. The generator is
 * reached directly, through its class descriptor and from a script, and all of these advance the
 * same count. Tests that draw from it therefore set the count first, and their fixtures put it
 * back afterwards. The expected floats are tied to the hash and its conversion, so a change to
 * either shows up here.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/maths/PRandomGenerator.h"
#include "engine/core/maths/PRandomPoint.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/testsupport/ScriptTestSupport.h"

using Plinth::PRandom::PRandomGenerator;

namespace {

// Every test starts the sequence where it needs it and puts it back at the process's start.
class PRandomGeneratorTest : public ::testing::Test {
protected:
    // Runs even after a fatal assertion in the test body, so a failed test does not shift the
    // sequence for the next one.
    void TearDown() override { PRandomGenerator::resetDrawCount(); }
};

} // namespace

TEST_F(PRandomGeneratorTest, FirstThreeDrawsOfAProcess)
{
    // Code that ran earlier in the process may have drawn already.
    PRandomGenerator::resetDrawCount();
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.12771167f);
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.44449982f);
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.050638679f);
}

TEST_F(PRandomGeneratorTest, DrawsDependOnlyOnHowManyCameBefore)
{
    // Each value is the draw made directly after the count was set. Both ends of the range can
    // occur: 0xFFFFFFA2 is 94 below 2^32, where floats are 256 apart, so it rounds up and the
    // result is exactly 1.
    const struct {
        uint32_t drawnBefore;
        float value;
    } cases[] = {
        // The hash is 0xFFFFFFA2 here, which rounds up to 2^32 as a float.
        {26244663, 1.0f},
        {12345390, 0.0f},
        // The counter wraps to 0 after 2^32 draws.
        {0xFFFFFFFF, 0.036202747f},
    };
    // The order of the rows matters: the last one leaves the count wrapped to 0, and the check
    // after the loop relies on that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawnBefore);
        PRandomGenerator::resetDrawCount(c.drawnBefore);
        EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), c.value);
    }
    // ... and the sequence of the process's start follows again.
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.12771167f);
}

namespace {

class PRandomGeneratorReflection : public Plinth::Testing::ScriptTest {
protected:
    void TearDown() override
    {
        PRandomGenerator::resetDrawCount();
        // The override replaces the base version, so the script fixture's own clean-up has to be
        // called explicitly.
        ScriptTest::TearDown();
    }
};

} // namespace

TEST_F(PRandomGeneratorReflection, IsAClassWithoutObjectsAndOneStaticFunction)
{
    using namespace Plinth;
    PClassDescriptor& descriptor = getClassDescriptorFor<PRandomGenerator>();
    EXPECT_STREQ(descriptor.getName(), "PRandomGenerator");
    EXPECT_EQ(descriptor.getParent(), &getClassDescriptorFor<PBase>());
    EXPECT_EQ(descriptor.getNamespace(), &PNamespace::GetGlobalNamespace());
    EXPECT_TRUE(descriptor.hasFlags(PClassDescriptor::NoDefaultConstructor));
    EXPECT_FALSE(descriptor.constructInstance(nullptr));

    // A second registration binds nothing more.
    registerAndInitialise({&descriptor});
    // Calls the registration again on a class that is already registered; the function count at
    // the end would be 2 if it bound the function twice.
    descriptor.registerClass();
    EXPECT_EQ(PType::findType("PRandomGenerator"), &descriptor);
    EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("PRandomGenerator"), &descriptor);
    EXPECT_TRUE(descriptor.getDataMembers().isEmpty());
    EXPECT_TRUE(descriptor.getMethods().isEmpty());
    uint32_t functions = 0;
    for (const PClassMember* function : PSimpleDoubleListRange<PClassMember>(descriptor.getStaticFunctions())) {
        EXPECT_STREQ(function->m_name, "GenerateRandomFloat01");
        // The downcast relies on the entries of the static function list being PClassMethod
        // objects.
        const PCaller& caller = *static_cast<const PClassMethod*>(function)->m_caller;
        EXPECT_EQ(caller.getReturnType(), makeTypeWord(getTypeFor<float>(), false));
        // A zero word in the first place means that the function declares no arguments.
        EXPECT_EQ(caller.getArgumentTypes()[0], 0u);
        ++functions;
    }
    // Also catches an empty list, for which none of the checks in the loop would have run.
    EXPECT_EQ(functions, 1u);
}

TEST_F(PRandomGeneratorReflection, ScriptsDrawTheSequence)
{
    using namespace Plinth;
    PClassDescriptor& descriptor = getClassDescriptorFor<PRandomGenerator>();
    registerAndInitialise({&descriptor});
    // Scripts reach the static function through any handle of the class.
    static PBase handle;
    // The generator has no objects, so a plain PBase stands in, pushed under the generator's
    // descriptor so that the script finds its functions.
    PScripting::pushPlinthObject(m_state, &handle, &descriptor);
    lua_setglobal(m_state, "Random");
    PRandomGenerator::resetDrawCount();
    // The second call passes an argument the function does not declare; it is ignored and the call
    // yields the second draw as usual.
    ASSERT_EQ(run("a = Random.GenerateRandomFloat01()\nb = Random.GenerateRandomFloat01(7)"), std::nullopt);
    EXPECT_EQ(float(evaluate("a")), 0.12771167f);
    EXPECT_EQ(float(evaluate("b")), 0.44449982f);
    // The third value shows that script calls and C++ calls advance one common count.
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.050638679f);
}

TEST(PRandomPointTest, ComponentsComeFromThreeConsecutiveSeedValues)
{
    const struct {
        uint32_t seed;
        float min, max;
        float point[3];
    } cases[] = {
        {0, -1.0f, 1.0f, {-0.927594483f, -0.744576693f, -0.111000359f}},
        {1000, 0.0f, 10.0f, {8.54922199f, 9.21563911f, 1.93872714f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        // A copy, because the call advances the seed it is given.
        uint32_t seed = c.seed;
        Vectormath::Scalar::Aos::Vector3 point;
        Plinth::PRandom::randomPointInRange(point, seed, c.min, c.max);
        // One step per component, so a caller can pass the same variable again for the next point.
        EXPECT_EQ(seed, c.seed + 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(point[k], c.point[k]) << "component " << k;
    }
    // The same seed gives the same point; the next seed the next three values.
    uint32_t first = 1000, again = 1000, shifted = 1001;
    Vectormath::Scalar::Aos::Vector3 a, b, c;
    Plinth::PRandom::randomPointInRange(a, first, 0.0f, 10.0f);
    Plinth::PRandom::randomPointInRange(b, again, 0.0f, 10.0f);
    Plinth::PRandom::randomPointInRange(c, shifted, 0.0f, 10.0f);
    EXPECT_EQ(a[0], b[0]);
    // Starting one seed later shifts the sequence by one component: the second and third values
    // for 1000 are the first and second for 1001.
    EXPECT_EQ(a[1], c[0]);
    EXPECT_EQ(a[2], c[1]);
}
