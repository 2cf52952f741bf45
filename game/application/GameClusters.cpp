#include "game/application/GameClusters.h"

#include <array>

namespace Vornak::Application {

namespace {

// The media build lists here the clusters it makes for every level to share.
constexpr std::array<const char*, 0> kGameClusterPaths = {};

} // namespace

std::span<const char* const> getGameClusterPaths()
{
    return kGameClusterPaths;
}

} // namespace Vornak::Application
