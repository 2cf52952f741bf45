// The cluster's file loaders: they open the file and hand it to the cluster reader.
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth {

namespace {

// A stream that reports a negative size never counts as being at its end.
bool isAtEnd(const PSerialization::PStreamReader& stream)
{
    return stream.getSize() >= 0 && stream.getPosition() == uint32_t(stream.getSize());
}

} // namespace

// Reads a single cluster into this object and leaves whatever follows it in the file unread;
// loadFromFile is the one that goes on to the next.
PResult PCluster::loadAssetFile(const char* path)
{
    if (!path)
        return PE_NULL_POINTER;
    PError::report(PChannel::Information, "=== Loading Asset : %s\n", path);
    PSerialization::PStreamReaderFile stream(path);
    if (!stream.isOpen())
        return PE_FILE_NOT_FOUND;
    const PResult result = PSerialization::PBinary::readCluster(stream, *this);
    stream.close();
    return result;
}

// Reads clusters one after another up to the file's last byte and chains them behind the first.
// Once the arguments pass, *cluster is null until every read has succeeded, so the caller never
// gets a half-read chain.
PResult PCluster::loadFromFile(PCluster** cluster, const char* path)
{
    if (!cluster || !path)
        return PE_NULL_POINTER;
    *cluster = nullptr;
    PSerialization::PStreamReaderFile stream(path);
    if (!stream.isOpen())
        return PE_FILE_NOT_FOUND;
    PCluster* first = new PCluster;
    PResult result = first ? PSerialization::PBinary::readCluster(stream, *first) : PE_OUT_OF_MEMORY;
    while (result == PE_OK && !isAtEnd(stream)) {
        PCluster* next = new PCluster;
        if (!next) {
            result = PE_OUT_OF_MEMORY;
            break;
        }
        // Linked before it is read, because the failure path below deletes only the first cluster.
        first->appendToChain(*next);
        result = PSerialization::PBinary::readCluster(stream, *next);
    }
    stream.close();
    if (result != PE_OK) {
        delete first;
        return result;
    }
    *cluster = first;
    return PE_OK;
}

} // namespace Plinth
