#include <gtest/gtest.h>

#include <string>

#include "../../core/tests/CapturingSink.h"
#include "ClusterTestClasses.h"
#include "PAssetReference.h"
#include "PClassDataMemberDynamic.h"
#include "PClassDescriptorDynamic.h"
#include "PContainerClassDescriptor.h"
#include "PTypeDefault.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

// Clusters that publish assets, import them, and define classes of their own.
class PClusterAssetTest : public ClusterTest {
protected:
    // The bytes of a dynamic class's member in an object whose PBase address is given.
    template <class T>
    static T& memberOf(const PClassDescriptor& objectClass, const char* name, void* base)
    {
        return *static_cast<T*>(objectClass.findDataMember(name)->getAddress(base));
    }
};

TEST_F(PClusterAssetTest, ClassesDefinedByTheClusterTravelWithIt)
{
    DefinedClassCluster sample;
    for (uint32_t i = 0; i < 2; ++i)
        memberOf<int32_t>(*sample.m_defined, "m_value", sample.m_objects + i * sample.m_defined->getSize()) = 70 + int32_t(i);
    const std::string bytes = save(sample.m_cluster);

    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PClassDescriptor* loadedClass = loaded.getNamespace().getClassDescriptor("SaveDynamic");
    ASSERT_NE(loadedClass, nullptr);
    EXPECT_NE(loadedClass, sample.m_defined);
    EXPECT_TRUE(loadedClass->getFlags() & PClassDescriptor::RuntimeClass);
    EXPECT_EQ(loadedClass->getParent(), &leafClass());
    EXPECT_EQ(loadedClass->getSize(), sample.m_defined->getSize());
    const auto loadedObjects = objectsOf<uint8_t>(loaded, *loadedClass);
    ASSERT_EQ(loadedObjects.size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        void* object = loadedObjects[size_t(i)] + loadedClass->getOffsetToBaseInAllocatedBlock();
        EXPECT_EQ(memberOf<float>(*loadedClass, "m_extra", object), 1.5f + float(i));
        EXPECT_EQ(memberOf<int32_t>(*loadedClass, "m_count", object), 30 + i);
        EXPECT_EQ(memberOf<int32_t>(*loadedClass, "m_value", object), 70 + i);
    }
    for (const ReportedLine& line : sink.m_lines)
        ADD_FAILURE() << line.text;
}

TEST_F(PClusterAssetTest, PointersToAnotherClustersAssetsWaitForItsPublication)
{
    // The first cluster publishes a leaf.
    PCluster publisher;
    auto* leaf = static_cast<SaveLeaf*>(publisher.create(1, leafClass()));
    leaf->m_value = 808;
    PClassDescriptor& references = getClassDescriptorFor<PAssetReference>();
    PInstanceList* list = publisher.allocateInstanceList(1, references, 0);
    auto* reference = static_cast<PAssetReference*>(static_cast<PBase*>(references.constructFromDefault(list->m_firstObject)));
    reference->m_id.set("levels/a.qz#leaf");
    reference->m_asset = static_cast<PBase*>(leaf);
    reference->m_assetType = &leafClass();
    const std::string published = save(publisher);

    // The second one points at it through an import.
    PCluster user;
    auto* import = static_cast<PAssetReferenceImport*>(
        static_cast<PBase*>(user.create(1, getClassDescriptorFor<PAssetReferenceImport>())));
    import->m_id.set("levels/a.qz#leaf");
    import->m_targetAssetType = &leafClass();
    auto* node = static_cast<SaveNode*>(user.create(1, nodeClass()));
    node->m_leaf = reinterpret_cast<SaveLeaf*>(static_cast<PBase*>(import));
    const std::string using_ = save(user);

    PCluster loadedPublisher;
    ASSERT_EQ(load(published, loadedPublisher), PE_OK);
    const SaveLeaf* loadedLeaf = objectsOf<SaveLeaf>(loadedPublisher, leafClass()).at(0);
    ASSERT_NE(PAssetReference::find("levels/a.qz#leaf"), nullptr);

    PCluster loadedUser;
    ASSERT_EQ(load(using_, loadedUser), PE_OK);
    SaveNode* loadedNode = objectsOf<SaveNode>(loadedUser, nodeClass()).at(0);
    ASSERT_EQ(PCluster::resolveAssetReferences(loadedUser), PE_OK);
    EXPECT_EQ(loadedNode->m_leaf, loadedLeaf);
    EXPECT_EQ(loadedNode->m_leaf->m_value, 808);

    // A second cluster publishing the same name is refused.
    PCluster twice;
    EXPECT_EQ(load(published, twice), PE_DUPLICATE_NAME);
}

} // namespace

