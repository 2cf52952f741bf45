#pragma once
// The media tests' view of clusters: the objects of one class, what is published under a name, a
// data block's values, and the runtime tree's clusters read back in the game's order with their
// imports resolved.
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PDataBlock.h"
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

// What a loaded cluster publishes under the name, when it is of the class; else null.
template <class T>
T* published(const std::string& name)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name.c_str());
    if (!reference || !reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<T>()))
        return nullptr;
    return static_cast<T*>(static_cast<Plinth::PBase*>(reference->getAsset().m_object));
}

// A data block's bytes as values of the type.
template <class T>
std::vector<T> valuesOf(const Plinth::PGeometry::PDynamicDataBlock& block)
{
    std::vector<T> values(block.m_data.getCount() / sizeof(T));
    std::memcpy(values.data(), block.m_data.getElements(), values.size() * sizeof(T));
    return values;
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
