#pragma once
// Levels from descriptions: the clusters the level depends on (paths relative to its folder) and
// its named nodes, each placed by a position and an optional point it faces, holding a camera or a
// light.
namespace Vornak::Media {

class MediaCluster;
class MediaSource;

// One level cluster; false with the source's refusal.
bool buildLevel(MediaSource& source, MediaCluster& cluster);

} // namespace Vornak::Media
