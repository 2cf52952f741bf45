#pragma once
// Procedural textures: a description names the size, the format, the pattern and its colours; the
// builder draws level 0 and reduces it into the mip chain with the engine's own reduction.
namespace Vornak::Media {

class MediaCluster;
class MediaSource;

// One 2D texture in the cluster, its chain behind it; false with the source's refusal.
bool buildTexture(MediaSource& source, MediaCluster& cluster);

} // namespace Vornak::Media
