/*
 * Reads colour maps from a media description and publishes each in the cluster under its own name.
 * buildColourMaps registers the classes, then hands describeColourMap to buildEach for the
 * "colour_maps" entries. Each entry is checked, sized, filled and only then published; a failure
 * returns false.
 */
#include "MediaBuilders.h"

#include <string>

#include "engine/core/reflection/PClassRegistration.h"
#include "game/graphics/ColorMap.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;

namespace {

constexpr uint32_t kLargestSide = 1024;

// One map: its grid and a colour for every cell, row after row, as the looks read them.
bool describeColourMap(MediaSource& source, const YAML::Node& description, MediaCluster& cluster)
{
    std::string name;
    uint32_t width, height;
    YAML::Node colours;
    if (!description.IsMap())
        return source.refuse(description, "a colour map must be a mapping");
    if (!source.readString(description, "name", name) ||
        !source.readUInt(description, "width", 1, kLargestSide, width) ||
        !source.readUInt(description, "height", 1, kLargestSide, height) ||
        !source.readSequence(description, "colours", colours))
        return false;
    // Each side is held to 1024, so the product is at most 1,048,576 and cannot wrap. A 4 by 2 map
    // needs exactly 8 colours.
    const uint32_t cells = width * height;
    if (colours.size() != cells)
        return source.refuse(colours, "expected " + std::to_string(cells) + " colours, one a cell");
    auto* map = cluster.create<Graphics::ColorMap>();
    if (!map || map->mMap.resize(cells) != PE_OK)
        return source.refuse(description, "out of memory");
    map->mWidth = width;
    map->mHeight = height;
    for (uint32_t i = 0; i < cells; ++i) {
        if (!source.readColour(colours[i], map->mMap[i].mValues))
            return false;
    }
    // Publishing comes last, so a map whose colours fail to read never takes the name.
    if (!cluster.publish(name.c_str(), *map, getClassDescriptorFor<Graphics::ColorMap>()))
        return source.refuse(description["name"], "the name \"" + name + "\" is taken");
    return true;
}

} // namespace

bool buildColourMaps(MediaSource& source, MediaCluster& cluster)
{
    // Registration precedes the building because describeColourMap publishes with ColorMap's class
    // descriptor.
    constexpr PClassRegistration kMapClasses[] = {registration<Graphics::ColorRgba>, registration<Graphics::ColorMap>};
    registerClasses(kMapClasses);
    return buildEach(source, cluster, "colour_maps", describeColourMap);
}

} // namespace Vornak::Media
