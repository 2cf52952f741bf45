/*
 * Checks nine lighting coefficients, each a vector with red, green, blue and a separate w. Adding
 * a light projects its direction and colour onto the coefficients, and evaluating sums them back
 * for a direction; the expected values rest on the factors below. The other tests reach the same
 * operations from scripts, copy published probes into a cluster, and derive a world's ambient from
 * its probe.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/scripting/PScriptVectormath.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "game/ObjectIterators.h"
#include "game/graphics/SphericalHarmonics.h"

using namespace Vornak::Graphics;
using Plinth::getClassDescriptorFor;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// The windowed basis factors worked by hand: 0.2820948 (1 + cos(pi/4)) / 2, 0.48860252 / 2,
// 1.0925485 (1 + cos(3 pi/4)) / 2, 0.9461747 (1 + cos(3 pi/4)) / 2, 0.54627424 (1 + cos(3 pi/4)) / 2.
constexpr float kC0 = 0.24078297f;
// The window is (1 + cos((band + 1) pi / 4)) / 2. For band 1 the cosine is 0, which leaves the
// plain half: 0.48860252 / 2 = 0.24430126.
constexpr float kC1 = 0.24430126f;
constexpr float kC4 = 0.16000002f;
// Goes with the term z z - 1/3, so straight up gives 2/3 of it and a direction in the xy plane
// gives -1/3.
constexpr float kC6 = 0.13856408f;
constexpr float kC8 = 0.08000001f;

using Coefficients = std::array<float, 9>;

class SphericalHarmonicsTest : public Plinth::Testing::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Plinth::registerVectormathClasses();
        registerAndInitialise(
            {&getClassDescriptorFor<SphericalHarmonics>(), &getClassDescriptorFor<Plinth::PWorld>()});
        Plinth::PScripting::bindVectorMath(m_state);
    }
};

void expectCoefficients(const SphericalHarmonics& probe, const Coefficients& expected, const Vector3& colour,
                        float w, const char* what)
{
    for (uint32_t k = 0; k < 9; ++k) {
        const Vector4& c = probe.mHarmonics[k];
        EXPECT_NEAR(c.getX(), expected[k] * colour.getX(), 1e-6f) << what << " coefficient " << k;
        EXPECT_NEAR(c.getY(), expected[k] * colour.getY(), 1e-6f) << what << " coefficient " << k;
        EXPECT_NEAR(c.getZ(), expected[k] * colour.getZ(), 1e-6f) << what << " coefficient " << k;
        EXPECT_EQ(c.getW(), w) << what << " coefficient " << k;
    }
}

TEST_F(SphericalHarmonicsTest, ALightAddsItsProjectionToRedGreenAndBlueAndLeavesWAlone)
{
    const float third = 1.0f / 3.0f;
    const float axis = 1.0f / std::sqrt(3.0f);
    struct Case {
        const char* what;
        Vector3 direction;
        Coefficients expected;
    };
    // The linear terms are -y, z and -x for coefficients 1 to 3. On the diagonal a product of two
    // components is 1/3, while z z - 1/3 and x x - y y vanish, so coefficients 6 and 8 are 0.
    const Case cases[] = {
        {"up", Vector3(0, 0, 1), {kC0, 0, kC1, 0, 0, 0, kC6 * 2 * third, 0, 0}},
        {"x", Vector3(1, 0, 0), {kC0, 0, 0, -kC1, 0, 0, -kC6 * third, 0, kC8}},
        {"y", Vector3(0, 1, 0), {kC0, -kC1, 0, 0, 0, 0, -kC6 * third, 0, -kC8}},
        {"diagonal", Vector3(axis, axis, axis),
         {kC0, -kC1 * axis, kC1 * axis, -kC1 * axis, kC4 * third, -kC4 * third, 0, -kC4 * third, 0}},
    };
    const Vector3 colour(1.0f, 0.5f, 0.25f);
    for (const Case& c : cases) {
        SphericalHarmonics probe;
        for (Vector4& coefficient : probe.mHarmonics)
            coefficient = Vector4(5.0f, 5.0f, 5.0f, 7.0f);
        probe.Clear();
        expectCoefficients(probe, Coefficients{}, colour, 0.0f, "cleared");
        // Clear has just set w to 0; a nonzero value shows whether AddLight touches it.
        for (Vector4& coefficient : probe.mHarmonics)
            coefficient.setW(7.0f);
        probe.AddLight(c.direction, colour);
        expectCoefficients(probe, c.expected, colour, 7.0f, c.what);
    }
    // Lights add up.
    SphericalHarmonics twice;
    twice.AddLight(Vector3(0, 0, 1), Vector3(1.0f));
    twice.AddLight(Vector3(0, 0, 1), Vector3(1.0f));
    EXPECT_NEAR(twice.mHarmonics[0].getX(), 2 * kC0, 1e-6f);
}

TEST_F(SphericalHarmonicsTest, ScriptsClearAndAddLights)
{
    SphericalHarmonics probe;
    // A light from (0, 0, 1) adds nothing to coefficient 4, so this 3 can only disappear through
    // the script's Clear.
    probe.mHarmonics[4] = Vector4(3.0f, 3.0f, 3.0f, 0.0f);
    setGlobal("probe", &probe, getClassDescriptorFor<SphericalHarmonics>());
    ASSERT_EQ(run("probe:Clear()\nprobe:AddLight(Vector(0, 0, 1), Vector(1, 1, 1))"), std::nullopt);
    EXPECT_EQ(probe.mHarmonics[4].getX(), 0.0f);
    EXPECT_NEAR(probe.mHarmonics[2].getZ(), kC1, 1e-6f);
}

TEST_F(SphericalHarmonicsTest, PublishedProbesAreCopiedIntoTheCluster)
{
    Plinth::PAssetReference::initialiseLock();
    Plinth::PCluster level;
    Plinth::PCluster source;
    const Plinth::PClassDescriptor& probeClass = getClassDescriptorFor<SphericalHarmonics>();
    auto* published = static_cast<SphericalHarmonics*>(static_cast<Plinth::PBase*>(level.create(1, probeClass)));
    published->AddLight(Vector3(1, 0, 0), Vector3(0.5f));
    // AddLight leaves w alone, so a copy that carried just the colours would miss this value.
    published->mHarmonics[8].setW(2.0f);
    ASSERT_NE(Plinth::PAssetReference::create("levels/park.ags#Probe", published, probeClass, level), nullptr);

    // Despite its name, source receives the copies; the published probe lives in level.
    CopySphericalHarmonicsAssets(source);
    Vornak::Game::ClusterObjectIterator<SphericalHarmonics> copy(source);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), published);
    for (uint32_t k = 0; k < 9; ++k) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(copy->mHarmonics[k][i], published->mHarmonics[k][i]) << k;
    }
    copy.next();
    EXPECT_FALSE(copy) << "one copy per published probe";
    source.deleteAllInstances();
    level.deleteAllInstances();
    Plinth::PAssetReference::terminateLock();
}

TEST_F(SphericalHarmonicsTest, TheLightArrivingFromADirectionWeighsEachCoefficientByItsTerm)
{
    SphericalHarmonics probe;
    for (uint32_t k = 0; k < 9; ++k)
        probe.mHarmonics[k] = Vector4(float(k + 1), 1.0f, 0.0f, 9.0f);
    // Straight down: terms 1, 0, -1, 0, 0, 0, 2/3, 0, 0.
    const Vector3 down = probe.evaluate(Vector3(0, 0, -1));
    // Red holds k + 1, so coefficients 0, 2 and 6 are 1, 3 and 7: 0.2408 - 0.7329 + 0.6466 =
    // 0.1545. The 9 in w must not enter.
    EXPECT_NEAR(down.getX(), kC0 * 1 - kC1 * 3 + kC6 * 2.0f / 3.0f * 7, 1e-5f);
    EXPECT_NEAR(down.getY(), kC0 - kC1 + kC6 * 2.0f / 3.0f, 1e-5f);
    EXPECT_EQ(down.getZ(), 0.0f);
}

TEST_F(SphericalHarmonicsTest, TheAmbientOfAWorldsProbeIsHalfTheLightFromStraightAbove)
{
    ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
    Plinth::PType::registerType(&getClassDescriptorFor<Plinth::PBase>());
    Plinth::PWorld world;
    ASSERT_EQ(world.initialiseSlots(), Plinth::PE_OK);
    Plinth::PCluster level;
    world.addCluster(level);
    float ambient[3] = {7.0f, 7.0f, 7.0f};
    // Without a probe the call returns false and keeps the caller's values.
    EXPECT_FALSE(ReadProbeAmbient(world, ambient));
    EXPECT_EQ(ambient[0], 7.0f);

    auto* probe = static_cast<SphericalHarmonics*>(
        static_cast<Plinth::PBase*>(level.create(1, getClassDescriptorFor<SphericalHarmonics>())));
    ASSERT_NE(probe, nullptr);
    // The 0.9 stays in the coefficients whose terms are 0 straight down; any of it in the result
    // would mean a wrong term.
    for (Vector4& coefficient : probe->mHarmonics)
        coefficient = Vector4(0.9f, 0.9f, 0.9f, 5.0f);
    probe->mHarmonics[0] = Vector4(0.8f, 0.4f, 0.2f, 0.0f);
    probe->mHarmonics[2] = Vector4(0.3f, 0.3f, 0.3f, 0.0f);
    probe->mHarmonics[6] = Vector4(0.6f, 0.0f, 0.3f, 0.0f);
    ASSERT_TRUE(ReadProbeAmbient(world, ambient));
    // At (0, 0, -1) only the terms 1, z = -1 and z z - 1/3 = 2/3 count, each with its factor.
    const float expected[3] = {0.5f * (kC0 * 0.8f - kC1 * 0.3f + kC6 * 2.0f / 3.0f * 0.6f),
                               0.5f * (kC0 * 0.4f - kC1 * 0.3f),
                               0.5f * (kC0 * 0.2f - kC1 * 0.3f + kC6 * 2.0f / 3.0f * 0.3f)};
    // Red comes to 0.5 * (0.1926 - 0.0733 + 0.0554) = 0.0874. Green's coefficient 6 is 0, so its
    // third part drops out.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(ambient[i], expected[i], 1e-6f) << i;
    // The world gives up the cluster first, so it is not left holding one whose instances are
    // being deleted.
    world.removeCluster(level);
    level.deleteAllInstances();
}

} // namespace
