#pragma once
// The crowd's pose graph: a pose is never entered straight from another; the members pass through
// the intermediate poses of a route. Poses 0 and 40 are the hubs: the poses 1 to 39 route through 0,
// those from 41 through 40, and the hubs through 32 and 55. The table is filled once per process,
// when the first member mesh is prepared, and never emptied.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::dov {

struct CrowdPoseRoute {
    int32_t from;
    int32_t to;
    // 1 to 3; only the first `count` poses are read.
    int32_t count;
    int32_t poses[3];
};

constexpr uint32_t kCrowdPoseRouteCount = 96;
constexpr int32_t kCrowdHubA = 0;
constexpr int32_t kCrowdHubC = 40;

// Appends the 96 routes once; later calls leave the table as it is.
void buildCrowdPoseRoutes();
// The records the crowd's animation set brings with it, published beside it: from every pose to its
// hub, as six 32-bit words each (from, to, count, up to three poses).
inline constexpr const char* kCrowdHubRoutesName = "Control_animSet_HubRoutes";
// The records of that block: only routes into a hub, each pose below the pose count and 1 to 3
// poses between. PE_CORRUPT_DATA, and `routes` left empty, for bytes that are not whole records or
// for any record outside that.
Plinth::PResult readCrowdHubRoutes(std::span<const unsigned char> bytes, std::vector<CrowdPoseRoute>& routes);
// Appends the routes whose pair the table (built first if need be) does not route yet, after its
// own, so that the built-in routes keep their precedence.
void addCrowdHubRoutes(std::span<const CrowdPoseRoute> routes);
// The process-wide table, empty until it is built.
std::span<const CrowdPoseRoute> getCrowdPoseRoutes();
// The first route from `from` to `to` in table order; null for a pair without one.
const CrowdPoseRoute* findCrowdPoseRoute(std::span<const CrowdPoseRoute> routes, int32_t from, int32_t to);

} // namespace Vornak::dov
