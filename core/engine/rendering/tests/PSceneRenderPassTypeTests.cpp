// Scene render pass types: the engine's own in their order, numbering and its lock, and the types
// that loaded names make at run time.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"
#include "RenderingEngineTest.h"

using namespace Plinth;
using Plinth::Testing::RenderingEngineTest;
using namespace Plinth::PRendering;

namespace SceneRenderPassTypeTests {

using Testing::listedNames;
using Testing::Names;

// The rendering module's types, then the post effects', in construction order.
const char* const EngineTypes[] = {
    "Opaque", "OpaquePostResolve", "Transparent", "Shadow", "ShadowTransparent", "ZPrePass", "DeferredRender",
    "CaptureEmissiveSurfaces", "CaptureTriangleGeometry", "NULL", "AddToInscatter", "AddToIrradiance",
    "BetweenBlurTiledPass", "BlockerSearch", "Cel", "CelInverted", "CompositeParticles", "CompositeParticlesOver",
    "CompositeParticlesSimple", "CompositeScreenSpaceReflection", "CompositeToScreen", "CompositeToScreenTiled",
    "ConvertShadowToExponential", "CopyCompositedOutputToScreen", "CopyGaussianBlurToScreen", "CopyInscatter",
    "CopyIrradiance", "CopyNoMLAA", "DownsampleColorBuffer", "DownsampleDepth",
    "DownsampleScreenSpaceReflectionDepth", "FullBlurTiledPass", "GaussianBlur", "GenerateGlowBuffer",
    "GenerateLightScattering", "GenerateLightScatteringInstantLights", "GenerateLightingInstantLightsTiled",
    "GenerateLightingTiled", "GenerateVelocityBuffer", "InitialiseInscattering", "LowResParticles",
    "NoBlurTiledPass", "PrecomputeMultipleIrradiance", "PrecomputeMultipleScattering", "PrecomputeRadiance",
    "PrecomputeSingleIrradiance", "PrecomputeSingleScattering", "PrecomputeTransmittance", "RenderAtmosphere",
    "RenderAtmosphereInverted", "RenderCameraMotionBlur", "RenderCameraMotionBlurInverted", "RenderDirectionalLight",
    "RenderDoFComposite", "RenderDoFHorizontal", "RenderDoFVertical", "RenderEdgeDetect", "RenderEdgeLength",
    "RenderEdgeLength0", "RenderFXAA", "RenderFXAAInverted", "RenderGaussianBlurX", "RenderGaussianBlurY",
    "RenderGaussianBlurYComposite", "RenderGaussianBlurYCompositeCombine", "RenderHorizVertMLAA", "RenderMLAA",
    "RenderMotionBlur", "RenderMotionBlurInverted", "RenderNoMLAA", "RenderPointLight", "RenderRGBL",
    "RenderScreenSpaceReflection", "RenderSpotLight", "RenderTextures", "RenderVolumetricLight", "ResetTextures",
    "ScreenSpaceReflectionPrePass", "ShadowDirectionalLight", "ShadowPointLight", "ShadowSpotLight",
};

// Every test leaves the numbering as the module's start made it.
class RenderPassTypes : public RenderingEngineTest {
protected:
    // Runs after a test's local types have been destroyed, so only the engine's types and the
    // dynamic ones can still be registered here. The three steps depend on their order: remove,
    // reset, then number.
    void TearDown() override
    {
        // Dynamic types go first, because numbering covers whatever is registered and would
        // otherwise hand them ids that push the engine types' ids up.
        PSceneRenderPassType::removeDynamicTypes();
        // A test may end with the numbering locked, and assignIds() refuses while it is. The reset
        // lifts the lock, so the call below can succeed.
        PSceneRenderPassType::resetIds();
        EXPECT_EQ(PSceneRenderPassType::assignIds(), PE_OK);
    }
};

// The registry puts new types at its head, so position i in the list holds the type constructed at
// 80 - i. Position 0 is "ShadowSpotLight" with id 0, and position 80 is "Opaque" with id 80.
TEST_F(RenderPassTypes, EngineTypesAreListedNewestFirstAndNumberedInThatOrder)
{
    // The loop below relies on this length: with another table size, 80 - i would pair the wrong
    // names or index outside the table.
    ASSERT_EQ(std::size(EngineTypes), 81u);
    const Names listed = listedNames<PSceneRenderPassType>();
    ASSERT_EQ(listed.size(), 81u);
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i], EngineTypes[80 - i]);
        const PSceneRenderPassType* type = PSceneRenderPassType::find(EngineTypes[80 - i]);
        ASSERT_NE(type, nullptr);
        EXPECT_FALSE(type->isDynamic());
        EXPECT_EQ(type->getId(), int32_t(i));
    }
    // The module's start numbered them: one lookup slot per type in every effect variant.
    EXPECT_EQ(PSceneRenderPassType::getIdCount(), 81u);
    const PClassDescriptor& variant = getClassDescriptorFor<PEffectVariant>();
    // The extra size follows the id count, one pointer per id: with 8-byte pointers that is 81 * 8
    // = 648 bytes.
    EXPECT_EQ(variant.getInstanceExtraSize(), 81 * sizeof(void*));
    EXPECT_EQ(variant.getInstanceExtraAlignment(), alignof(void*));
    EXPECT_STREQ(getNamedSemanticDescriptorFor<PSceneRenderPassType>().getName(), "PSceneRenderPassType");
}

TEST_F(RenderPassTypes, NamesAreFoundExactlyOrIgnoringCase)
{
    const PSceneRenderPassType* opaque = PSceneRenderPassType::find("Opaque");
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(PSceneRenderPassType::find("opaque"), nullptr);
    EXPECT_EQ(PSceneRenderPassType::findNoCase("opaque"), opaque);
    // findOrCreate() matches without regard to case before it makes anything, so "OPAQUE" yields
    // the existing type and the dynamic count below stays 0.
    EXPECT_EQ(PSceneRenderPassType::findOrCreate("OPAQUE"), opaque);
    EXPECT_EQ(PSceneRenderPassType::getDynamicTypeCount(), 0u);
    EXPECT_EQ(PSceneRenderPassType::find(nullptr), nullptr);
    // A null name makes no type; the result is null, as with find().
    EXPECT_EQ(PSceneRenderPassType::findOrCreate(nullptr), nullptr);
}

// Constructing a type registers it, but a constructor cannot return an error. A refused object
// still exists outside the list, and calling registerType() on it gives the reason.
TEST_F(RenderPassTypes, ATakenNameStaysOutAndRegisteringReportsWhy)
{
    const PSceneRenderPassType* opaque = PSceneRenderPassType::find("Opaque");
    {
        PSceneRenderPassType again("Opaque");
        EXPECT_EQ(PSceneRenderPassType::find("Opaque"), opaque);
        EXPECT_EQ(PSceneRenderPassType::registerType(again), PE_DUPLICATE_NAME);
        PSceneRenderPassType nameless(nullptr);
        EXPECT_EQ(PSceneRenderPassType::registerType(nameless), PE_INSUFFICIENT_DATA);
        PSceneRenderPassType window("TestWindowPass");
        // Being first also shows that neither refused object above entered the list.
        EXPECT_EQ(PSceneRenderPassType::getFirst(), &window);
        EXPECT_EQ(PSceneRenderPassType::unregisterType(window), PE_OK);
        EXPECT_EQ(PSceneRenderPassType::find("TestWindowPass"), nullptr);
        // Unregistering a type that is already out succeeds and changes nothing.
        EXPECT_EQ(PSceneRenderPassType::unregisterType(window), PE_OK);
        // Registered again on purpose, so that the end of the scope has a listed type to take out.
        EXPECT_EQ(PSceneRenderPassType::registerType(window), PE_OK);
    }
    // The destructor unregisters the type. Without that, the list would still point at an object
    // whose lifetime has ended.
    EXPECT_EQ(PSceneRenderPassType::find("TestWindowPass"), nullptr);
    EXPECT_EQ(listedNames<PSceneRenderPassType>().size(), 81u);
}

TEST_F(RenderPassTypes, NumberingFollowsTheRegistryOrAnOrderGiven)
{
    PSceneRenderPassType a("TestA");
    PSceneRenderPassType b("TestB");
    PSceneRenderPassType c("TestC");
    ASSERT_EQ(PSceneRenderPassType::assignIds(), PE_OK);
    // The newest type gets the lowest id, so the three test types take 0 to 2 and the engine's
    // types move up behind them, giving 81 + 3 = 84 ids.
    EXPECT_EQ(c.getId(), 0);
    EXPECT_EQ(b.getId(), 1);
    EXPECT_EQ(a.getId(), 2);
    EXPECT_EQ(PSceneRenderPassType::getIdCount(), 84u);

    // A null entry is skipped without using up an id: b gets 0 and a gets 1, for a count of 2.
    // Types left out of the order lose their earlier id, so c goes from 0 to -1.
    PSceneRenderPassType* const order[] = {&b, nullptr, &a};
    ASSERT_EQ(PSceneRenderPassType::assignIds(order, 3), PE_OK);
    EXPECT_EQ(b.getId(), 0);
    EXPECT_EQ(a.getId(), 1);
    EXPECT_EQ(c.getId(), -1);
    EXPECT_EQ(PSceneRenderPassType::find("Opaque")->getId(), -1);
    EXPECT_EQ(PSceneRenderPassType::getIdCount(), 2u);
    EXPECT_EQ(getClassDescriptorFor<PEffectVariant>().getInstanceExtraSize(), 2 * sizeof(void*));
    // A null array with a nonzero count is refused before anything is altered, so the count of 2
    // from the call above stands.
    EXPECT_EQ(PSceneRenderPassType::assignIds(nullptr, 1), PE_NULL_POINTER);
    EXPECT_EQ(PSceneRenderPassType::getIdCount(), 2u);

    // Locked, nothing changes until the numbering is reset.
    PSceneRenderPassType::lockIds();
    // Both forms of assignIds() report the lock with the same code that registerType() uses for a
    // taken name.
    EXPECT_EQ(PSceneRenderPassType::assignIds(), PE_DUPLICATE_NAME);
    EXPECT_EQ(PSceneRenderPassType::assignIds(order, 1), PE_DUPLICATE_NAME);
    EXPECT_EQ(b.getId(), 0);
    EXPECT_EQ(PSceneRenderPassType::getIdCount(), 2u);
    // Besides lifting the lock, the reset drops the id count to 0 and, with it, the extra size and
    // alignment in the effect variant's descriptor.
    PSceneRenderPassType::resetIds();
    EXPECT_FALSE(PSceneRenderPassType::areIdsLocked());
    EXPECT_EQ(PSceneRenderPassType::getIdCount(), 0u);
    EXPECT_EQ(getClassDescriptorFor<PEffectVariant>().getInstanceExtraSize(), 0u);
    EXPECT_EQ(getClassDescriptorFor<PEffectVariant>().getInstanceExtraAlignment(), 0u);
    // a, b and c are still registered here and are numbered too; TearDown() numbers again once
    // they are gone.
    EXPECT_EQ(PSceneRenderPassType::assignIds(), PE_OK);
}

TEST_F(RenderPassTypes, UnknownNamesMakeDynamicTypesThatLeaveTogether)
{
    // The lookup through the generic descriptor makes a type for an unknown name, just as
    // findOrCreate() does.
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PSceneRenderPassType>();
    const Names before = listedNames<PSceneRenderPassType>();

    // A writable array, so that the test can change the caller's text after the type is made.
    char name[] = "RenderHeatHaze";
    auto* made = static_cast<PSceneRenderPassType*>(descriptor.findValueByName(name));
    ASSERT_NE(made, nullptr);
    // The type keeps its own copy of the name; it has no id until the next numbering.
    name[0] = 'X';
    EXPECT_STREQ(made->getName(), "RenderHeatHaze");
    EXPECT_TRUE(made->isDynamic());
    EXPECT_EQ(made->getId(), -1);
    EXPECT_EQ(PSceneRenderPassType::getFirst(), made);
    // Dynamic types are matched ignoring case as well, so this adds no second type.
    EXPECT_EQ(PSceneRenderPassType::findOrCreate("renderheathaze"), made);

    // A name that does not fit a 64-byte name buffer is refused rather than cut short.
    EXPECT_NE(PSceneRenderPassType::findOrCreate(std::string(63, 'p').c_str()), nullptr);
    EXPECT_EQ(PSceneRenderPassType::findOrCreate(std::string(64, 'p').c_str()), nullptr);
    EXPECT_EQ(PSceneRenderPassType::getDynamicTypeCount(), 2u);

    PSceneRenderPassType::removeDynamicTypes();
    EXPECT_EQ(PSceneRenderPassType::find("RenderHeatHaze"), nullptr);
    // Compares names and order, so the removal must leave the remaining list as it was.
    EXPECT_EQ(listedNames<PSceneRenderPassType>(), before);
    // The pools start again after a release.
    EXPECT_NE(PSceneRenderPassType::findOrCreate("RenderHeatHaze"), nullptr);
}

TEST_F(RenderPassTypes, TypesAreListedIntoATypedArrayAndNamesMakeTheMissingOnes)
{
    PArray<PSceneRenderPassType*> types;
    ASSERT_EQ(PSceneRenderPassType::getAllTypes(types), PE_OK);
    ASSERT_EQ(types.getCount(), 81u);
    // The array follows the registry's order: newest first, with "Opaque", the first one
    // constructed, at the end.
    EXPECT_EQ(types[0], PSceneRenderPassType::getFirst());
    EXPECT_EQ(types[80], PSceneRenderPassType::find("Opaque"));

    PSceneRenderPassType* found = nullptr;
    ASSERT_EQ(PSceneRenderPassType::getTypeFromName("opaque", found), PE_OK);
    EXPECT_EQ(found, PSceneRenderPassType::find("Opaque"));
    // An unknown name counts as success here, because the type is made on the spot.
    ASSERT_EQ(PSceneRenderPassType::getTypeFromName("RenderHeatHaze", found), PE_OK);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->isDynamic());
    // The made type is listed first, in new storage of the new count.
    ASSERT_EQ(PSceneRenderPassType::getAllTypes(types), PE_OK);
    ASSERT_EQ(types.getCount(), 82u);
    EXPECT_EQ(types[0], found);
    // Held in a named string because the loop keeps only the c_str() pointer, which must stay
    // valid while the loop runs.
    const std::string tooLong(64, 'p');
    for (const char* refused : {static_cast<const char*>(nullptr), tooLong.c_str()}) {
        // Starts from a non-null pointer, so the null check afterwards proves that a refused name
        // clears the output.
        found = PSceneRenderPassType::getFirst();
        EXPECT_EQ(PSceneRenderPassType::getTypeFromName(refused, found), PE_NOT_FOUND);
        EXPECT_EQ(found, nullptr);
    }
}

} // namespace SceneRenderPassTypeTests
