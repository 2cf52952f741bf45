#pragma once
// A description built by one of the media tools' builders inside the test's process, with the
// clusters it depends on read from the built tree.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

// The file's bytes; empty when it cannot be read.
inline std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The cluster the builder makes of the description, its dependencies read from the folder of the
// built harvo/media/ tree (with its trailing slash); empty when refused (the refusal in `error`).
inline std::string buildInProcess(MediaSource& source, std::string& error, const std::string& dependencyFolder,
                                  bool (*builder)(MediaSource&, MediaCluster&))
{
    MediaCluster cluster;
    cluster.setDependencyReader([&dependencyFolder](const std::string& path, std::string& bytes) {
        bytes = readWholeFile(HARVO_MEDIA_BUILD_DIR "/harvo/media/" + dependencyFolder + path);
        return !bytes.empty();
    });
    std::string bytes;
    if (builder(source, cluster)) {
        EXPECT_EQ(cluster.save(bytes), Plinth::PE_OK);
    }
    error = source.error();
    return bytes;
}

} // namespace Vornak::Media
