#pragma once
// Meshes from descriptions: each segment lists its vertices (a position and texture coordinates)
// and its triangles' indices; the builder lays them out as the Direct3D 11 back end reads them.
namespace Vornak::Media {

class MediaCluster;
class MediaSource;

// One mesh in the cluster, its segments' data behind it; false with the source's refusal.
bool buildMesh(MediaSource& source, MediaCluster& cluster);

} // namespace Vornak::Media
