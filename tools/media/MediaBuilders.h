#pragma once
// The builders of the media tools, one per kind of description. Each fills the cluster from the
// source's top mapping and returns false with the source's refusal ("file:line: message").
namespace Vornak::Media {

class MediaCluster;
class MediaSource;

// A 2D texture drawn procedurally: its size, format, pattern and two colours; level 0 is reduced
// into the mip chain with the engine's own reduction, stored behind the cluster.
bool buildTexture(MediaSource& source, MediaCluster& cluster);
// A mesh whose segments list their vertices (a position and texture coordinates) and triangles,
// laid out as the Direct3D 11 back end reads them.
bool buildMesh(MediaSource& source, MediaCluster& cluster);
// A level: the clusters it depends on (paths relative to its folder) and its named nodes, each
// placed by a position and an optional point it faces, holding a camera or a light.
bool buildLevel(MediaSource& source, MediaCluster& cluster);

} // namespace Vornak::Media
