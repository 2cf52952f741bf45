#pragma once
// A level's sprite assets, read before its nodes and found by name by its sprite nodes: "atlases"
// (a published texture and its named rectangles), "sprite_animations" (rectangles of an atlas by
// name, in playing order) and "sprite_collections" (a published quad mesh drawn once per sprite,
// with a material of the collection's own, since the collection binds its atlas's texture into it).
#include <map>
#include <string>

#include <yaml-cpp/yaml.h>

namespace Plinth {
class PWorldMatrix;
}
namespace Plinth::PSprite {
class PSpriteAnimationInfo;
class PSpriteCollection;
class PTextureAtlasInfo;
} // namespace Plinth::PSprite

namespace Vornak::Media {

class MediaCluster;
class MediaSource;

class SpriteLibrary {
public:
    // Each list is optional; a malformed entry, a name used twice or one naming what is not there is
    // refused.
    bool read(MediaSource& source, const YAML::Node& level, MediaCluster& cluster);
    // A node's "sprite": an animation playing in a collection (both by name), placed, turned and
    // scaled by the node's matrix, stepping its frames every "interval" seconds, mirrored by
    // "flip_x" and "flip_y".
    bool buildSprite(MediaSource& source, const YAML::Node& description, MediaCluster& cluster,
                     Plinth::PWorldMatrix* placement) const;

private:
    bool readAtlas(MediaSource& source, const YAML::Node& description, MediaCluster& cluster);
    bool readAnimation(MediaSource& source, const YAML::Node& description, MediaCluster& cluster);
    bool readCollection(MediaSource& source, const YAML::Node& description, MediaCluster& cluster);

    std::map<std::string, Plinth::PSprite::PTextureAtlasInfo*> m_atlases;
    std::map<std::string, Plinth::PSprite::PSpriteAnimationInfo*> m_animations;
    std::map<std::string, Plinth::PSprite::PSpriteCollection*> m_collections;
};

} // namespace Vornak::Media
