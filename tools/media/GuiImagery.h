#pragma once
// The GUI's procedural imagery: imagesets whose images are cells of simple shapes (discs, rounded
// plates, gradients, chain-link lattices, arrows) with text drawn over them from a font face, and
// pixmap fonts whose glyphs FreeType rasterises from a font face. Each gives one texture's texels
// and the CEGUI files that name its images.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <yaml-cpp/yaml.h>

namespace Vornak::Media {

class MediaSource;

struct GuiImagery {
    std::string m_textureName;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    // RGBA8, top row first.
    std::vector<uint8_t> m_texels;
    // CEGUI files by file name, in the order they are to be published (an imageset before the font
    // over it).
    std::vector<std::pair<std::string, std::string>> m_files;
};

// An imageset "<name>" over the texture "<name>.texture", written as "<name>.imageset": its
// `images` laid out row by row, `columns` a row, in cells of `cell` pixels parted by `padding`
// transparent ones, each shape and its text an optional `margin` of clear texels inside its cell.
// Each image is a `shape` ("blank", "fill", "border", "gradient", "disc", "ring",
// "rounded", "lattice", "triangle", "diamond", "cross", "pad") in its `colour` (with an `edge` outline where the
// shape takes one, the infield of a diamond, the `bottom` colour of a gradient, the `direction` of a
// triangle), under an optional `text`
// in `text_colour` drawn with the set's font `face`; every colour times the set's optional `tint`,
// so that sets of the same images in other shades share one list. An image with `controls` lists
// the game's bindings of input-map actions under its text as a title: key caps and pad buttons,
// then what each does.
bool drawImageSet(MediaSource& source, const YAML::Node& description, GuiImagery& out);

// The printable ASCII glyphs of the font `face` at `pixels`, white with the coverage in alpha, packed
// in rows `width` texels wide into the texture "<name>Glyphs.texture", with the imageset
// "<name>Glyphs" that names them and the pixmap font "<name>" over it.
bool rasteriseGlyphFont(MediaSource& source, const YAML::Node& description, GuiImagery& out);

} // namespace Vornak::Media
