#pragma once
// The clusters every level shares (textures, meshes and the like), which the game loads once at
// start-up as its static clusters: the media build writes the list of the asset clusters it makes,
// named by their paths in the build tree ("Build/D3D11/harvo/media/...").
#include <span>

namespace Vornak::Application {

std::span<const char* const> staticClusterPaths();

} // namespace Vornak::Application
