/*
 * Builds a cluster in memory and turns it into the bytes of a cluster file. Index, vertex and
 * texture bytes gather in three separate blocks; on saving, the engine's writer stores the objects
 * while a small platform writer puts the block sizes in the header and the blocks in the stream.
 * Dependencies are loaded in order into the same process, because each one's imports are looked up
 * among the names published so far.
 */
#include "MediaCluster.h"

#include <algorithm>

#include "engine/core/world/PAssetReference.h"
#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PInstanceListConvert.h"
#include "engine/serialization/PStreamMemory.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PSerialization;

namespace {

// Names the data's sizes in the header and writes it behind the cluster's sections.
class PlatformDataWriter : public PInstanceListConvert {
public:
    PlatformDataWriter(const std::string& indices, const std::string& vertices, const std::string& textures,
                       uint32_t largestChain)
        : m_indices(indices), m_vertices(vertices), m_textures(textures), m_largestChain(largestChain)
    {
    }

    void fillPlatformHeader(PBinary::PClusterHeader& header, void* data) override
    {
        // The base class fills the header first, so the three sizes set below are the ones that
        // stay.
        PInstanceListConvert::fillPlatformHeader(header, data);
        header.m_indexBufferSize = uint32_t(m_indices.size());
        header.m_vertexBufferSize = uint32_t(m_vertices.size());
        // The size of the largest single chain, not of the whole block: chains of 100 and 300
        // bytes give 300, though 400 bytes are written.
        header.m_maxTextureBufferSize = m_largestChain;
    }
    PResult writePlatformData(PStreamWriter& stream, void*) override
    {
        for (const std::string* block : {&m_indices, &m_vertices, &m_textures}) {
            // An empty block is skipped, and the first write that fails ends the loop with its
            // result.
            if (!block->empty())
                if (const PResult result = stream.writeBlock(block->data(), uint32_t(block->size())))
                    return result;
        }
        return PE_OK;
    }

private:
    const std::string& m_indices;
    const std::string& m_vertices;
    const std::string& m_textures;
    uint32_t m_largestChain;
};

// False, with the import's name, when the cluster waits for an asset that no loaded cluster
// publishes in the class it wants, which would leave it the class's fallback.
bool findMissingImport(const PCluster& cluster, std::string& missingImport)
{
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PAssetReferenceImport>()); it.getObject();
         it.next()) {
        const auto* import = static_cast<const PAssetReferenceImport*>(static_cast<PBase*>(it.getObject()));
        if (!import->m_slotChain)
            continue;
        const char* id = import->m_id.getText();
        const PAssetReference* reference = PAssetReference::find(id);
        // A matching name is not enough: the published class must also be the wanted one or derive
        // from it, and a class unknown on either side counts as missing.
        if (!reference || !reference->m_assetType || !import->m_targetAssetType ||
            !reference->m_assetType->isTypeOf(*import->m_targetAssetType)) {
            // A std::string cannot be assigned a null pointer, so an import without a name is
            // reported as an empty one.
            missingImport = id ? id : "";
            return false;
        }
    }
    return true;
}

} // namespace

bool MediaCluster::publish(const char* name, PBase& object, const PClassDescriptor& objectClass)
{
    // The lookup comes first so that a name already in use is refused and not registered again.
    return PAssetReference::find(name) == nullptr &&
           PAssetReference::create(name, &object, objectClass, m_cluster) != nullptr;
}

PResult MediaCluster::loadDependency(const std::string& path, std::string& missingImport)
{
    std::string bytes;
    if (!m_readDependency || !m_readDependency(path, bytes))
        return PE_NOT_FOUND;
    auto dependency = std::make_unique<PCluster>();
    PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    PResult result = PBinary::readCluster(stream, *dependency);
    // Checked before resolving, while the imports still wait in their slot chains.
    if (result == PE_OK && !findMissingImport(*dependency, missingImport))
        result = PE_INSUFFICIENT_INFORMATION;
    if (result == PE_OK)
        result = PCluster::resolveAssetReferences(*dependency);
    if (result == PE_OK)
        result = PCluster::finishAssetReferences(*dependency);
    // Only a completed cluster is kept; after a failure it is destroyed on return. The unique_ptr
    // keeps its address fixed when the vector grows, as other objects may point into it.
    if (result == PE_OK)
        m_dependencies.push_back(std::move(dependency));
    return result;
}

uint32_t MediaCluster::append(std::string& block, std::span<const uint8_t> bytes)
{
    // Taken before appending: 16 bytes added to a block of 64 return 64 and leave it at 80. No
    // padding is inserted.
    const uint32_t offset = uint32_t(block.size());
    block.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return offset;
}

void MediaCluster::appendTextureChain(std::span<const uint8_t> bytes)
{
    append(m_textures, bytes);
    m_largestChain = std::max(m_largestChain, uint32_t(bytes.size()));
}

PResult MediaCluster::save(std::string& bytes) const
{
    // The writer refuses a stream that runs out (PE_UNKNOWN_ERROR); the objects are small beside
    // their data, so a second, larger try is rare.
    size_t capacity = (size_t(1) << 20) + m_indices.size() + m_vertices.size() + m_textures.size();
    for (;;) {
        bytes.assign(capacity, '\0');
        PStreamWriterMemory stream(bytes.data(), uint32_t(capacity));
        PlatformDataWriter writer(m_indices, m_vertices, m_textures, m_largestChain);
        const PResult result = PBinary::writeCluster(m_cluster, stream, {}, writer);
        if (result == PE_OK) {
            bytes.resize(stream.getPosition());
            return PE_OK;
        }
        // Only the result for a full stream is worth another try. The limit keeps the doubled
        // capacity within the uint32_t the stream takes, and on giving up the caller gets no
        // partial file.
        if (result != PE_UNKNOWN_ERROR || capacity >= UINT32_MAX / 2) {
            bytes.clear();
            return result;
        }
        capacity *= 2;
    }
}

} // namespace Vornak::Media
