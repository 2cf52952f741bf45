#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../core/tests/CapturingSink.h"
#include "ClusterFile.h"
#include "ClusterTestClasses.h"
#include "PChannel.h"
#include "PClusterDiagnostics.h"
#include "PStreamMemory.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;

namespace {

class PClusterDiagnosticsTest : public ClusterTest {
protected:
    static bool has(const CapturingSink& sink, const std::string& text)
    {
        return std::any_of(sink.m_lines.begin(), sink.m_lines.end(),
                           [&](const ReportedLine& line) { return line.channel == PChannel::Detail && line.text == text; });
    }
};

TEST_F(PClusterDiagnosticsTest, AnalysisReportsSectionsListsAndFixups)
{
    SampleCluster sample;
    const ClusterFile file(save(sample.m_cluster));
    PStreamReaderMemory stream(file.m_bytes.data(), uint32_t(file.m_bytes.size()));
    CapturingSink sink;
    ASSERT_EQ(PBinary::analyzeCluster(stream), PE_OK);
    EXPECT_EQ(stream.getPosition(), file.endAt());
    ASSERT_FALSE(sink.m_lines.empty());
    EXPECT_EQ(sink.m_lines[0].text, "Analyzing cluster ''\n");
    EXPECT_TRUE(has(sink, "     84 bytes for header\n"));
    EXPECT_TRUE(has(sink, "     12          bytes for user fixups (     1 *  12 bytes)\n"));
    EXPECT_TRUE(has(sink, "    180       bytes for instance lists (     5 *  36 bytes)\n"));
    EXPECT_TRUE(has(sink, "     14 objects\n"));
    EXPECT_TRUE(has(sink, "   0: 6 SaveLeafs (8 bytes each)\n"));
    // A list of one object is not in the plural.
    EXPECT_TRUE(has(sink, "   4: 1 SavePacket (12 bytes each)\n"));
    EXPECT_TRUE(has(sink, "Pointer fixups by type:\n"));
    EXPECT_TRUE(has(sink, "      0 bytes of platform data\n"));
}

TEST_F(PClusterDiagnosticsTest, ClustersWithoutFixupsReportFullPackingRatios)
{
    PCluster cluster;
    cluster.create(1, leafClass());
    const std::string bytes = save(cluster);
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    CapturingSink sink;
    ASSERT_EQ(PBinary::analyzeCluster(stream), PE_OK);
    EXPECT_TRUE(has(sink, "      0 bytes for pointer array fixups (     0 *  16 bytes =       0 bytes unpacked "
                          "(100.000000%))\n"));
    EXPECT_TRUE(has(sink, "   0: 1 SaveLeaf (8 bytes each)\n"));

    PStreamReaderMemory cut(bytes.data(), uint32_t(bytes.size() - 1));
    EXPECT_EQ(PBinary::analyzeCluster(cut), PE_UNKNOWN_ERROR);
}

TEST_F(PClusterDiagnosticsTest, NamespaceDumpListsMembersByOffset)
{
    PCluster cluster;
    cluster.create(1, leafClass());
    const ClusterFile file(save(cluster));
    CapturingSink sink;
    PBinary::dumpNamespace(file.m_bytes.data() + file.namespaceAt(), file.namespaceSize());
    EXPECT_EQ(sink.m_lines.at(1).text, "==============\n");
    EXPECT_TRUE(has(sink, "Class:0 Name:SaveLeaf : PBase\n"));
    EXPECT_TRUE(has(sink, " 0 : PInt32 m_value;\n"));
    EXPECT_TRUE(has(sink, " 4 : float m_weight;\n"));
    EXPECT_TRUE(has(sink, " 12 : PUInt32 m_platformID;\n"));
}

} // namespace
