#pragma once
// A cluster the media tools build: its objects, and the Direct3D 11 data the back end reads behind
// them (index data, vertex data, then the texture chains in the order of the cluster's textures),
// saved with the engine's own writer so that what the tools write is what the game loads.
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PInstanceList.h"

namespace Vornak::Media {

class MediaCluster {
public:
    template <class T>
    T* create(uint32_t count = 1)
    {
        return static_cast<T*>(static_cast<Plinth::PBase*>(
            m_cluster.create(count, Plinth::getClassDescriptorFor<T>())));
    }

    // One object made by its own constructor, for classes whose objects need arguments.
    template <class T, class... Arguments>
    T* construct(Arguments&&... arguments)
    {
        Plinth::PInstanceList* list =
            m_cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<T>(), 0);
        return list ? new (list->m_storage) T(std::forward<Arguments>(arguments)...) : nullptr;
    }
    // Publishes the object under `name`, for other clusters to import; false when it cannot.
    bool publish(const char* name, Plinth::PBase& object, const Plinth::PClassDescriptor& objectClass);

    // Reads a cluster file by its path relative to this cluster's folder; false when it cannot.
    using ReadFile = std::function<bool(const std::string& path, std::string& bytes)>;
    void setDependencyReader(ReadFile reader) { m_readDependency = std::move(reader); }
    // Loads a cluster this one depends on, so that what it publishes can be pointed at and is
    // saved as imports; PE_NOT_FOUND without a reader or file. The game loads a list of
    // dependencies in its order, each finding its imports among those before it, so a cluster
    // importing what no cluster loaded before it publishes is PE_INSUFFICIENT_INFORMATION, with the
    // import's name in `missingImport`. Else the result of reading and completing the cluster.
    Plinth::PResult loadDependency(const std::string& path, std::string& missingImport);
    // Another file of the built tree by its path relative to this cluster's folder, as dependencies
    // are named; false without a reader or file.
    bool readFile(const std::string& path, std::string& bytes) const
    {
        return m_readDependency && m_readDependency(path, bytes);
    }

    // Each returns the appended bytes' offset in their block.
    uint32_t appendIndices(std::span<const uint8_t> bytes) { return append(m_indices, bytes); }
    uint32_t appendVertices(std::span<const uint8_t> bytes) { return append(m_vertices, bytes); }
    // One texture's whole chain, after those of the textures created before it.
    void appendTextureChain(std::span<const uint8_t> bytes);
    // The vertex bytes appended so far, which this cluster's own data blocks point into.
    std::span<const uint8_t> vertexBytes() const
    {
        return {reinterpret_cast<const uint8_t*>(m_vertices.data()), m_vertices.size()};
    }

    // A file the cluster's objects name, written beside the cluster under `name` (a streamed sound
    // bank); kept in the order added.
    void addCompanion(std::string name, std::string bytes)
    {
        m_companions.emplace_back(std::move(name), std::move(bytes));
    }
    const std::vector<std::pair<std::string, std::string>>& companions() const { return m_companions; }

    const Plinth::PCluster& cluster() const { return m_cluster; }
    // For engine functions that make their objects in a cluster themselves.
    Plinth::PCluster& objects() { return m_cluster; }
    // The saved file; the writer's result (PE_OK, with the bytes).
    Plinth::PResult save(std::string& bytes) const;

private:
    static uint32_t append(std::string& block, std::span<const uint8_t> bytes);

    ReadFile m_readDependency;
    // Declared before the cluster, whose objects point into them, so that they outlive it.
    std::vector<std::unique_ptr<Plinth::PCluster>> m_dependencies;
    Plinth::PCluster m_cluster;
    std::string m_indices;
    std::string m_vertices;
    std::string m_textures;
    uint32_t m_largestChain = 0;
    std::vector<std::pair<std::string, std::string>> m_companions;
};

} // namespace Vornak::Media
