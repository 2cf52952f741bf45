/*
 * Turns YAML descriptions into textures of RGBA bytes plus the XML files that name the places in
 * them. One entry point draws a grid of shapes, texts, key caps and help pictures, the other packs
 * the glyphs of a font. In the grid, each image is read and checked, painted into a float buffer
 * of its own cell and then copied as bytes to its place in the texture. Painting goes bottom to
 * top: the shape first, then caps or text blended over it. Bad input ends the work through
 * `MediaSource::refuse` with false; by then `out` can be partly filled, so a caller has to go by
 * the result.
 */
#include "GuiImagery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ControlGlyphs.h"
#include "engine/core/text/PUtf8.h"
#include "engine/input/PInputMap.h"
#include "MediaSource.h"

namespace Vornak::Media {

namespace {

// The bound for a cell's side, the column count and the glyph texture's width, and for both sides
// of an image set's texture. Two refusal messages spell the number out, so they have to change
// with it.
constexpr uint32_t kLargestSide = 2048;
// Shapes are drawn at 4 x 4 samples a texel, so that curved and slanted edges are smooth.
constexpr uint32_t kSamplesPerSide = 4;
// In texels of the output, not in samples: sampleShape works in texel units, so an edge keeps its
// width whatever the size of the cell.
constexpr float kEdgeWidth = 2.0f;

using Colour = std::array<float, 4>;

// A new shape needs three things: a value here, its name in kShapes so that readCell finds it, and
// a case in sampleShape, which otherwise draws nothing for it.
enum class Shape : uint8_t { Blank, Fill, Border, Gradient, Disc, Ring, Rounded, Lattice, Triangle, Diamond, Cross, Pad };

struct NamedShape {
    std::string_view m_name;
    Shape m_shape;
};

constexpr NamedShape kShapes[] = {
    {"blank", Shape::Blank},       {"fill", Shape::Fill}, {"border", Shape::Border},
    {"gradient", Shape::Gradient}, {"disc", Shape::Disc}, {"ring", Shape::Ring},
    {"rounded", Shape::Rounded},   {"lattice", Shape::Lattice}, {"triangle", Shape::Triangle},
    {"diamond", Shape::Diamond},   {"cross", Shape::Cross},
    {"pad", Shape::Pad},
};

enum class Direction : uint8_t { Right, Left, Up, Down };

struct NamedDirection {
    std::string_view m_name;
    Direction m_direction;
};

constexpr NamedDirection kDirections[] = {
    {"right", Direction::Right}, {"left", Direction::Left}, {"up", Direction::Up}, {"down", Direction::Down}};

// What readCell gathers about one image, and what capOf fills for a cap. Colours are straight
// alpha. `m_edged` tells a missing edge from a transparent one, and `m_textPixels` stays 0 without
// a text, which is harmless because setText returns before using the size when the text is empty.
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

// One line of a help picture: the controls bound to an action, then what they do.
struct ControlRow {
    std::vector<ControlGlyph> m_pad;
    std::vector<ControlGlyph> m_keys;
    std::u16string m_text;
};

// A part of a cell, in texels from its top-left corner.
struct Area {
    int32_t m_x, m_y, m_width, m_height;
};

// A game pad seen from above in unit coordinates of its cell: the body in `colour` outlined in
// `edge`, both sticks, the direction pad, the four face buttons in their colours and the shoulders.
Colour samplePad(const ImageCell& cell, float x, float y)
{
    const Colour none{};
    const Colour dark{0.1f, 0.1f, 0.11f, 1.0f};
    const auto within = [&](float cx, float cy, float radius) { return std::hypot(x - cx, y - cy) < radius; };
    // The parts are tested from the topmost down and the first hit wins, so a button covers the
    // body and the shoulders cover the top of the plate. Moving the body's test up would hide
    // everything on it.
    for (const FaceButtonLook& button : kFaceButtons) {
        if (within(button.m_x, button.m_y, 0.035f))
            return button.m_colour;
    }
    // Two discs share a centre: within 0.045 of it is the stick's top in the edge colour, from
    // there to 0.065 its dark rim.
    if (within(0.3f, 0.42f, 0.065f) || within(0.6f, 0.6f, 0.065f))
        return within(0.3f, 0.42f, 0.045f) || within(0.6f, 0.6f, 0.045f) ? cell.m_edge : dark;
    const bool crossBar = std::abs(x - 0.4f) < 0.065f && std::abs(y - 0.6f) < 0.02f;
    const bool crossPost = std::abs(x - 0.4f) < 0.02f && std::abs(y - 0.6f) < 0.065f;
    if (crossBar || crossPost)
        return dark;
    const bool shoulder = y > 0.16f && y < 0.24f && ((x > 0.2f && x < 0.38f) || (x > 0.62f && x < 0.8f));
    if (shoulder)
        return dark;
    const bool plate = x > 0.16f && x < 0.84f && y > 0.22f && y < 0.62f;
    const bool grips = within(0.27f, 0.62f, 0.16f) || within(0.73f, 0.62f, 0.16f);
    if (!plate && !grips)
        return none;
    const float e = 0.012f;
    // The same union of plate and grips, shrunk by `e`. A sample in the body but not in here lies
    // on the outline: at (0.165, 0.4) the plate holds it, as 0.165 > 0.16, but the shrunk plate
    // starts at 0.172, so it takes the edge colour. Testing the union keeps the outline from
    // running across the body where a grip overlaps the plate.
    const bool inner = (x > 0.16f + e && x < 0.84f - e && y > 0.22f + e && y < 0.62f - e) ||
                       within(0.27f, 0.62f, 0.16f - e) || within(0.73f, 0.62f, 0.16f - e);
    return cell.m_edged && !inner ? cell.m_edge : cell.m_colour;
}

// The colour of one sample at (u, v), in pixels from the cell's top-left corner; transparent
// outside the shape.
Colour sampleShape(const ImageCell& cell, float width, float height, float u, float v)
{
    const Colour none{};
    const float cx = width * 0.5f, cy = height * 0.5f;
    // One texel short of the cell, so that the smoothed rim is not cut by its border. A 32 x 32
    // cell gives 15; at 2 texels a side or less the radius is not positive and discs and rings
    // come out empty.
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
        // Alpha is blended along with the colour channels. `v` runs over sample centres, so the
        // first of 4 rows averages v = 0.5 and is an eighth of the way to the bottom colour, not
        // the pure top colour.
        for (size_t c = 0; c < 4; ++c)
            blend[c] = cell.m_colour[c] + (cell.m_bottom[c] - cell.m_colour[c]) * (v / height);
        return blend;
    }
    case Shape::Disc:
        if (distance >= radius)
            return none;
        return cell.m_edged && distance > radius - kEdgeWidth ? cell.m_edge : cell.m_colour;
    case Shape::Ring:
        // The band is three texels wide: in a 32 x 32 cell it covers distances from 12 to 15. It
        // is drawn in the main colour; an edge colour has no effect here.
        return distance < radius && distance > radius - 1.5f * kEdgeWidth ? cell.m_colour : none;
    case Shape::Rounded: {
        // A plate one texel inside the cell whose corners are quarter circles.
        const float corner = std::min(width, height) * 0.3f;
        // How far the sample lies beyond the straight part of each side, 0 within it. In a 40 x 20
        // cell the corner is 6 and the straight half-width 20 - 1 - 6 = 13. At mid-height, u = 39
        // gives dx = 6 and lies on the outline, while u = 38 gives dx = 5, one texel inside, and
        // takes the edge colour if there is one.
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
        // fmod keeps the sign of its dividend, and a negative remainder would pass the test below
        // and fill the area solid. Adding 4 * width keeps the dividend positive while the cell is
        // no more than four times as tall as wide. In a square cell that is exactly 16 periods, so
        // the wires do not move: with side 32, u - v = -3 becomes 125, whose remainder by 8 is 5.
        const float a = std::fmod(u + v, period), b = std::fmod(u - v + 4.0f * width, period);
        return a < 1.5f || b < 1.5f ? cell.m_colour : none;
    }
    case Shape::Triangle: {
        // The arrow pointing right, the sample turned into its frame for the other directions.
        float x = u / width, y = v / height;
        // After this `x` runs from the arrow's base to its tip. As `v` grows downwards, Down needs
        // just the swap, while Up also has to mirror. `y` needs no mirroring because the arrow is
        // symmetric about 0.5.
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
        // 0 at the base and 1 at the tip; the half-height allowed falls evenly with it from 0.35
        // to 0. At x = 0.5 the reach is 0.35 / 0.7 = 0.5, so the arrow spans y from 0.325 to
        // 0.675.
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
        // |x - y| is the distance to the diagonal times the square root of two, so the half
        // thickness is scaled by the same factor. The smaller of the two terms belongs to the
        // nearer bar.
        return inside && std::min(std::abs(x - y), std::abs(x + y)) < halfThickness * 1.41421356f ? cell.m_colour : none;
    }
    case Shape::Pad:
        return samplePad(cell, u / width, v / height);
    case Shape::Diamond: {
        // A ballpark seen from above the plate: the grass fills the cell, the infield is a square on
        // its corner, home plate at the bottom, with white base paths along its edges.
        const float half = std::min(width, height) * 0.36f;
        // The sum of the absolute offsets makes a square standing on its corner, with reach 1 on
        // its outline. In a 100 x 100 cell `half` is 36 and the centre (50, 56), which puts home
        // plate at y = 92. The infield takes the edge colour if one is given, else it stays the
        // colour of the grass.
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
    // The sums are weighted by alpha and divided by the resulting alpha at the end, so a
    // half-covered texel over a transparent one keeps its full colour at alpha 0.5 and does not
    // darken.
    const float alpha = top[3] + under[3] * (1.0f - top[3]);
    // Both colours are transparent here, and the division below would be by zero.
    if (alpha <= 0.0f)
        return Colour{};
    Colour blend;
    for (size_t c = 0; c < 3; ++c)
        blend[c] = (top[c] * top[3] + under[c] * under[3] * (1.0f - top[3])) / alpha;
    blend[3] = alpha;
    return blend;
}

// Rounds to the nearest step, so 0.5 gives 128. Without the clamp, a channel beyond 1 would wrap
// around in the narrowing to a byte.
uint8_t toByte(float channel)
{
    return uint8_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Owns the two FreeType handles. Either may be null, as openFace can fail half way. The face goes
// first, because FT_Done_FreeType destroys the library's remaining faces itself and the face's
// handle would then dangle. Pass it by reference: a copy would release the same handles again.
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

// On failure whatever was opened stays in `face` for its destructor to release, so callers just
// return. The path is handed to FreeType as written, so a relative one counts from the working
// directory.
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

// A line of text set in a face at a size: its glyphs' coverage and places along the pen.
struct TextLine {
    // One glyph copied out of FreeType: a byte of coverage per texel, rows packed without gaps.
    // `m_left` and `m_top` lead from the pen on the baseline to the bitmap's top-left corner,
    // `m_top` counted upwards; `m_pen` is the pen's offset from the line's start.
    struct Placed {
        std::vector<uint8_t> m_coverage;
        uint32_t m_width, m_rows;
        int32_t m_left, m_top, m_pen;
    };
    std::vector<Placed> m_glyphs;
    int32_t m_advance = 0;
    // Highest and lowest ink relative to the baseline, counted upwards, so a descender makes
    // `m_bottom` negative. The start values give way to the first glyph with ink. A line of spaces
    // keeps them and counts as empty, though its `m_advance` is not 0.
    int32_t m_top = INT32_MIN;
    int32_t m_bottom = INT32_MAX;

    bool isEmpty() const { return m_top == INT32_MIN; }
};

// Sets the size on the shared face at each call, so callers may mix sizes freely but must not rely
// on the size that was set before. An empty text or a refused size gives an empty line, which
// paintText ignores.
TextLine setText(FT_Face face, const std::u16string& text, uint32_t pixels)
{
    TextLine line;
    if (text.empty() || FT_Set_Pixel_Sizes(face, 0, pixels) != 0)
        return line;
    for (const char16_t code : text) {
        // A character the face lacks yields the face's missing-glyph picture, not an error. A
        // glyph that fails to load or render is left out and the pen stays where it is.
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
            continue;
        // This bitmap belongs to the face's single glyph slot and is overwritten by the next
        // FT_Load_Char, hence the copy. It goes row by row because the pitch can be larger than
        // the width.
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        TextLine::Placed glyph{{}, bitmap.width, bitmap.rows, face->glyph->bitmap_left, face->glyph->bitmap_top,
                               line.m_advance};
        for (uint32_t row = 0; row < bitmap.rows; ++row)
            glyph.m_coverage.insert(glyph.m_coverage.end(), bitmap.buffer + row * bitmap.pitch,
                                    bitmap.buffer + row * bitmap.pitch + bitmap.width);
        // A space has no rows, and its top of 0 would distort the extent by which the line is
        // centred.
        if (bitmap.rows > 0) {
            line.m_top = std::max(line.m_top, glyph.m_top);
            line.m_bottom = std::min(line.m_bottom, glyph.m_top - int32_t(bitmap.rows));
        }
        // FreeType gives the advance in 64ths of a pixel: 832 becomes 13. Fractions are dropped,
        // so the pens stay on whole texels.
        line.m_advance += int32_t(face->glyph->advance.x >> 6);
        line.m_glyphs.push_back(std::move(glyph));
    }
    return line;
}

// The line blended in `colour` into the area of a cell `stride` texels wide, centred vertically
// and, unless `leftAligned`, horizontally; what falls outside the area is cut.
void paintText(const TextLine& line, const Colour& colour, const Area& area, bool leftAligned, uint32_t stride,
               std::vector<Colour>& texels)
{
    if (line.isEmpty())
        return;
    const int32_t originX = area.m_x + (leftAligned ? 0 : (area.m_width - line.m_advance) / 2);
    // Centres the ink and not the font's line height. With an area 20 high, a top of 9 and a
    // bottom of -3 the baseline is at (20 + 9 - 3) / 2 = 13; the ink covers rows 4 to 15, leaving
    // 4 free on either side.
    const int32_t baseline = area.m_y + (area.m_height + line.m_top + line.m_bottom) / 2;
    const int32_t rows = int32_t(texels.size() / stride);
    for (const TextLine::Placed& glyph : line.m_glyphs) {
        for (uint32_t row = 0; row < glyph.m_rows; ++row) {
            for (uint32_t column = 0; column < glyph.m_width; ++column) {
                const int32_t x = originX + glyph.m_pen + glyph.m_left + int32_t(column);
                const int32_t y = baseline - glyph.m_top + int32_t(row);
                // The area may reach beyond the picture, so both limits are tested; the second
                // keeps the index into `texels` valid.
                if (x < std::max(area.m_x, 0) || y < std::max(area.m_y, 0) || x >= area.m_x + area.m_width ||
                    y >= area.m_y + area.m_height || x >= int32_t(stride) || y >= rows)
                    continue;
                Colour ink = colour;
                // Coverage scales the alpha alone, so smoothed glyph edges fade out without
                // changing their hue.
                ink[3] *= float(glyph.m_coverage[size_t(row) * glyph.m_width + column]) / 255.0f;
                Colour& texel = texels[size_t(y) * stride + size_t(x)];
                texel = over(ink, texel);
            }
        }
    }
}

// The cell's shape sampled into the area, over what is there.
void paintShape(const ImageCell& cell, const Area& area, uint32_t stride, std::vector<Colour>& texels)
{
    const int32_t rows = int32_t(texels.size() / stride);
    // Just the loops are limited to the picture. The sample position is still taken from the
    // area's own corner and size, so a shape that sticks out is cut off, not squeezed.
    for (int32_t y = std::max(area.m_y, 0); y < std::min(area.m_y + area.m_height, rows); ++y) {
        for (int32_t x = std::max(area.m_x, 0); x < std::min(area.m_x + area.m_width, int32_t(stride)); ++x) {
            Colour sum{};
            for (uint32_t s = 0; s < kSamplesPerSide * kSamplesPerSide; ++s) {
                // `s` counts the samples row by row, and the half puts each in the middle of its
                // square: 0.125, 0.375, 0.625 and 0.875 of a texel.
                const float u = float(x - area.m_x) + (float(s % kSamplesPerSide) + 0.5f) / kSamplesPerSide;
                const float v = float(y - area.m_y) + (float(s / kSamplesPerSide) + 0.5f) / kSamplesPerSide;
                const Colour sample = sampleShape(cell, float(area.m_width), float(area.m_height), u, v);
                // Weighting by alpha keeps the black of transparent samples out of the mean. With
                // 8 of 16 samples in an opaque red disc, the red sum 8 is divided by the alpha sum
                // 8, giving full red at alpha 8 / 16 = 0.5.
                for (size_t c = 0; c < 3; ++c)
                    sum[c] += sample[c] * sample[3];
                sum[3] += sample[3];
            }
            Colour sample;
            for (size_t c = 0; c < 3; ++c)
                sample[c] = sum[3] > 0.0f ? sum[c] / sum[3] : 0.0f;
            sample[3] = sum[3] / float(kSamplesPerSide * kSamplesPerSide);
            Colour& texel = texels[size_t(y) * stride + size_t(x)];
            texel = over(sample, texel);
        }
    }
}

// Widens byte by byte, which is right for ASCII alone. It serves the labels of control glyphs;
// texts from the description go through readText, which decodes UTF-8.
std::u16string asciiText(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// `m_fill` counts just when `m_filled` is set; capOf then ignores the glyph's own colour.
struct CapLook {
    Shape m_shape;
    // Else the glyph's own colour fills the cap.
    bool m_filled;
    Colour m_fill, m_edge, m_text;
};

// How a glyph's cap looks, in the order of ControlGlyph::Kind: a disc for a face button, a plate
// for the pad's other controls, a key cap for a key and a paler one for the mouse.
constexpr CapLook kCapLooks[] = {
    {Shape::Disc, false, {}, {0.08f, 0.08f, 0.08f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {Shape::Rounded, false, {}, {0.72f, 0.72f, 0.75f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {Shape::Rounded, false, {}, {0.72f, 0.72f, 0.75f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {Shape::Rounded, true, {0.93f, 0.93f, 0.9f, 1.0f}, {0.3f, 0.3f, 0.34f, 1.0f}, {0.08f, 0.08f, 0.1f, 1.0f}},
    {Shape::Rounded, true, {0.74f, 0.85f, 0.97f, 1.0f}, {0.3f, 0.3f, 0.34f, 1.0f}, {0.08f, 0.08f, 0.1f, 1.0f}},
};

ImageCell capOf(const ControlGlyph& glyph)
{
    // The kind is used as a plain index without a check, so a kind added to ControlGlyph needs its
    // entry in kCapLooks at the same position.
    const CapLook& look = kCapLooks[size_t(glyph.m_kind)];
    ImageCell cap;
    cap.m_edged = true;
    cap.m_shape = look.m_shape;
    cap.m_colour = look.m_filled ? look.m_fill : glyph.m_colour;
    cap.m_edge = look.m_edge;
    cap.m_textColour = look.m_text;
    return cap;
}

// The glyphs of one row from `x` on, each cap as wide as its text needs (a face button round);
// the pad's and the keys' parted by a slash. Returns where the row's glyphs end; draws only when
// `texels` is given.
int32_t paintGlyphs(FT_Face face, const ControlRow& row, int32_t x, const Area& line, uint32_t stride,
                    std::vector<Colour>* texels)
{
    // The cap is 4 texels lower than its row and the label about half the cap: a row of 28 gives
    // caps of 24 with text of 13 pixels, 2 texels below the row's top. The floors of 6 keep both
    // drawable in very low rows.
    const int32_t height = std::max(line.m_height - 4, 6);
    const uint32_t pixels = uint32_t(std::max(height * 11 / 20, 6));
    const int32_t top = line.m_y + (line.m_height - height) / 2;
    bool first = true;
    for (const std::vector<ControlGlyph>* group : {&row.m_pad, &row.m_keys}) {
        if (group->empty())
            continue;
        if (!first) {
            const TextLine slash = setText(face, u"/", pixels + 2);
            if (texels)
                paintText(slash, {0.85f, 0.85f, 0.85f, 1.0f}, {x, line.m_y, slash.m_advance, line.m_height}, true,
                          stride, *texels);
            x += slash.m_advance + 4;
        }
        first = false;
        for (const ControlGlyph& glyph : *group) {
            const ImageCell cap = capOf(glyph);
            const TextLine label = setText(face, asciiText(glyph.m_label), pixels);
            // The label plus three fifths of the height as side room, but never narrower than
            // high: at height 24 an advance of 8 gives 8 + 14 = 22 and so a square of 24, an
            // advance of 30 gives 44.
            const int32_t width =
                cap.m_shape == Shape::Disc ? height : std::max(height, label.m_advance + height * 3 / 5);
            // The label is set in both modes, since the width depends on it. Measuring and drawing
            // share this one path, so the end found while measuring is where the drawing ends too.
            if (texels) {
                paintShape(cap, {x, top, width, height}, stride, *texels);
                paintText(label, cap.m_textColour, {x, top, width, height}, false, stride, *texels);
            }
            // The gap follows the last cap as well, so the end returned already holds 3 free
            // texels.
            x += width + 3;
        }
    }
    return x;
}

// One cap over the whole cell, its label as large as the cap's width lets it be.
void paintKeyCap(FT_Face face, const ControlGlyph& glyph, uint32_t width, uint32_t height,
                 std::vector<Colour>& texels)
{
    const ImageCell cap = capOf(glyph);
    const Area area{0, 0, int32_t(width), int32_t(height)};
    paintShape(cap, area, width, texels);
    uint32_t pixels = std::max(height * 9 / 20, 6u);
    TextLine label = setText(face, asciiText(glyph.m_label), pixels);
    // Shrinks the label a pixel at a time until it leaves a third of the height free. For a 64 x
    // 64 cell it starts at 28 pixels and has to fit in 64 - 21 = 43. A label still too long at 6
    // pixels is drawn anyway and cut at the cell.
    while (label.m_advance > int32_t(width) - int32_t(height) / 3 && pixels > 6)
        label = setText(face, asciiText(glyph.m_label), --pixels);
    paintText(label, cap.m_textColour, area, false, width, texels);
}

// A help picture's lines under its title: the controls on the left in one column, what they do
// to their right.
void paintControlRows(FT_Face face, const ImageCell& cell, const std::vector<ControlRow>& rows, uint32_t width,
                      uint32_t height, std::vector<Colour>& texels)
{
    // Room for the title: one of 20 pixels takes 34 texels, none leaves 4. The rows start below
    // it.
    const int32_t titleHeight = cell.m_text.empty() ? 4 : int32_t(cell.m_textPixels) * 3 / 2 + 4;
    paintText(setText(face, cell.m_text, cell.m_textPixels), cell.m_textColour,
              {0, 2, int32_t(width), titleHeight - 2}, false, width, texels);
    // Rows share what the title leaves, up to 28 each: a height of 256 under a title of 34 gives
    // ten rows (256 - 34 - 4) / 10 = 21. The lower bound of 1 keeps an empty list from dividing by
    // zero.
    const int32_t rowHeight =
        std::min(28, (int32_t(height) - titleHeight - 4) / std::max(int32_t(rows.size()), 1));
    constexpr int32_t kMargin = 8;
    // The labels line up after the rows' controls; a row with more controls than half the width
    // holds has its label right after its own.
    int32_t column = kMargin;
    std::vector<int32_t> ends;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Area line{0, titleHeight + int32_t(i) * rowHeight, int32_t(width), rowHeight};
        // A first pass that just measures, because the labels' column is known only after the last
        // row's controls.
        ends.push_back(paintGlyphs(face, rows[i], kMargin, line, width, nullptr));
        if (ends.back() <= int32_t(width) / 2)
            column = std::max(column, ends.back());
    }
    const uint32_t pixels = uint32_t(std::max(rowHeight * 11 / 20, 6));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Area line{0, titleHeight + int32_t(i) * rowHeight, int32_t(width), rowHeight};
        paintGlyphs(face, rows[i], kMargin, line, width, &texels);
        // In a picture 512 wide, rows ending at 120, 180 and 300 set the column to 180, as 300 is
        // past the half. Their texts start at 184, 184 and 304.
        const int32_t x = std::max(column, ends[i]) + 4;
        // When the controls leave no room, the width here is zero or negative and paintText cuts
        // the whole text.
        paintText(setText(face, rows[i].m_text, pixels), cell.m_textColour,
                  {x, line.m_y, int32_t(width) - x - kMargin, rowHeight}, true, width, texels);
    }
}

// A missing key is a success that leaves `out` as it was, which is how the text colour keeps its
// white default. `present` tells that the key exists, so look at it only after a true result.
bool readOptionalColour(MediaSource& source, const YAML::Node& image, const char* key, Colour& out, bool& present)
{
    present = bool(image[key]);
    return !present || source.readColour(image[key], out);
}

Colour tinted(const Colour& colour, const Colour& tint)
{
    return {colour[0] * tint[0], colour[1] * tint[1], colour[2] * tint[2], colour[3] * tint[3]};
}

bool readText(MediaSource& source, const YAML::Node& map, const char* key, std::u16string& out)
{
    const YAML::Node text = map[key];
    if (!text)
        return source.refuse(map, std::string("expected \"") + key + "\"");
    if (!text.IsScalar())
        return source.refuse(text, "expected a text");
    // UTF-16 never needs more units than UTF-8 needs bytes (a four-byte character becomes two
    // units), so the byte count plus one for the terminator is always enough.
    std::u16string units(text.Scalar().size() + 1, u'\0');
    const int32_t written = Plinth::utf8ToUtf16(text.Scalar().c_str(), units.data(), units.data() + units.size());
    if (written <= 0)
        return source.refuse(text, "the text is not UTF-8");
    // The count is taken to include the terminator, which is dropped here; a count of 1 gives an
    // empty text.
    units.resize(size_t(written - 1));
    out = units;
    return true;
}

// `cellHeight` is the height inside the margins, and the text size is both derived from it and
// limited by it. A false result leaves `cell` half filled, and the caller drops it.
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
    // Every shape but the blank one has to name its colour; a blank cell can still carry a text,
    // controls or a key cap.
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
    // Has to come after all colours are read. It also covers defaults, so a text without a colour
    // of its own turns from white into the tint. Alpha is multiplied too: a tint with alpha 0.5
    // halves the opacity of the image.
    for (Colour* colour : {&cell.m_colour, &cell.m_edge, &cell.m_bottom, &cell.m_textColour})
        *colour = tinted(*colour, tint);
    if (image["text"]) {
        if (!readText(source, image, "text", cell.m_text))
            return false;
        // The default when no size is given: 64 texels of height give 35 pixels. A `text_pixels`
        // without a `text` is not looked at.
        cell.m_textPixels = std::max(cellHeight * 11 / 20, 4u);
        if (image["text_pixels"] && !source.readUInt(image, "text_pixels", 4, cellHeight, cell.m_textPixels))
            return false;
    }
    return true;
}

// Which of a row's two groups of glyphs a picture shows.
struct NamedDevices {
    std::string_view m_name;
    bool m_pad, m_keys;
};

constexpr NamedDevices kDevices[] = {{"both", true, true}, {"pad", true, false}, {"keys", false, true}};

// An image's optional `controls`: rows of an `action` (or a list of them) of the game's input map
// (their second keys with `negative`, both keys of each pair with `pairs`) and the `text` said of
// it, drawn with the bindings of the image's `device`
// ("pad", "keys" or, as without one, "both"). A row whose action has no such binding is refused,
// so that a picture never shows a control the game does not have.
bool readControlRows(MediaSource& source, const YAML::Node& image, const Plinth::PInputs::PInputMapReference& map,
                     std::vector<ControlRow>& rows)
{
    // Without the key `rows` stays empty, which drawImageSet takes as an ordinary picture.
    // `device` is read after this, so it has no effect on an image without controls.
    if (!image["controls"])
        return true;
    YAML::Node list;
    std::string deviceName = "both";
    if (!source.readSequence(image, "controls", list) || (image["device"] && !source.readString(image, "device", deviceName)))
        return false;
    const auto* devices = std::find_if(std::begin(kDevices), std::end(kDevices),
                                       [&](const NamedDevices& entry) { return entry.m_name == deviceName; });
    if (devices == std::end(kDevices))
        return source.refuse(image["device"], "unknown device \"" + deviceName + "\"");
    // Tested here and not where the map is made, so a set without pictures of controls can be
    // drawn even when there is no map.
    if (!map)
        return source.refuse(image, "the input map cannot be made");
    for (size_t i = 0; i < list.size(); ++i) {
        const YAML::Node& entry = list[i];
        ControlRow row;
        bool negative = false, pairs = false;
        if (!readText(source, entry, "text", row.m_text) || !source.readOptionalFlag(entry, "negative", negative) ||
            !source.readOptionalFlag(entry, "pairs", pairs))
            return false;
        // One action, or several whose controls share the row (the keys of the eight directions).
        const YAML::Node actions = entry["action"];
        // A scalar node has size 0 and so passes the limit; the loop below treats it as a list of
        // one.
        if (!actions || !(actions.IsScalar() || actions.IsSequence()) || actions.size() > 16)
            return source.refuse(entry, "expected an \"action\" or a list of up to 16");
        for (size_t a = 0; a < (actions.IsScalar() ? 1 : actions.size()); ++a) {
            const YAML::Node name = actions.IsScalar() ? actions : actions[a];
            if (!name.IsScalar())
                return source.refuse(name, "expected an action's name");
            const std::string& action = name.Scalar();
            // Kept per action, so in a list each action needs a binding of its own. With \"both\",
            // one of the two devices is enough.
            bool bound = false;
            for (const bool pad : {true, false}) {
                if (!(pad ? devices->m_pad : devices->m_keys))
                    continue;
                // A row of pairs shows both halves, the positive first, unless it asks for the negative alone.
                const bool halves[] = {negative, true};
                // By default the span holds `negative` alone. With `pairs` and without `negative`
                // it holds false and then true. The search stands left of the `||` on purpose: the
                // other way round, the first hit would skip the later searches and their glyphs
                // would be missing from the row.
                for (const bool half : std::span(halves).first(pairs && !negative ? 2 : 1))
                    bound = findControlGlyphs(*map.get(), action.c_str(), pad ? ControlDevice::Pad : ControlDevice::Keys,
                                              half, pad ? row.m_pad : row.m_keys) ||
                            bound;
            }
            if (!bound)
                return source.refuse(name, "the input map binds nothing of the device to \"" + action + "\"");
        }
        rows.push_back(std::move(row));
    }
    return true;
}

// An image's optional `key_of`: the cap of the first key (or mouse control) the game's input map
// binds to that action, drawn over the whole cell. An action without one is refused.
bool readKeyCap(MediaSource& source, const YAML::Node& image, const Plinth::PInputs::PInputMapReference& map,
                std::vector<ControlGlyph>& cap)
{
    if (!image["key_of"])
        return true;
    std::string action;
    if (!source.readString(image, "key_of", action))
        return false;
    // Asks for the positive half of the keys alone. The search may fill in several glyphs, of
    // which drawImageSet draws the first.
    if (!map || !findControlGlyphs(*map.get(), action.c_str(), ControlDevice::Keys, false, cap))
        return source.refuse(image["key_of"], "the input map binds no key to \"" + action + "\"");
    return true;
}

// Leaves the element open so that the caller can add attributes: the font adds its offsets, the
// image set closes it at once.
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

// Checks the whole layout before it allocates the texture, then reads and draws image by image.
// The imageset is added to `out.m_files` after the last image, so a refused image leaves no such
// file behind.
bool drawImageSet(MediaSource& source, const YAML::Node& description, GuiImagery& out)
{
    std::string name;
    float cellSize[2];
    uint32_t columns = 0, padding = 0, margin = 0;
    Colour tint{1.0f, 1.0f, 1.0f, 1.0f};
    YAML::Node images;
    if (!source.readString(description, "name", name) || !source.readFloats(description, "cell", cellSize) ||
        !source.readUInt(description, "columns", 1, kLargestSide, columns) ||
        (description["padding"] && !source.readUInt(description, "padding", 0, 64, padding)) ||
        (description["margin"] && !source.readUInt(description, "margin", 0, 64, margin)) ||
        (description["tint"] && !source.readColour(description["tint"], tint)) ||
        !source.readSequence(description, "images", images))
        return false;
    // Written as a negated \"is in range\" so that a NaN, which fails every comparison, is refused
    // too. Fractions are dropped below: a side of 32.9 becomes 32.
    if (!(cellSize[0] >= 1.0f && cellSize[1] >= 1.0f && cellSize[0] <= kLargestSide && cellSize[1] <= kLargestSide))
        return source.refuse(description["cell"], "a cell is 1 to 2048 texels a side");
    if (images.size() == 0)
        return source.refuse(images, "expected one or more images");
    const uint32_t cellWidth = uint32_t(cellSize[0]), cellHeight = uint32_t(cellSize[1]);
    // Also keeps the unsigned subtractions for `inner` from wrapping. A cell of 32 allows a margin
    // of up to 15, which leaves 2 texels.
    if (2 * margin >= std::min(cellWidth, cellHeight))
        return source.refuse(description["margin"], "the margin leaves nothing of the cell");
    // The shapes and their texts keep clear of the cell's edge by the margin.
    const Area inner{int32_t(margin), int32_t(margin), int32_t(cellWidth - 2 * margin),
                     int32_t(cellHeight - 2 * margin)};
    // Rounds up: 10 images in 4 columns need 3 rows. With fewer images than columns the texture is
    // just as wide as the images need.
    const uint32_t rows = uint32_t((images.size() + columns - 1) / columns);
    const uint32_t usedColumns = std::min(columns, uint32_t(images.size()));
    // The product is taken in 64 bits, so a large count cannot wrap around and pass. Padding
    // follows each cell on the right and below, the last ones included.
    if (uint64_t(usedColumns) * (cellWidth + padding) > kLargestSide ||
        uint64_t(rows) * (cellHeight + padding) > kLargestSide)
        return source.refuse(images, "the images do not fit a texture of 2048 x 2048");
    out.m_textureName = name + ".texture";
    out.m_width = usedColumns * (cellWidth + padding);
    out.m_height = rows * (cellHeight + padding);
    // Zeroed, so the padding that no cell writes to stays transparent.
    out.m_texels.assign(size_t(out.m_width) * out.m_height * 4, 0);

    // Opened by the first image that needs glyphs and kept for those after it, so a set without
    // any text needs no \"face\" in its description.
    std::unique_ptr<FontFace> face;
    // The game's own bindings, which the pictures of controls list.
    const Plinth::PInputs::PInputMapReference map = Plinth::PInputs::PInputMap::createDefault();
    std::string imageset = imagesetOpening(name, out.m_textureName);
    std::vector<std::string> names;
    for (size_t i = 0; i < images.size(); ++i) {
        const YAML::Node& image = images[i];
        std::string imageName;
        ImageCell cell;
        if (!source.readString(image, "name", imageName) ||
            !readCell(source, image, uint32_t(inner.m_height), tint, cell))
            return false;
        if (std::find(names.begin(), names.end(), imageName) != names.end())
            return source.refuse(image["name"], "the image \"" + imageName + "\" is named twice");
        names.push_back(imageName);
        std::vector<ControlRow> controls;
        if (!readControlRows(source, image, map, controls))
            return false;
        std::vector<ControlGlyph> keyCap;
        if (!readKeyCap(source, image, map, keyCap))
            return false;
        if ((!cell.m_text.empty() || !controls.empty() || !keyCap.empty()) && !face) {
            face = std::make_unique<FontFace>();
            if (!openFace(source, description, *face))
                return false;
        }
        // Each cell is drawn in a buffer of its own that starts transparent, so nothing can spill
        // into a neighbouring image or its padding.
        std::vector<Colour> texels(size_t(cellWidth) * cellHeight);
        paintShape(cell, inner, cellWidth, texels);
        // One kind of content is drawn over the shape: a key cap wins over controls, and controls
        // use the image's text as their title. The last case is also reached by an image without a
        // text once the face is open; its empty line draws nothing.
        if (!keyCap.empty())
            paintKeyCap(face->m_face, keyCap[0], cellWidth, cellHeight, texels);
        else if (!controls.empty())
            paintControlRows(face->m_face, cell, controls, cellWidth, cellHeight, texels);
        else if (face)
            paintText(setText(face->m_face, cell.m_text, cell.m_textPixels), cell.m_textColour, inner, false,
                      cellWidth, texels);
        // Cells fill the grid row by row: with 4 columns and cells of 32 plus 2 of padding, image
        // 5 lands at (34, 34).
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

// Works in two passes, since the texture's height is known only once all glyphs are packed. The
// first renders and places them, keeping their coverage; the second writes the texels and the two
// XML files side by side.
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
    // A fixed height for all rows of the texture, with some room over the nominal size: 16 pixels
    // give 22 texels.
    const uint32_t rowHeight = pixels * 5 / 4 + 2;
    uint32_t x = 0, y = 0;
    // The printable characters of ASCII, space to tilde. One that cannot be loaded is skipped and
    // gets no mapping in the font.
    for (uint32_t code = 32; code < 127; ++code) {
        if (FT_Load_Char(face.m_face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bitmap = face.m_face->glyph->bitmap;
        // A space has no bitmap. Giving it one transparent texel lets it have an image and a
        // mapping, which carries its advance.
        const uint32_t glyphWidth = std::max(bitmap.width, 1u), glyphHeight = std::max(bitmap.rows, 1u);
        // The 1 is a free column that keeps neighbours from bleeding into each other. In a texture
        // 256 wide a glyph of 6 still fits at x = 249, while at 250 it starts a new row.
        if (x + glyphWidth + 1 > width) {
            x = 0;
            y += rowHeight;
        }
        // The second test catches a glyph that would not fit even in a row of its own, where
        // moving to a new row does not help.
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
                // White with the coverage in alpha, so that multiplying by a text colour gives
                // exactly that colour. The colour is white even where the coverage is 0, so
                // filtering within a glyph's box does not darken its edges.
                texel[0] = texel[1] = texel[2] = 255;
                texel[3] = glyph.m_coverage[size_t(row) * glyph.m_width + column];
            }
        }
        const std::string image = "Glyph" + std::to_string(glyph.m_code);
        // FreeType counts `m_top` upwards from the baseline while the image's offset grows
        // downwards, hence the sign: a top of 12 becomes a yOffset of -12.
        imageset += imageElement(image, glyph.m_x, glyph.m_y, glyph.m_width, glyph.m_height) + " xOffset=\"" +
                    std::to_string(glyph.m_left) + "\" yOffset=\"" + std::to_string(-glyph.m_top) + "\"/>\n";
        // The mapping finds its picture by the name written into the imageset just before, so both
        // have to use the same `image`.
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
