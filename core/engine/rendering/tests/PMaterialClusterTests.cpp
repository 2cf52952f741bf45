// Materials as clusters bring them: a variant with a material and its parameter buffer written with
// the engine's writer and loaded back, the buffer borrowing its variant's definitions again, and
// damaged clusters refused or loaded without a fault.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/tests/RenderingEngineTest.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterFile.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/NativeCalls.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::Testing;
using Vectormath::Scalar::Aos::Vector4;

namespace MaterialClusterTests {

// The pools hand out untyped slots, so the fixture needs the descriptor itself when it creates the
// constant buffer.
const PClassDescriptor& constantsClass() { return getClassDescriptorFor<PConstantBuffer>(); }

// The objects of the cluster's lists of one class, in list order.
template <class T>
std::vector<T*> objectsOf(const PCluster& cluster, const PClassDescriptor& objectClass)
{
    // A list is taken only when its descriptor is the very one asked for, so objects in the lists
    // of a derived class are not found through their base. Each slot address is read as a PBase
    // before it is cast down to T, which means T has to derive from PBase.
    std::vector<T*> objects;
    for (PInstanceList* list : instanceLists(cluster)) {
        if (list->m_classDescriptor == &objectClass)
            list->forEachLiveObject([&](void* object) { objects.push_back(static_cast<T*>(static_cast<PBase*>(object))); });
    }
    return objects;
}

// A count other than one is recorded as a failure without ending the test. The caller then gets
// null for an empty cluster, or the first object if there are several, so it has to check for null
// before using the result.
template <class T>
T* only(const PCluster& cluster)
{
    const std::vector<T*> objects = objectsOf<T>(cluster, getClassDescriptorFor<T>());
    EXPECT_EQ(objects.size(), 1u);
    return objects.empty() ? nullptr : objects[0];
}

// A variant with a colour, a constant buffer and a float, a constant buffer, and a material with its
// values set.
struct MaterialCluster {
    // The checks in here are EXPECT, because an ASSERT returns from the function it stands in and
    // cannot be used in a constructor.
    MaterialCluster()
    {
        // The order matters to the tests: "tint" becomes definition 0, "constants" 1 and "gloss"
        // 2, and the load test counts three of them. Code 74 is what the constant buffer's record
        // reports as its own type after loading.
        m_variant = makeVariant(m_cluster, {{"tint", 65, 3}, {"constants", 74, 52}, {"gloss", 64, 0}});
        m_constants = m_cluster.create(1, constantsClass());
        m_material = createMaterial(*m_variant, m_cluster);
        EXPECT_NE(m_material, nullptr);
        m_material->setParameterVector4("tint", Vector4(0.5f, 0.25f, 1.0f, 2.0f));
        m_material->setParameterFloat("gloss", 8.0f);
        // This record is a local that is gone when the constructor ends. What the tests later find
        // in the "constants" slot is therefore the content the buffer took over, not this object.
        PShaderParameterCaptureConstantBuffer record;
        record.m_constantBuffer = static_cast<PConstantBuffer*>(static_cast<PBase*>(m_constants));
        EXPECT_EQ(m_material->m_parameterBuffer->setShaderParameterValue(
                      *findShaderParameterDefinition(*m_variant, "constants"), &record),
                  PE_OK);
        // Pass types are found by name, so the load test can compare names after loading. Both
        // ends of the remap are set, which makes a lost or swapped one show.
        m_material->m_remapFrom = PSceneRenderPassType::findOrCreateByName("Shadow");
        m_material->m_remapTo = PSceneRenderPassType::findOrCreateByName("Opaque");
    }

    // The pointers below refer to objects that live in this cluster. They are good only while the
    // struct exists and the object has not been deleted from its list.
    PCluster m_cluster;
    PEffectVariant* m_variant;
    void* m_constants;
    PMaterial* m_material;
};

// Saving and loading need the engine as the game starts it.
class MaterialClusters : public RenderingEngineTest {};

TEST_F(MaterialClusters, AFreshMaterialHasZeroValuesAndNoRemap)
{
    PCluster cluster;
    PEffectVariant* variant = makeVariant(cluster, {{"tint", 65, 3}, {"world", 64, 49}});
    PMaterial* material = createMaterial(*variant, cluster);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_effectVariant, variant);
    EXPECT_EQ(material->m_remapFrom, nullptr);
    EXPECT_EQ(material->m_remapTo, nullptr);
    const PParameterBuffer* buffer = material->m_parameterBuffer;
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->m_parameterBufferSize, variant->m_tweakableParameterBufferSize);
    // The values lie directly behind the PParameterBuffer object in the same block, and
    // m_parameterBufferSize counts both. The number of value bytes is therefore that size less
    // sizeof(PParameterBuffer).
    const auto* values = reinterpret_cast<const uint8_t*>(buffer) + sizeof(PParameterBuffer);
    // The length is passed explicitly because the bytes are expected to be zeros, and a string
    // built from the pointer alone would end at the first one. As strings, the two blocks are
    // compared in one check.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(values), buffer->m_parameterBufferSize - sizeof(PParameterBuffer)),
              std::string(buffer->m_parameterBufferSize - sizeof(PParameterBuffer), '\0'));

    // Drawing the remapped pass type uses the other's scene render pass, though the variant has
    // one of its own for it.
    const PSceneRenderPassType* shadow = PSceneRenderPassType::findOrCreateByName("Shadow");
    const PSceneRenderPassType* opaque = PSceneRenderPassType::findOrCreateByName("Opaque");
    // The array gets its final size before pointers to its elements are taken below, since a later
    // resize could move them.
    ASSERT_EQ(variant->m_sceneRenderPasses.resize(2), PE_OK);
    variant->m_sceneRenderPasses[0].m_passType = shadow;
    variant->m_sceneRenderPasses[1].m_passType = opaque;
    const PSceneRenderPass* shadowPass = &variant->m_sceneRenderPasses[0];
    const PSceneRenderPass* opaquePass = &variant->m_sceneRenderPasses[1];
    // Asked before the remap is set, so the variant's own shadow pass is known to be found. The
    // same question after the remap must give the opaque pass instead.
    EXPECT_EQ(material->getSceneRenderPass(shadow), shadowPass);
    material->m_remapFrom = shadow;
    material->m_remapTo = opaque;
    EXPECT_EQ(material->getSceneRenderPass(shadow), opaquePass);
    EXPECT_EQ(material->getSceneRenderPass(opaque), opaquePass);
    // "Transparent" is neither remapped nor among the variant's two passes, so the lookup ends in
    // null and not in some default pass.
    EXPECT_EQ(material->getSceneRenderPass(PSceneRenderPassType::findOrCreateByName("Transparent")), nullptr);

    // Deleting the material leaves its buffer.
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(material), PE_OK);
    EXPECT_EQ(only<PParameterBuffer>(cluster), buffer);
}

TEST_F(MaterialClusters, TheScriptSettersAreBoundInTheirOrderAndReachTheBuffer)
{
    std::vector<std::string> names;
    const PClassDescriptor& materialClass = getClassDescriptorFor<PMaterial>();
    // The names are gathered in the order in which the class lists its methods and compared as a
    // whole, so a setter that is added, dropped or moved fails here.
    for (const PClassMethod* method : PSimpleDoubleListRange<PClassMember, PClassMethod>(materialClass.getMethods()))
        names.emplace_back(method->m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"setParameterFloat", "setParameterInt32", "setParameterUInt32",
                                                "setParameterPoint3", "setParameterVector3", "setParameterVector4",
                                                "setParameterMatrix4"}));

    MaterialCluster made;
    const PClassMethod* setFloat = materialClass.findMethod("setParameterFloat");
    // Both the method and its caller are checked first, because the call below dereferences both.
    ASSERT_TRUE(setFloat && setFloat->m_caller);
    uint32_t unused[2] = {};
    // The call goes through the bound caller and not through the C++ method, and the value is then
    // read from the buffer. 2.5 has an exact float form, so comparing with plain equality is
    // sound.
    callNative(*setFloat->m_caller, static_cast<PBase*>(made.m_material), 0, unused, "gloss", 2.5);
    EXPECT_EQ(made.m_material->m_parameterBuffer->getParameterFloat("gloss", 0), 2.5f);
}

// The class registry builds what has no default constructor from fallback objects.
TEST_F(MaterialClusters, TheRegistryBuildsMaterialsAndBuffersOnFallbackObjects)
{
    // One aligned piece of raw storage serves the three objects of this test in turn. The sum of
    // both sizes is enough for a material and for a buffer, whichever is larger.
    alignas(16) unsigned char place[sizeof(PMaterial) + sizeof(PParameterBuffer)];
    ASSERT_TRUE(getClassDescriptorFor<PMaterial>().constructInstance(place));
    const auto* material = reinterpret_cast<const PMaterial*>(place);
    EXPECT_EQ(static_cast<void*>(material->m_effectVariant), getClassDescriptorFor<PEffectVariant>().getFallbackObject());
    EXPECT_EQ(static_cast<void*>(material->m_parameterBuffer),
              getClassDescriptorFor<PParameterBuffer>().getFallbackObject());
    EXPECT_EQ(material->m_remapFrom, nullptr);

    ASSERT_TRUE(getClassDescriptorFor<PParameterBuffer>().constructInstance(place));
    auto* buffer = reinterpret_cast<PParameterBuffer*>(place);
    EXPECT_EQ(static_cast<void*>(buffer->m_effectVariant), getClassDescriptorFor<PEffectVariant>().getFallbackObject());
    EXPECT_TRUE(buffer->m_tweakableShaderParameterDefinitions.isBorrowed());
    // Nothing runs a destructor for an object built in raw storage, so the buffer is destroyed by
    // hand before the record is built over it.
    buffer->~PParameterBuffer();

    ASSERT_TRUE(getClassDescriptorFor<PShaderParameterCaptureBufferTextureBase>().constructInstance(place));
    const auto* record = reinterpret_cast<const PShaderParameterCaptureBufferTextureBase*>(place);
    EXPECT_EQ(record->m_parameterType, 255u);
    EXPECT_EQ(record->m_samplerState, nullptr);
}

TEST_F(MaterialClusters, AVariantWhoseSlotsReachIntoTheHeaderGetsNoBuffer)
{
    PCluster cluster;
    PEffectVariant* variant = makeVariant(cluster, {{"gloss", 64, 0}});
    // Slot offsets count from the start of the buffer object. At 8 the float would lie inside the
    // PParameterBuffer header, and setting "gloss" would overwrite the buffer's own fields.
    variant->m_tweakableShaderParameterDefinitions[0].m_bufferLoc.m_offset = 8;
    EXPECT_EQ(createMaterial(*variant, cluster), nullptr);
    // The refusal must not leave a half-made buffer in the cluster, where a later save would pick
    // it up.
    EXPECT_TRUE(objectsOf<PParameterBuffer>(cluster, getClassDescriptorFor<PParameterBuffer>()).empty());
}

TEST_F(MaterialClusters, AMaterialWithItsBufferLoadsBackAndBorrowsTheVariantsDefinitions)
{
    MaterialCluster source;
    const std::string bytes = saveToBytes(source.m_cluster);
    ASSERT_FALSE(bytes.empty());

    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    PMaterial* material = only<PMaterial>(loaded);
    PEffectVariant* variant = only<PEffectVariant>(loaded);
    PParameterBuffer* buffer = only<PParameterBuffer>(loaded);
    PConstantBuffer* constants = only<PConstantBuffer>(loaded);
    ASSERT_TRUE(material && variant && buffer && constants);

    EXPECT_EQ(material->m_effectVariant, variant);
    EXPECT_EQ(material->m_parameterBuffer, buffer);
    EXPECT_STREQ(material->m_remapFrom->getName(), "Shadow");
    EXPECT_STREQ(material->m_remapTo->getName(), "Opaque");
    EXPECT_EQ(buffer->m_effectVariant, variant);
    EXPECT_EQ(buffer->m_parameterBufferSize, variant->m_tweakableParameterBufferSize);
    // Borrowed and with the same element address: the buffer reads the variant's array and has no
    // copy of it. The variant therefore has to outlive the buffer's use of its definitions. The
    // count of 3 is tint, constants and gloss.
    EXPECT_TRUE(buffer->m_tweakableShaderParameterDefinitions.isBorrowed());
    EXPECT_EQ(buffer->m_tweakableShaderParameterDefinitions.getElements(),
              variant->m_tweakableShaderParameterDefinitions.getElements());
    EXPECT_EQ(buffer->m_tweakableShaderParameterDefinitions.getCount(), 3u);

    const Vector4 tint = buffer->getParameterVector4("tint", 0);
    EXPECT_EQ(tint.getX(), 0.5f);
    EXPECT_EQ(tint.getW(), 2.0f);
    EXPECT_EQ(buffer->getParameterFloat("gloss", 0), 8.0f);
    // The record's pointer is fixed up to the loaded buffer.
    const auto* record = static_cast<const PShaderParameterCaptureConstantBuffer*>(
        buffer->getShaderParameterData(*findShaderParameterDefinition(*variant, "constants")));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_parameterType, 74u);
    EXPECT_EQ(record->m_constantBuffer, constants);

    // The loaded material takes new values as the made one did.
    material->setParameterFloat("gloss", 3.0f);
    EXPECT_EQ(buffer->getParameterFloat("gloss", 0), 3.0f);
}

TEST_F(MaterialClusters, PooledBuffersOfTwoSizesSaveAndLoadEachWithItsOwnValues)
{
    // Four materials of a wide variant share a pool, the second deleted so that two neighbours
    // stay; a narrow variant's buffer goes to a pool of its own size.
    PCluster source;
    PEffectVariant* wide = makeVariant(source, {{"tint", 65, 3}, {"gloss", 64, 0}, {"world", 64, 49}});
    PEffectVariant* narrow = makeVariant(source, {{"gloss", 64, 0}});
    // The pools are told apart by size, so the test would prove nothing if both variants came to
    // the same one.
    ASSERT_NE(wide->m_tweakableParameterBufferSize, narrow->m_tweakableParameterBufferSize);
    // Each call allocates a new list and gives out its first slot, or null if the allocation
    // fails. Even with this passed in, the buffers of the wide variant must end up in one shared
    // list, as checked below.
    const PTakeSlot ownList = [](PCluster& cluster, const PClassDescriptor& descriptor) -> void* {
        PInstanceList* list = cluster.allocateInstanceList(1, descriptor, 0);
        return list ? list->m_firstObject : nullptr;
    };
    std::vector<PMaterial*> made;
    for (PEffectVariant* variant : {wide, wide, wide, wide, narrow}) {
        made.push_back(createMaterial(*variant, source, ownList));
        ASSERT_NE(made.back(), nullptr);
        // The size is read after the push, so the five materials get gloss 1 to 5, and the same
        // number as the x of tint. The narrow variant has no "tint", so its call must change
        // nothing.
        made.back()->setParameterFloat("gloss", float(made.size()));
        made.back()->setParameterVector4("tint", Vector4(float(made.size()), 0.5f, 0.25f, 2.0f));
    }
    const std::vector<PParameterBuffer*> buffers = objectsOf<PParameterBuffer>(source, getClassDescriptorFor<PParameterBuffer>());
    EXPECT_EQ(buffers, (std::vector<PParameterBuffer*>{made[0]->m_parameterBuffer, made[1]->m_parameterBuffer,
                                                       made[2]->m_parameterBuffer, made[3]->m_parameterBuffer,
                                                       made[4]->m_parameterBuffer}));
    EXPECT_EQ(source.findListHoldingSlot(made[0]->m_parameterBuffer), source.findListHoldingSlot(made[3]->m_parameterBuffer));
    EXPECT_NE(source.findListHoldingSlot(made[0]->m_parameterBuffer), source.findListHoldingSlot(made[4]->m_parameterBuffer));
    // The buffer goes first, because its address is read from the material, which the next line
    // deletes.
    ASSERT_EQ(source.deleteObjectFromInstanceList(made[1]->m_parameterBuffer), PE_OK);
    ASSERT_EQ(source.deleteObjectFromInstanceList(made[1]), PE_OK);

    PCluster loaded;
    ASSERT_EQ(loadCluster(saveToBytes(source), loaded), PE_OK);
    const std::vector<PMaterial*> materials = objectsOf<PMaterial>(loaded, getClassDescriptorFor<PMaterial>());
    ASSERT_EQ(materials.size(), 4u);
    // Material 2 was deleted, so 1, 3, 4 and 5 remain, in their old order. A slot saved from the
    // gap, or a buffer paired with its neighbour's material, would shift these numbers.
    const float expected[] = {1.0f, 3.0f, 4.0f, 5.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        const PParameterBuffer* buffer = materials[i]->m_parameterBuffer;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->m_effectVariant, materials[i]->m_effectVariant);
        EXPECT_EQ(buffer->m_parameterBufferSize, materials[i]->m_effectVariant->m_tweakableParameterBufferSize);
        EXPECT_EQ(buffer->getParameterFloat("gloss", 0), expected[i]) << i;
        // The first three belong to the wide variant and have their number in x. The last is the
        // narrow one, where reading the unknown "tint" gives 0.
        EXPECT_EQ(buffer->getParameterVector4("tint", 0).getX(), i < 3 ? expected[i] : 0.0f) << i;
    }
    EXPECT_EQ(objectsOf<PParameterBuffer>(loaded, getClassDescriptorFor<PParameterBuffer>()).size(), 4u);
}

// The stored image of the cluster's only parameter buffer.
size_t storedBufferAt(const ClusterFile& file)
{
    const uint32_t bufferClass = file.classNumber("PParameterBuffer");
    for (uint32_t i = 0; i < file.listCount(); ++i) {
        // The first word of a list header is the class number. The data of the first matching list
        // is returned, so the result is the buffer's image only while the cluster holds a single
        // one.
        if (file.word(file.listHeaderAt(i)) == bufferClass)
            return file.listDataAt(i);
    }
    // ADD_FAILURE does not leave the function, so an offset still has to be returned. The caller
    // checks the word it finds there before it changes anything.
    ADD_FAILURE() << "no parameter buffer list";
    return 0;
}

TEST_F(MaterialClusters, ABufferLargerThanItsStoredBlockIsRefused)
{
    MaterialCluster source;
    ClusterFile file(saveToBytes(source.m_cluster));
    const size_t at = storedBufferAt(file);
    // Makes sure the word about to be damaged really is the stored size, the first field of the
    // image. Otherwise the load could be refused for another reason.
    ASSERT_EQ(file.word(at), source.m_material->m_parameterBuffer->m_parameterBufferSize);
    // 1 << 20 claims 1048576 bytes, far more than the block that was stored for three small
    // values.
    file.setWord(at, 1u << 20);
    PCluster loaded;
    SilentSink silent;
    EXPECT_EQ(loadCluster(file.m_bytes, loaded), PE_CORRUPT_DATA);
}

TEST_F(MaterialClusters, AMaterialWithAnotherVariantsBufferIsRefused)
{
    MaterialCluster source;
    PEffectVariant* other = makeVariant(source.m_cluster, {{"gloss", 64, 0}});
    // Only the material is pointed at the new variant, while its buffer still names the first.
    // Both variants are in the cluster, so saving works and the mismatch is left for loading to
    // find. Both have a "gloss", so a shared name does not make the buffer fit.
    source.m_material->m_effectVariant = other;
    const std::string bytes = saveToBytes(source.m_cluster);
    PCluster loaded;
    SilentSink silent;
    EXPECT_EQ(loadCluster(bytes, loaded), PE_CORRUPT_DATA);
}

// A buffer whose "constants" slot the file stores as six plain floats of the given bits, loaded
// with the variant's definition saying `loadedType` instead: what a file holds when its buffer
// and its variant disagree about that slot.
PResult loadWithPlainSlot(PCluster& loaded, uint8_t loadedType, uint32_t bits)
{
    PCluster source;
    PEffectVariant* variant = makeVariant(source, {{"tint", 65, 3}, {"constants", 64, 0, 6}});
    PMaterial* material = createMaterial(*variant, source);
    EXPECT_NE(material, nullptr);
    const PShaderParameterDefinition& slot = *findShaderParameterDefinition(*variant, "constants");
    float values[6];
    // The bits are copied and not converted, so the stored slot holds exactly this pattern six
    // times over.
    for (float& value : values)
        memcpy(&value, &bits, sizeof value);
    EXPECT_EQ(material->m_parameterBuffer->setParameterFloats(slot, 0, 6, values), PE_OK);
    const std::string bytes = saveToBytes(source);
    if (const PResult result = loadFromBytes(bytes, loaded))
        return result;
    // Loading is done in its separate steps so that the type can be changed in between: the
    // objects are already read, but the slots have not yet been worked on by the steps below.
    // Index 1 is "constants", the second definition given above.
    for (PEffectVariant* loadedVariant : objectsOf<PEffectVariant>(loaded, getClassDescriptorFor<PEffectVariant>()))
        loadedVariant->m_tweakableShaderParameterDefinitions[1].m_parameterType = loadedType;
    if (const PResult result = PCluster::resolveAssetReferences(loaded))
        return result;
    return PCluster::finishAssetReferences(loaded);
}

TEST_F(MaterialClusters, ARecordSlotStoredAsPlainValuesIsRefused)
{
    // The record has to fit into the 24 bytes of six floats, so that a slot that is too small
    // cannot be the reason for the refusal.
    static_assert(sizeof(PShaderParameterCaptureConstantBuffer) <= 6 * sizeof(float));
    PCluster loaded;
    EXPECT_EQ(loadWithPlainSlot(loaded, 74, 0x41414141u), PE_CORRUPT_DATA);
}

// Records of codes that are stored as values hold no object once loaded.
TEST_F(MaterialClusters, RecordSlotsStoredAsValuesLoadAsDefaultRecords)
{
    static_assert(sizeof(PShaderParameterCaptureBufferTexture2D) <= 6 * sizeof(float));
    PCluster loaded;
    ASSERT_EQ(loadWithPlainSlot(loaded, 19, 0x41414141u), PE_OK);
    PParameterBuffer* buffer = only<PParameterBuffer>(loaded);
    ASSERT_NE(buffer, nullptr);
    const auto* record = static_cast<const PShaderParameterCaptureBufferTexture2D*>(
        buffer->getShaderParameterData(buffer->m_tweakableShaderParameterDefinitions[1]));
    ASSERT_NE(record, nullptr);
    // The type reads 66, which is neither the 19 set in the definition nor anything left from the
    // stored bits, whose bytes are all 65. The null pointers below show in the same way that the
    // pattern was replaced.
    EXPECT_EQ(record->m_parameterType, 66u);
    EXPECT_EQ(record->m_samplerState, nullptr);
    EXPECT_EQ(record->m_texture, nullptr);
}

// Every word of the objects and fixups overwritten in turn: each damaged cluster is refused or
// loads into objects that take values and walk without a fault.
TEST_F(MaterialClusters, DamagedClustersAreRefusedOrLoadWithoutAFault)
{
    MaterialCluster source;
    const ClusterFile intact(saveToBytes(source.m_cluster));
    SilentSink silent;
    uint32_t loadedCount = 0;
    // The bound is on the end of the word, so a tail of fewer than four bytes is left alone and
    // setWord stays inside the file.
    for (size_t at = intact.objectDataAt(); at + 4 <= intact.endAt(); at += 4) {
        for (uint32_t value : {0xFFFFFFFFu, 0x00000008u}) {
            // Each round damages a new copy, so one changed word is tested at a time and damage
            // does not pile up.
            ClusterFile damaged = intact;
            damaged.setWord(at, value);
            PCluster loaded;
            if (loadCluster(damaged.m_bytes, loaded) != PE_OK)
                continue;
            ++loadedCount;
            for (PMaterial* material : objectsOf<PMaterial>(loaded, getClassDescriptorFor<PMaterial>())) {
                material->setParameterVector4("tint", Vector4(1.0f, 1.0f, 1.0f, 1.0f));
                material->setParameterFloat("gloss", 1.0f);
                // "constants" holds a record and not a float, unless the damage changed its type.
                // The call must cope with either, and its outcome is not looked at.
                material->setParameterFloat("constants", 1.0f);
            }
            // Buffers are walked through their own lists too, so one that no loaded material
            // points to is also read.
            for (PParameterBuffer* buffer : objectsOf<PParameterBuffer>(loaded, getClassDescriptorFor<PParameterBuffer>()))
                buffer->getParameterVector4("tint", 0);
        }
    }
    // If every damaged cluster were refused, the loop above would pass without testing a single
    // loaded object.
    EXPECT_GT(loadedCount, 0u);
}

} // namespace MaterialClusterTests
