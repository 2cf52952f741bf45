#pragma once
// Clusters saved into memory and loaded back from it, for test programs that link the serialization
// library.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PInstanceListConvert.h"
#include "engine/serialization/PStreamMemory.h"

namespace Plinth::Testing {

// The saved bytes, with what the converter writes behind the cluster; empty, with the failure
// reported, when the cluster does not save.
inline std::string saveToBytes(const PCluster& cluster, PSerialization::PInstanceListConvert& converter,
                               const PSerialization::PBinary::PSaveOptions& options = {})
{
    std::string bytes(1 << 20, '\0');
    PSerialization::PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    const PResult result = PSerialization::PBinary::writeCluster(cluster, stream, options, converter);
    EXPECT_EQ(result, PE_OK);
    bytes.resize(result == PE_OK ? stream.getPosition() : 0);
    return bytes;
}

inline std::string saveToBytes(const PCluster& cluster, const PSerialization::PBinary::PSaveOptions& options = {})
{
    PSerialization::PInstanceListConvert converter;
    return saveToBytes(cluster, converter, options);
}

inline PResult loadFromBytes(const std::string& bytes, PCluster& cluster)
{
    PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    return PSerialization::PBinary::readCluster(stream, cluster);
}

} // namespace Plinth::Testing
