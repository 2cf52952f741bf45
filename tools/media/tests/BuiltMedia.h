#pragma once
// The media tests' view of clusters: the objects of one class, and the runtime tree's clusters read
// back in the game's order with their imports resolved.
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"

namespace Vornak::Media {

template <class T>
std::vector<T*> allOf(const Plinth::PCluster& cluster)
{
    std::vector<T*> objects;
    for (Plinth::PCluster::ObjectIteratorBase it(cluster, Plinth::getClassDescriptorFor<T>()); it.getObject(); it.next())
        objects.push_back(static_cast<T*>(static_cast<Plinth::PBase*>(it.getObject())));
    return objects;
}

// The clusters at the paths (relative to the built harvo/media/ tree) in order; "" once all are
// read and resolved, else what failed.
inline std::string loadBuiltMedia(std::initializer_list<const char*> paths,
                                  std::vector<std::unique_ptr<Plinth::PCluster>>& clusters)
{
    for (const char* path : paths) {
        std::ifstream file(std::string(HARVO_MEDIA_BUILD_DIR "/harvo/media/") + path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        clusters.push_back(std::make_unique<Plinth::PCluster>());
        Plinth::PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
        if (!file || Plinth::PSerialization::PBinary::readCluster(stream, *clusters.back()) != Plinth::PE_OK)
            return std::string("cannot read ") + path;
    }
    for (const auto& cluster : clusters) {
        if (Plinth::PCluster::resolveAssetReferences(*cluster) != Plinth::PE_OK)
            return "cannot resolve the imports";
    }
    return "";
}

} // namespace Vornak::Media
