#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../core/tests/CapturingSink.h"
#include "../../core/tests/ReflectionTestSupport.h"
#include "FileTestHelpers.h"
#include "PChannel.h"
#include "PClassDataMember.h"
#include "PClassDescriptorForType.h"
#include "PCluster.h"
#include "PClusterReader.h"
#include "PStreamMemory.h"
#include "PTypeDefault.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::ReflectionTest;
using Plinth::Testing::TemporaryFolder;

namespace {

PNamespace* global() { return &PNamespace::GetGlobalNamespace(); }
const PClassDescriptor* base() { return &getClassDescriptorFor<PBase>(); }

struct LoadPoint : PBase {
    ~LoadPoint() { ++s_destroyed; }
    float m_x = 0;
    float m_y = 0;
    static inline int s_destroyed = 0;
    static void reflectRegister();
};
struct LoadTaggedBase : PMemoryBase {
    virtual ~LoadTaggedBase() = default;
    virtual int32_t kind() const { return 4; }
};
// Its virtual table pointer lies outside its members.
struct LoadTagged : LoadTaggedBase, PBase {
    int32_t m_value = 0;
    static void reflectRegister();
};
struct LoadPointer : PBase {
    LoadPoint* m_target = nullptr;
    static void reflectRegister();
};

PClassDescriptorConcrete<LoadPoint> g_pointClass(global(), "LoadPoint", sizeof(LoadPoint), alignof(LoadPoint), base(),
                                                 parentOffsetOf<LoadPoint, PBase>());
PClassDescriptorConcrete<LoadTagged> g_taggedClass(global(), "LoadTagged", sizeof(LoadTagged), alignof(LoadTagged),
                                                   base(), parentOffsetOf<LoadTagged, PBase>());
PClassDescriptorConcrete<LoadPointer> g_pointerClass(global(), "LoadPointer", sizeof(LoadPointer),
                                                     alignof(LoadPointer), base(), parentOffsetOf<LoadPointer, PBase>());

void LoadPoint::reflectRegister()
{
    PType::registerType(&g_pointClass);
    static PClassDataMember x(&g_pointClass, getTypeFor<float>(), "m_x", memberOffsetOf(&LoadPoint::m_x), 0);
    static PClassDataMember y(&g_pointClass, getTypeFor<float>(), "m_y", memberOffsetOf(&LoadPoint::m_y), 0);
    g_pointClass.addToNamespace();
}

void LoadTagged::reflectRegister()
{
    PType::registerType(&g_taggedClass);
    static PClassDataMember value(&g_taggedClass, getTypeFor<int>(), "m_value", memberOffsetOf(&LoadTagged::m_value),
                                  0);
    g_taggedClass.addToNamespace();
}

void LoadPointer::reflectRegister()
{
    PType::registerType(&g_pointerClass);
    static PClassDataMember target(&g_pointerClass, &g_pointClass, "m_target", memberOffsetOf(&LoadPointer::m_target),
                                   PClassDataMember::IsPointer);
    g_pointerClass.addToNamespace();
}

// One stored cluster, built entry by entry.
class StoredCluster {
public:
    StoredCluster& list(const char* name, uint32_t count, const std::string& objects, uint32_t trailingBytes = 0)
    {
        word(uint32_t(strlen(name) + 1), m_entries);
        m_entries.append(name, strlen(name) + 1);
        word(count, m_entries);
        word(trailingBytes, m_entries);
        m_data += objects + std::string(trailingBytes, '\x7F');
        ++m_count;
        return *this;
    }
    std::string bytes() const
    {
        std::string result;
        word(m_count, result);
        return result + m_entries + m_data;
    }

    static std::string points(std::initializer_list<float> values)
    {
        std::string result;
        for (float value : values)
            result.append(reinterpret_cast<const char*>(&value), sizeof value);
        return result;
    }
    static std::string tagged(int32_t value)
    {
        std::string image(sizeof(LoadTagged), '\0');
        memcpy(image.data() + memberOffsetOf(&LoadTagged::m_value), &value, sizeof value);
        return image;
    }
    static void word(uint32_t value, std::string& target) { target.append(reinterpret_cast<const char*>(&value), 4); }

private:
    uint32_t m_count = 0;
    std::string m_entries;
    std::string m_data;
};

class PClusterReaderTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&g_pointClass, &g_taggedClass, &g_pointerClass});
        LoadPoint::s_destroyed = 0;
    }

    static std::vector<PInstanceList*> lists(const PCluster& cluster)
    {
        std::vector<PInstanceList*> result;
        for (PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists()))
            result.push_back(list);
        return result;
    }
    static PResult read(const std::string& bytes, PCluster& cluster)
    {
        PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
        return readCluster(stream, cluster);
    }
    static int chainLength(const PCluster* cluster)
    {
        int length = 0;
        for (; cluster; cluster = cluster->getNextCluster())
            ++length;
        return length;
    }
};

TEST_F(PClusterReaderTest, ReadsListsFromMemoryIntoOneStorageBlock)
{
    const std::string bytes = StoredCluster()
                                  .list("LoadPoint", 2, StoredCluster::points({1, 2, 3, 4}), 3)
                                  .list("LoadTagged", 1, StoredCluster::tagged(42))
                                  .bytes();
    PCluster cluster;
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(readCluster(stream, cluster), PE_OK);
    EXPECT_EQ(stream.getPosition(), bytes.size());
    EXPECT_EQ(cluster.getFlags(), 0u);

    const std::vector<PInstanceList*> loaded = lists(cluster);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->m_classDescriptor, &g_pointClass);
    EXPECT_EQ(loaded[0]->m_capacity, 2u);
    EXPECT_EQ(loaded[0]->m_trailingBytes, 3u);
    EXPECT_EQ(loaded[0]->m_storage, cluster.getStorageBase());
    EXPECT_FALSE(loaded[1]->m_ownsStorage);
    auto* points = static_cast<LoadPoint*>(loaded[0]->m_firstObject);
    EXPECT_EQ(points[0].m_x, 1.0f);
    EXPECT_EQ(points[1].m_y, 4.0f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(points + 2), 3), "\x7F\x7F\x7F");
    auto* tagged = static_cast<LoadTagged*>(static_cast<PBase*>(loaded[1]->m_firstObject));
    EXPECT_EQ(tagged->m_value, 42);
    EXPECT_EQ(tagged->kind(), 4);
    EXPECT_EQ(cluster.getHeaderPool().countBlocks(), 0u);
}

TEST_F(PClusterReaderTest, ClustersStoredBackToBackAreReadOneByOne)
{
    const std::string bytes = StoredCluster().list("LoadPoint", 1, StoredCluster::points({5, 6})).bytes() +
                              StoredCluster().list("LoadPoint", 1, StoredCluster::points({7, 8})).bytes();
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    PCluster first;
    PCluster second;
    ASSERT_EQ(readCluster(stream, first), PE_OK);
    ASSERT_EQ(readCluster(stream, second), PE_OK);
    EXPECT_EQ(static_cast<LoadPoint*>(lists(second).at(0)->m_firstObject)->m_x, 7.0f);
    EXPECT_EQ(stream.getPosition(), bytes.size());
}

TEST_F(PClusterReaderTest, MalformedOrUnsupportedClustersAreRefused)
{
    const std::string valid = StoredCluster().list("LoadPoint", 1, StoredCluster::points({1, 2})).bytes();
    std::string unterminated = valid;
    unterminated[4 + 4 + strlen("LoadPoint")] = 'x';
    struct Case {
        const char* what;
        std::string bytes;
        PResult expected;
    };
    const Case cases[] = {
        {"no list count", std::string(2, '\0'), PE_UNKNOWN_ERROR},
        {"cut in the objects", valid.substr(0, valid.size() - 1), PE_UNKNOWN_ERROR},
        {"unterminated name", unterminated, PE_CORRUPT_DATA},
        {"empty list", StoredCluster().list("LoadPoint", 0, "").bytes(), PE_CORRUPT_DATA},
        {"pointer member", StoredCluster().list("LoadPointer", 1, std::string(sizeof(LoadPointer), '\0')).bytes(),
         PE_UNSUPPORTED},
    };
    for (const Case& c : cases) {
        PCluster cluster;
        EXPECT_EQ(read(c.bytes, cluster), c.expected) << c.what;
    }

    PStreamReaderMemory closed(valid.data(), uint32_t(valid.size()));
    closed.close();
    PCluster cluster;
    EXPECT_EQ(readCluster(closed, cluster), PE_ACCESS_DENIED);
}

TEST_F(PClusterReaderTest, UnknownClassesAreReported)
{
    CapturingSink sink;
    PCluster cluster;
    EXPECT_EQ(read(StoredCluster().list("LoadMissing", 1, "abcd").bytes(), cluster), PE_NOT_FOUND);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Detail);
    EXPECT_EQ(sink.m_lines[0].text, "Unable to find type 'LoadMissing' on load. Has the type been registered?\n");
}

TEST_F(PClusterReaderTest, LoadAssetFileReadsOneClusterFromAFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "points.cluster";
    Testing::writeWholeFile(path, StoredCluster().list("LoadPoint", 3, StoredCluster::points({1, 2, 3, 4, 5, 6})).bytes() +
                                      StoredCluster().list("LoadPoint", 1, StoredCluster::points({7, 8})).bytes());
    PCluster cluster;
    EXPECT_EQ(cluster.loadAssetFile(nullptr), PE_NULL_POINTER);
    CapturingSink sink;
    EXPECT_EQ(cluster.loadAssetFile((folder / "missing.cluster").c_str()), PE_FILE_NOT_FOUND);
    ASSERT_EQ(cluster.loadAssetFile(path.c_str()), PE_OK);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[1].channel, PChannel::Information);
    EXPECT_EQ(sink.m_lines[1].text, "=== Loading Asset : " + path + "\n");
    ASSERT_EQ(lists(cluster).size(), 1u);
    EXPECT_EQ(lists(cluster)[0]->m_capacity, 3u);
}

TEST_F(PClusterReaderTest, LoadFromFileChainsEveryClusterOfTheFile)
{
    TemporaryFolder folder;
    const std::string one = StoredCluster().list("LoadPoint", 1, StoredCluster::points({1, 2})).bytes();
    const std::string two = StoredCluster().list("LoadPoint", 2, StoredCluster::points({3, 4, 5, 6})).bytes();
    const std::string bad = StoredCluster().list("LoadMissing", 1, "abcd").bytes();
    Testing::writeWholeFile(folder / "good.cluster", one + two + one);
    Testing::writeWholeFile(folder / "bad.cluster", one + two + bad);

    PCluster* chain = nullptr;
    ASSERT_EQ(PCluster::loadFromFile(&chain, (folder / "good.cluster").c_str()), PE_OK);
    EXPECT_EQ(chainLength(chain), 3);
    EXPECT_EQ(static_cast<LoadPoint*>(lists(*chain->getNextCluster()).at(0)->m_firstObject)->m_x, 3.0f);
    delete chain;
    EXPECT_EQ(LoadPoint::s_destroyed, 4);

    // A failure in the third destroys all three.
    LoadPoint::s_destroyed = 0;
    CapturingSink sink;
    chain = reinterpret_cast<PCluster*>(&folder);
    EXPECT_EQ(PCluster::loadFromFile(&chain, (folder / "bad.cluster").c_str()), PE_NOT_FOUND);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(LoadPoint::s_destroyed, 3);

    EXPECT_EQ(PCluster::loadFromFile(&chain, nullptr), PE_NULL_POINTER);
    EXPECT_EQ(PCluster::loadFromFile(&chain, (folder / "missing.cluster").c_str()), PE_FILE_NOT_FOUND);
    EXPECT_EQ(chain, nullptr);
}

} // namespace
