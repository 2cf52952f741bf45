#pragma once
// The compiled clusters that the game's levels share, loaded once at start-up: the media build's
// list. Each path starts with the build folder ("Build/D3D11/").
#include <span>

namespace Vornak::Application {

// The audio project, loaded on its own beside the shared clusters.
constexpr const char* kAudioProjectPath = "Build/D3D11/harvo/media/audio/harvo.fdp.qz";

std::span<const char* const> getGameClusterPaths();

} // namespace Vornak::Application
