/*
 * Reads a level's atlases, sprite animations and sprite collections into cluster objects and keeps
 * them by name, then builds sprites that refer to them. read takes the lists in order of
 * dependency, since animations and collections look up their atlas by name. The three name maps
 * are the state shared by the methods, and an entry is added only once it is complete. buildSprite
 * only looks names up, so read has to run before it.
 */
#include "SpriteLibrary.h"

#include <cmath>
#include <utility>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/sprite/PSpriteAnimationInfo.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/sprite/PSpriteCollection.h"
#include "engine/sprite/PTextureAtlasInfo.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PSprite;

namespace {

// The largest collection a description may ask for.
constexpr uint32_t kMostSprites = 65536;
// Rectangles may reach this far past the texture's edge, for the rounding of their decimals.
constexpr float kEdgeTolerance = 1e-4f;

// Writes a stored member by its reflected name: the collection keeps its fields to itself, and the
// loader fills them the same way.
template <class T>
bool store(PSpriteCollection& collection, const char* name, T value)
{
    // T is deduced from the argument and is not compared with the member's reflected type, so the
    // caller must pass exactly the type the member has. A uint32_t argument, for instance, writes
    // four bytes at the member's address. An unknown name writes nothing and returns false.
    const PClassDataMember* member = getClassDescriptorFor<PSpriteCollection>().findDataMember(name);
    if (!member)
        return false;
    *static_cast<T*>(member->getAddress(static_cast<void*>(static_cast<PBase*>(&collection)))) = value;
    return true;
}

// The map's member `key`, the name of an entry of `named`; refused when there is none.
template <class T>
bool readNamed(MediaSource& source, const YAML::Node& map, const char* key, const char* what,
               const std::map<std::string, T*>& named, T*& out)
{
    // `key` is the field in the description, while `what` serves only the message. `out` is
    // assigned on success alone, so a caller's null pointer stays null after a refusal.
    std::string name;
    if (!source.readString(map, key, name))
        return false;
    const auto found = named.find(name);
    if (found == named.end())
        return source.refuse(map[key], std::string("the level has no ") + what + " \"" + name + "\"");
    out = found->second;
    return true;
}

// The entry's "name", which must not be taken yet in `named`.
template <class T>
bool readNewName(MediaSource& source, const YAML::Node& description, const std::map<std::string, T*>& named,
                 std::string& name)
{
    // Names are unique per map, so an atlas and an animation may share one. The name is only
    // checked here, not reserved; the caller adds it to the map when its object is complete.
    if (!description.IsMap())
        return source.refuse(description, "expected a mapping");
    if (!source.readString(description, "name", name))
        return false;
    if (named.count(name))
        return source.refuse(description["name"], "the name \"" + name + "\" is taken");
    return true;
}

// Both axes are checked before anything is written, so a refused rectangle leaves its slot as it
// was.
bool readRectangle(MediaSource& source, const YAML::Node& description, PSubTextureInfo& rectangle)
{
    float origin[2], size[2];
    if (!source.readFloats(description, "origin", origin) || !source.readFloats(description, "size", size))
        return false;
    for (int axis = 0; axis < 2; ++axis) {
        // The condition is written as a negated "is valid" so that NaN, which fails every
        // comparison here, is refused as well. The tolerance applies to the far edge only: origin
        // 0.75 with size 0.25 ends at 1.0 and passes, size 0.2502 ends at 1.0002 and is refused,
        // and an origin just below 0 is refused too.
        if (!(origin[axis] >= 0.0f && size[axis] > 0.0f && origin[axis] + size[axis] <= 1.0f + kEdgeTolerance))
            return source.refuse(description, "a rectangle lies inside the texture, from 0 to 1, and is not empty");
    }
    rectangle.m_uOrigin = origin[0];
    rectangle.m_vOrigin = origin[1];
    rectangle.m_textureSizeX = size[0];
    rectangle.m_textureSizeY = size[1];
    return true;
}

// The level's optional list `key`, each entry read by `read`.
template <class Read>
bool readList(MediaSource& source, const YAML::Node& level, const char* key, Read read)
{
    // A missing list and an empty one both succeed. Reading stops at the first refused entry, and
    // the entries before it stay in their map.
    const YAML::Node list = level[key];
    if (!list)
        return true;
    if (!list.IsSequence())
        return source.refuse(list, "\"" + std::string(key) + "\" must be a sequence");
    for (size_t i = 0; i < list.size(); ++i) {
        if (!read(list[i]))
            return false;
    }
    return true;
}

} // namespace

// Needs the texture to be published by a dependency already; the atlas holds a pointer to it, not
// a description of its own.
bool SpriteLibrary::readAtlas(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name, textureName;
    YAML::Node rectangles;
    // The order matters: readNewName also establishes that the description is a mapping, which the
    // reads after it depend on.
    if (!readNewName(source, description, m_atlases, name) || !source.readString(description, "texture", textureName) ||
        !source.readSequence(description, "sub_textures", rectangles))
        return false;
    auto* texture = findPublished<PRendering::PTexture2D>(textureName);
    if (!texture)
        return source.refuse(description["texture"], "no dependency publishes the texture \"" + textureName + "\"");
    if (rectangles.size() == 0)
        return source.refuse(rectangles, "an atlas needs a rectangle");
    auto* atlas = cluster.create<PTextureAtlasInfo>();
    // The array is sized before the loop, so the reference taken to each slot is not moved by
    // later growth.
    if (!atlas || atlas->m_subTextures.resize(uint32_t(rectangles.size())) != PE_OK)
        return source.refuse(description, "out of memory");
    atlas->m_texture = texture;
    for (size_t i = 0; i < rectangles.size(); ++i) {
        PSubTextureInfo& rectangle = atlas->m_subTextures[uint32_t(i)];
        std::string rectangleName;
        if (!rectangles[i].IsMap())
            return source.refuse(rectangles[i], "a rectangle must be a mapping");
        if (!source.readString(rectangles[i], "name", rectangleName) || !readRectangle(source, rectangles[i], rectangle))
            return false;
        rectangle.m_name.set(rectangleName.c_str());
    }
    // Added last, so an atlas refused halfway cannot be found by an animation or a collection. The
    // insertion cannot meet an existing key, because readNewName has already checked for it.
    m_atlases.emplace(name, atlas);
    return true;
}

// The atlas is looked up among those already read, so one that is missing from the level, or was
// not read before this call, is refused by name.
bool SpriteLibrary::readAnimation(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name;
    YAML::Node frames;
    PTextureAtlasInfo* atlas = nullptr;
    if (!readNewName(source, description, m_animations, name) ||
        !readNamed(source, description, "atlas", "atlas", m_atlases, atlas) ||
        !source.readSequence(description, "frames", frames))
        return false;
    // An animation without frames would have nothing to step through.
    if (frames.size() == 0)
        return source.refuse(frames, "an animation needs a frame");
    auto* animation = cluster.create<PSpriteAnimationInfo>();
    if (!animation)
        return source.refuse(description, "out of memory");
    animation->setName(name.c_str());
    // Set before the frames are added, because each frame is given by name and has to be found
    // among this atlas's rectangles.
    animation->m_textureAtlasInfo = atlas;
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string frame = frames[i].IsScalar() ? frames[i].Scalar() : "";
        const PResult result = animation->addSubTextureByName(frame.c_str());
        // An unknown rectangle is the description's mistake and is told apart from the other
        // failures, which are reported as lack of memory.
        if (result == PE_NOT_FOUND)
            return source.refuse(frames[i], "the atlas has no rectangle \"" + frame + "\"");
        if (result != PE_OK)
            return source.refuse(frames[i], "out of memory");
    }
    m_animations.emplace(name, animation);
    return true;
}

// Joins four things: a published mesh, a material described in place, the texture of a named
// atlas, and a capacity from 1 to kMostSprites. `sort` starts as false for descriptions that leave
// it out.
bool SpriteLibrary::readCollection(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name, meshName;
    uint32_t capacity = 0;
    bool sort = false;
    YAML::Node materialDescription;
    PTextureAtlasInfo* atlas = nullptr;
    if (!readNewName(source, description, m_collections, name) ||
        !source.readUInt(description, "capacity", 1, kMostSprites, capacity) ||
        !source.readString(description, "mesh", meshName) ||
        !readNamed(source, description, "atlas", "atlas", m_atlases, atlas) || !source.readOptionalFlag(description, "sort", sort) ||
        !source.readMap(description, "material", materialDescription))
        return false;
    auto* mesh = findPublished<PGeometry::PMesh>(meshName);
    if (!mesh)
        return source.refuse(description["mesh"], "no dependency publishes the mesh \"" + meshName + "\"");
    // No message is added here, unlike for the mesh: describeMaterial is given the source and the
    // node, and a null result is just passed on as failure.
    PRendering::PMaterial* material = describeMaterial(source, materialDescription, cluster);
    if (!material)
        return false;
    // The local variables' types decide what store writes, so changing one, say capacity to a
    // 64-bit integer, would change the bytes written to the member. The collection receives the
    // atlas's texture rather than the atlas itself.
    auto* collection = cluster.create<PSpriteCollection>();
    if (!collection || !store(*collection, "m_maxSpriteCount", capacity) || !store(*collection, "m_mesh", mesh) ||
        !store(*collection, "m_material", material) || !store(*collection, "m_textureAtlas", atlas->m_texture) ||
        !store(*collection, "m_sort", sort))
        return source.refuse(description, "the collection cannot be described");
    m_collections.emplace(name, collection);
    return true;
}

// The && chain fixes the order and stops at the first list that fails. Atlases have to come first,
// because the two other lists resolve their "atlas" field in m_atlases; animations and collections
// do not refer to each other.
bool SpriteLibrary::read(MediaSource& source, const YAML::Node& level, MediaCluster& cluster)
{
    return readList(source, level, "atlases",
                    [&](const YAML::Node& entry) { return readAtlas(source, entry, cluster); }) &&
           readList(source, level, "sprite_animations",
                    [&](const YAML::Node& entry) { return readAnimation(source, entry, cluster); }) &&
           readList(source, level, "sprite_collections",
                    [&](const YAML::Node& entry) { return readCollection(source, entry, cluster); });
}

// Leaves the library unchanged, so many sprites can share one collection and one animation.
// `placement` is stored as a pointer, not copied, so the matrix has to live as long as the
// instance uses it.
bool SpriteLibrary::buildSprite(MediaSource& source, const YAML::Node& description, MediaCluster& cluster,
                                PWorldMatrix* placement) const
{
    PSpriteCollection* collection = nullptr;
    PSpriteAnimationInfo* animation = nullptr;
    float interval = 0.0f;
    bool flipX = false, flipY = false;
    if (!description.IsMap())
        return source.refuse(description, "a sprite must be a mapping");
    // All fields are read into locals before the instance is created, so a refused sprite adds no
    // object to the cluster. The lower bound of 0.001 keeps the interval from being zero or
    // negative.
    if (!readNamed(source, description, "collection", "sprite collection", m_collections, collection) ||
        !readNamed(source, description, "animation", "sprite animation", m_animations, animation) ||
        !source.readFloat(description, "interval", 1e-3f, 1e6f, interval) || !source.readOptionalFlag(description, "flip_x", flipX) ||
        !source.readOptionalFlag(description, "flip_y", flipY))
        return false;
    auto* instance = cluster.create<PSpriteAnimationInfoInstance>();
    if (!instance)
        return source.refuse(description, "out of memory");
    // The instance is not recorded in any of the name maps; it only points at the shared objects
    // and holds its own interval and flips.
    instance->m_localToWorldMatrix = placement;
    instance->m_spriteCollection = collection;
    instance->m_spriteAnimInfo = animation;
    instance->m_interval = interval;
    instance->m_flipX = flipX;
    instance->m_flipY = flipY;
    return true;
}

} // namespace Vornak::Media
