/*
 * Serves a constant path table, filled by textual inclusion, as a non-owning span.
 */
#include "game/application/StaticClusters.h"

namespace Vornak::Application {

namespace {

constexpr const char* kPaths[] = {
#include "StaticClusters.inc"
};

} // namespace

std::span<const char* const> staticClusterPaths() { return kPaths; }

} // namespace Vornak::Application
