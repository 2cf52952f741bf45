#include "GuiImagery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/text/PUtf8.h"
#include "MediaSource.h"

namespace Vornak::Media {

namespace {

constexpr uint32_t kLargestSide = 2048;
// Shapes are drawn at 4 x 4 samples a texel, so that curved and slanted edges are smooth.
constexpr uint32_t kSamplesPerSide = 4;
constexpr float kEdgeWidth = 2.0f;

using Colour = std::array<float, 4>;

enum class Shape : uint8_t { Blank, Fill, Border, Gradient, Disc, Ring, Rounded, Lattice, Triangle, Diamond, Cross };

struct NamedShape {
    std::string_view m_name;
    Shape m_shape;
};

constexpr NamedShape kShapes[] = {
    {"blank", Shape::Blank},       {"fill", Shape::Fill}, {"border", Shape::Border},
    {"gradient", Shape::Gradient}, {"disc", Shape::Disc}, {"ring", Shape::Ring},
    {"rounded", Shape::Rounded},   {"lattice", Shape::Lattice}, {"triangle", Shape::Triangle},
    {"diamond", Shape::Diamond},   {"cross", Shape::Cross},
};

enum class Direction : uint8_t { Right, Left, Up, Down };

struct NamedDirection {
    std::string_view m_name;
    Direction m_direction;
};

constexpr NamedDirection kDirections[] = {
    {"right", Direction::Right}, {"left", Direction::Left}, {"up", Direction::Up}, {"down", Direction::Down}};

struct ImageCell {
    Shape m_shape = Shape::Blank;
    Colour m_colour{};
    Colour m_edge{};
    bool m_edged = false;
    Colour m_bottom{};
    Direction m_direction = Direction::Right;
    std::u16string m_text;
    Colour m_textColour{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_textPixels = 0;
};

// The colour of one sample at (u, v), in pixels from the cell's top-left corner; transparent
// outside the shape.
Colour sampleShape(const ImageCell& cell, float width, float height, float u, float v)
{
    const Colour none{};
    const float cx = width * 0.5f, cy = height * 0.5f;
    const float radius = std::min(width, height) * 0.5f - 1.0f;
    const float distance = std::hypot(u - cx, v - cy);
    switch (cell.m_shape) {
    case Shape::Blank:
        return none;
    case Shape::Fill:
        return cell.m_colour;
    case Shape::Border:
        return cell.m_edged && (u < kEdgeWidth || v < kEdgeWidth || u > width - kEdgeWidth || v > height - kEdgeWidth)
                   ? cell.m_edge
                   : cell.m_colour;
    case Shape::Gradient: {
        Colour blend;
        for (size_t c = 0; c < 4; ++c)
            blend[c] = cell.m_colour[c] + (cell.m_bottom[c] - cell.m_colour[c]) * (v / height);
        return blend;
    }
    case Shape::Disc:
        if (distance >= radius)
            return none;
        return cell.m_edged && distance > radius - kEdgeWidth ? cell.m_edge : cell.m_colour;
    case Shape::Ring:
        return distance < radius && distance > radius - 1.5f * kEdgeWidth ? cell.m_colour : none;
    case Shape::Rounded: {
        // A plate one texel inside the cell whose corners are quarter circles.
        const float corner = std::min(width, height) * 0.3f;
        const float dx = std::max(std::abs(u - cx) - (cx - 1.0f - corner), 0.0f);
        const float dy = std::max(std::abs(v - cy) - (cy - 1.0f - corner), 0.0f);
        // Negative inside: minus the distance to the outline.
        const float outside = std::hypot(dx, dy) - corner;
        if (outside >= 0.0f)
            return none;
        return cell.m_edged && outside > -kEdgeWidth ? cell.m_edge : cell.m_colour;
    }
    case Shape::Lattice: {
        // Wires along both diagonals; a period that divides the cell lets the lattice tile.
        const float period = std::min(width, height) * 0.25f;
        const float a = std::fmod(u + v, period), b = std::fmod(u - v + 4.0f * width, period);
        return a < 1.5f || b < 1.5f ? cell.m_colour : none;
    }
    case Shape::Triangle: {
        // The arrow pointing right, the sample turned into its frame for the other directions.
        float x = u / width, y = v / height;
        switch (cell.m_direction) {
        case Direction::Right:
            break;
        case Direction::Left:
            x = 1.0f - x;
            break;
        case Direction::Up:
            std::swap(x, y);
            x = 1.0f - x;
            break;
        case Direction::Down:
            std::swap(x, y);
            break;
        }
        constexpr float margin = 0.15f;
        const float reach = (x - margin) / (1.0f - 2.0f * margin);
        return reach > 0.0f && reach < 1.0f && std::abs(y - 0.5f) < 0.5f * (1.0f - reach) * (1.0f - 2.0f * margin)
                   ? cell.m_colour
                   : none;
    }
    case Shape::Cross: {
        // Two bars corner to corner, a sixth of the cell thick, clear of the cell's edge.
        const float x = u / width - 0.5f, y = v / height - 0.5f;
        constexpr float halfThickness = 0.5f / 6.0f;
        const bool inside = std::abs(x) < 0.42f && std::abs(y) < 0.42f;
        return inside && std::min(std::abs(x - y), std::abs(x + y)) < halfThickness * 1.41421356f ? cell.m_colour : none;
    }
    case Shape::Diamond: {
        // A ballpark seen from above the plate: the grass fills the cell, the infield is a square on
        // its corner, home plate at the bottom, with white base paths along its edges.
        const float half = std::min(width, height) * 0.36f;
        const float reach = (std::abs(u - cx) + std::abs(v - height * 0.56f)) / half;
        if (reach >= 1.0f)
            return cell.m_colour;
        return reach > 1.0f - kEdgeWidth / half ? Colour{1.0f, 1.0f, 1.0f, 1.0f}
               : cell.m_edged                   ? cell.m_edge
                                                : cell.m_colour;
    }
    }
    return none;
}

// `top` over `under`, straight alpha.
Colour over(const Colour& top, const Colour& under)
{
    const float alpha = top[3] + under[3] * (1.0f - top[3]);
    if (alpha <= 0.0f)
        return Colour{};
    Colour blend;
    for (size_t c = 0; c < 3; ++c)
        blend[c] = (top[c] * top[3] + under[c] * under[3] * (1.0f - top[3])) / alpha;
    blend[3] = alpha;
    return blend;
}

uint8_t toByte(float channel)
{
    return uint8_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

struct FontFace {
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    ~FontFace()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
};

bool openFace(MediaSource& source, const YAML::Node& description, FontFace& face)
{
    std::string path;
    if (!source.readString(description, "face", path))
        return false;
    if (FT_Init_FreeType(&face.m_library) != 0)
        return source.refuse(description, "FreeType does not start");
    if (FT_New_Face(face.m_library, path.c_str(), 0, &face.m_face) != 0)
        return source.refuse(description["face"], "cannot read the font face \"" + path + "\"");
    return true;
}

// The cell's text drawn centred over its shape, the coverage blended in `text_colour`.
void drawText(FT_Face face, const ImageCell& cell, uint32_t width, uint32_t height, std::vector<Colour>& texels)
{
    if (cell.m_text.empty() || FT_Set_Pixel_Sizes(face, 0, cell.m_textPixels) != 0)
        return;
    struct Placed {
        std::vector<uint8_t> m_coverage;
        uint32_t m_width, m_rows;
        int32_t m_left, m_top, m_pen;
    };
    std::vector<Placed> glyphs;
    int32_t pen = 0, top = INT32_MIN, bottom = INT32_MAX;
    for (const char16_t code : cell.m_text) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        Placed glyph{{}, bitmap.width, bitmap.rows, face->glyph->bitmap_left, face->glyph->bitmap_top, pen};
        for (uint32_t row = 0; row < bitmap.rows; ++row)
            glyph.m_coverage.insert(glyph.m_coverage.end(), bitmap.buffer + row * bitmap.pitch,
                                    bitmap.buffer + row * bitmap.pitch + bitmap.width);
        if (bitmap.rows > 0) {
            top = std::max(top, glyph.m_top);
            bottom = std::min(bottom, glyph.m_top - int32_t(bitmap.rows));
        }
        pen += int32_t(face->glyph->advance.x >> 6);
        glyphs.push_back(std::move(glyph));
    }
    if (top == INT32_MIN)
        return;
    const int32_t originX = (int32_t(width) - pen) / 2;
    const int32_t baseline = (int32_t(height) + top + bottom) / 2;
    for (const Placed& glyph : glyphs) {
        for (uint32_t row = 0; row < glyph.m_rows; ++row) {
            for (uint32_t column = 0; column < glyph.m_width; ++column) {
                const int32_t x = originX + glyph.m_pen + glyph.m_left + int32_t(column);
                const int32_t y = baseline - glyph.m_top + int32_t(row);
                if (x < 0 || y < 0 || x >= int32_t(width) || y >= int32_t(height))
                    continue;
                Colour ink = cell.m_textColour;
                ink[3] *= float(glyph.m_coverage[size_t(row) * glyph.m_width + column]) / 255.0f;
                Colour& texel = texels[size_t(y) * width + size_t(x)];
                texel = over(ink, texel);
            }
        }
    }
}

bool readOptionalColour(MediaSource& source, const YAML::Node& image, const char* key, Colour& out, bool& present)
{
    present = bool(image[key]);
    return !present || source.readColour(image[key], out);
}

Colour tinted(const Colour& colour, const Colour& tint)
{
    return {colour[0] * tint[0], colour[1] * tint[1], colour[2] * tint[2], colour[3] * tint[3]};
}

bool readCell(MediaSource& source, const YAML::Node& image, uint32_t cellHeight, const Colour& tint, ImageCell& cell)
{
    std::string shape;
    if (!source.readString(image, "shape", shape))
        return false;
    const auto* named = std::find_if(std::begin(kShapes), std::end(kShapes),
                                     [&](const NamedShape& entry) { return entry.m_name == shape; });
    if (named == std::end(kShapes))
        return source.refuse(image["shape"], "unknown shape \"" + shape + "\"");
    cell.m_shape = named->m_shape;
    if (cell.m_shape != Shape::Blank && !source.readColour(image["colour"], cell.m_colour))
        return false;
    bool bottom = false, textColour = false;
    if (!readOptionalColour(source, image, "edge", cell.m_edge, cell.m_edged) ||
        !readOptionalColour(source, image, "bottom", cell.m_bottom, bottom) ||
        !readOptionalColour(source, image, "text_colour", cell.m_textColour, textColour))
        return false;
    if (cell.m_shape == Shape::Gradient && !bottom)
        return source.refuse(image, "a gradient needs its \"bottom\" colour");
    if (cell.m_shape == Shape::Triangle) {
        std::string direction;
        if (!source.readString(image, "direction", direction))
            return false;
        const auto* found = std::find_if(std::begin(kDirections), std::end(kDirections),
                                         [&](const NamedDirection& entry) { return entry.m_name == direction; });
        if (found == std::end(kDirections))
            return source.refuse(image["direction"], "unknown direction \"" + direction + "\"");
        cell.m_direction = found->m_direction;
    }
    for (Colour* colour : {&cell.m_colour, &cell.m_edge, &cell.m_bottom, &cell.m_textColour})
        *colour = tinted(*colour, tint);
    if (const YAML::Node text = image["text"]) {
        if (!text.IsScalar())
            return source.refuse(text, "expected a text");
        std::u16string units(text.Scalar().size() + 1, u'\0');
        const int32_t written = Plinth::utf8ToUtf16(text.Scalar().c_str(), units.data(), units.data() + units.size());
        if (written <= 0)
            return source.refuse(text, "the text is not UTF-8");
        units.resize(size_t(written - 1));
        cell.m_text = units;
        cell.m_textPixels = std::max(cellHeight * 11 / 20, 4u);
        if (image["text_pixels"] && !source.readUInt(image, "text_pixels", 4, cellHeight, cell.m_textPixels))
            return false;
    }
    return true;
}

std::string imageElement(const std::string& name, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    return "    <Image name=\"" + name + "\" xPos=\"" + std::to_string(x) + "\" yPos=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
}

std::string imagesetOpening(const std::string& name, const std::string& texture)
{
    return "<?xml version=\"1.0\" ?>\n<Imageset version=\"2\" name=\"" + name + "\" imagefile=\"" + texture +
           "\" autoScaled=\"false\">\n";
}

} // namespace

bool drawImageSet(MediaSource& source, const YAML::Node& description, GuiImagery& out)
{
    std::string name;
    float cellSize[2];
    uint32_t columns = 0, padding = 0;
    Colour tint{1.0f, 1.0f, 1.0f, 1.0f};
    YAML::Node images;
    if (!source.readString(description, "name", name) || !source.readFloats(description, "cell", cellSize) ||
        !source.readUInt(description, "columns", 1, kLargestSide, columns) ||
        (description["padding"] && !source.readUInt(description, "padding", 0, 64, padding)) ||
        (description["tint"] && !source.readColour(description["tint"], tint)) ||
        !source.readSequence(description, "images", images))
        return false;
    if (!(cellSize[0] >= 1.0f && cellSize[1] >= 1.0f && cellSize[0] <= kLargestSide && cellSize[1] <= kLargestSide))
        return source.refuse(description["cell"], "a cell is 1 to 2048 texels a side");
    if (images.size() == 0)
        return source.refuse(images, "expected one or more images");
    const uint32_t cellWidth = uint32_t(cellSize[0]), cellHeight = uint32_t(cellSize[1]);
    const uint32_t rows = uint32_t((images.size() + columns - 1) / columns);
    const uint32_t usedColumns = std::min(columns, uint32_t(images.size()));
    if (uint64_t(usedColumns) * (cellWidth + padding) > kLargestSide ||
        uint64_t(rows) * (cellHeight + padding) > kLargestSide)
        return source.refuse(images, "the images do not fit a texture of 2048 x 2048");
    out.m_textureName = name + ".texture";
    out.m_width = usedColumns * (cellWidth + padding);
    out.m_height = rows * (cellHeight + padding);
    out.m_texels.assign(size_t(out.m_width) * out.m_height * 4, 0);

    std::unique_ptr<FontFace> face;
    std::string imageset = imagesetOpening(name, out.m_textureName);
    std::vector<std::string> names;
    for (size_t i = 0; i < images.size(); ++i) {
        const YAML::Node& image = images[i];
        std::string imageName;
        ImageCell cell;
        if (!source.readString(image, "name", imageName) || !readCell(source, image, cellHeight, tint, cell))
            return false;
        if (std::find(names.begin(), names.end(), imageName) != names.end())
            return source.refuse(image["name"], "the image \"" + imageName + "\" is named twice");
        names.push_back(imageName);
        if (!cell.m_text.empty() && !face) {
            face = std::make_unique<FontFace>();
            if (!openFace(source, description, *face))
                return false;
        }
        std::vector<Colour> texels(size_t(cellWidth) * cellHeight);
        for (uint32_t y = 0; y < cellHeight; ++y) {
            for (uint32_t x = 0; x < cellWidth; ++x) {
                Colour sum{};
                for (uint32_t s = 0; s < kSamplesPerSide * kSamplesPerSide; ++s) {
                    const float u = float(x) + (float(s % kSamplesPerSide) + 0.5f) / kSamplesPerSide;
                    const float v = float(y) + (float(s / kSamplesPerSide) + 0.5f) / kSamplesPerSide;
                    const Colour sample = sampleShape(cell, float(cellWidth), float(cellHeight), u, v);
                    for (size_t c = 0; c < 3; ++c)
                        sum[c] += sample[c] * sample[3];
                    sum[3] += sample[3];
                }
                Colour& texel = texels[size_t(y) * cellWidth + x];
                for (size_t c = 0; c < 3; ++c)
                    texel[c] = sum[3] > 0.0f ? sum[c] / sum[3] : 0.0f;
                texel[3] = sum[3] / float(kSamplesPerSide * kSamplesPerSide);
            }
        }
        if (face)
            drawText(face->m_face, cell, cellWidth, cellHeight, texels);
        const uint32_t x0 = uint32_t(i % columns) * (cellWidth + padding);
        const uint32_t y0 = uint32_t(i / columns) * (cellHeight + padding);
        for (uint32_t y = 0; y < cellHeight; ++y) {
            for (uint32_t x = 0; x < cellWidth; ++x) {
                const Colour& texel = texels[size_t(y) * cellWidth + x];
                uint8_t* target = out.m_texels.data() + (size_t(y0 + y) * out.m_width + x0 + x) * 4;
                for (size_t c = 0; c < 4; ++c)
                    target[c] = toByte(texel[c]);
            }
        }
        imageset += imageElement(imageName, x0, y0, cellWidth, cellHeight) + "/>\n";
    }
    imageset += "</Imageset>\n";
    out.m_files.emplace_back(name + ".imageset", imageset);
    return true;
}

bool rasteriseGlyphFont(MediaSource& source, const YAML::Node& description, GuiImagery& out)
{
    std::string name;
    uint32_t pixels, width;
    FontFace face;
    if (!source.readString(description, "name", name) || !source.readUInt(description, "pixels", 4, 128, pixels) ||
        !source.readUInt(description, "width", 64, kLargestSide, width) || !openFace(source, description, face))
        return false;
    if (FT_Set_Pixel_Sizes(face.m_face, 0, pixels) != 0)
        return source.refuse(description["pixels"], "the font face has no glyphs of that size");
    struct Glyph {
        uint32_t m_code, m_x, m_y, m_width, m_height, m_advance;
        int32_t m_left, m_top;
        std::vector<uint8_t> m_coverage;
    };
    std::vector<Glyph> glyphs;
    const uint32_t rowHeight = pixels * 5 / 4 + 2;
    uint32_t x = 0, y = 0;
    for (uint32_t code = 32; code < 127; ++code) {
        if (FT_Load_Char(face.m_face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bitmap = face.m_face->glyph->bitmap;
        const uint32_t glyphWidth = std::max(bitmap.width, 1u), glyphHeight = std::max(bitmap.rows, 1u);
        if (x + glyphWidth + 1 > width) {
            x = 0;
            y += rowHeight;
        }
        if (y + glyphHeight > kLargestSide || glyphWidth >= width)
            return source.refuse(description, "the glyphs do not fit the texture");
        Glyph glyph{code, x, y, glyphWidth, glyphHeight, uint32_t(face.m_face->glyph->advance.x >> 6),
                    face.m_face->glyph->bitmap_left, face.m_face->glyph->bitmap_top,
                    std::vector<uint8_t>(size_t(glyphWidth) * glyphHeight, 0)};
        for (uint32_t row = 0; row < bitmap.rows; ++row)
            std::copy_n(bitmap.buffer + row * bitmap.pitch, bitmap.width, glyph.m_coverage.data() + row * glyphWidth);
        glyphs.push_back(std::move(glyph));
        x += glyphWidth + 1;
    }
    const std::string imagesetName = name + "Glyphs";
    out.m_textureName = imagesetName + ".texture";
    out.m_width = width;
    out.m_height = y + rowHeight;
    out.m_texels.assign(size_t(out.m_width) * out.m_height * 4, 0);
    std::string imageset = imagesetOpening(imagesetName, out.m_textureName);
    std::string font = "<?xml version=\"1.0\" ?>\n<Font version=\"3\" name=\"" + name + "\" filename=\"" +
                       imagesetName + "\" resourceGroup=\"*\" type=\"Pixmap\" autoScaled=\"disabled\">\n";
    for (const Glyph& glyph : glyphs) {
        for (uint32_t row = 0; row < glyph.m_height; ++row) {
            for (uint32_t column = 0; column < glyph.m_width; ++column) {
                uint8_t* texel =
                    out.m_texels.data() + (size_t(glyph.m_y + row) * out.m_width + glyph.m_x + column) * 4;
                texel[0] = texel[1] = texel[2] = 255;
                texel[3] = glyph.m_coverage[size_t(row) * glyph.m_width + column];
            }
        }
        const std::string image = "Glyph" + std::to_string(glyph.m_code);
        imageset += imageElement(image, glyph.m_x, glyph.m_y, glyph.m_width, glyph.m_height) + " xOffset=\"" +
                    std::to_string(glyph.m_left) + "\" yOffset=\"" + std::to_string(-glyph.m_top) + "\"/>\n";
        font += "    <Mapping codepoint=\"" + std::to_string(glyph.m_code) + "\" image=\"" + image +
                "\" horzAdvance=\"" + std::to_string(glyph.m_advance) + "\"/>\n";
    }
    imageset += "</Imageset>\n";
    font += "</Font>\n";
    out.m_files.emplace_back(imagesetName + ".imageset", imageset);
    out.m_files.emplace_back(name + ".font", font);
    return true;
}

} // namespace Vornak::Media
