#include "MediaBuilders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/postprocessing/PDXTCompressor.h"
#include "engine/rendering/resources/PTexelUtilities.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

constexpr uint32_t kLargestSide = 4096;

enum class Pattern : uint8_t { Checker, Stripes, Noise, Cells, ColourCube, Arrows, Disc, Streak, Puffs, Flecks };

struct NamedPattern {
    std::string_view m_name;
    Pattern m_pattern;
};

constexpr NamedPattern kPatterns[] = {
    {"checker", Pattern::Checker},
    {"stripes", Pattern::Stripes},
    {"noise", Pattern::Noise},
    {"cells", Pattern::Cells},
    {"colour_cube", Pattern::ColourCube},
    {"arrows", Pattern::Arrows},
    {"disc", Pattern::Disc},
    {"streak", Pattern::Streak},
    {"puffs", Pattern::Puffs},
    {"flecks", Pattern::Flecks},
};

// Patterns that draw one shape in each square cell of `size` texels, the cover of the shape
// blending the first colour (none of it) into the second (all of it).
bool isShape(Pattern pattern)
{
    return pattern == Pattern::Disc || pattern == Pattern::Streak || pattern == Pattern::Puffs ||
           pattern == Pattern::Flecks;
}
// Two colours for the blends; cells take one colour each, row by row, as many as the grid holds.
constexpr uint32_t kBlendColours = 2;

using Colour = std::array<uint8_t, 4>;

// A fixed integer hash: the same texel gives the same grain on every machine.
uint32_t grain(uint32_t x, uint32_t y)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// The two colours blended by an 8-bit weight of the second.
Colour blend(std::span<const Colour> colours, uint32_t weight)
{
    Colour mixed;
    for (size_t c = 0; c < 4; ++c)
        mixed[c] = uint8_t((colours[0][c] * (255 - weight) + colours[1][c] * weight + 127) / 255);
    return mixed;
}

// The grid of a texture's cells, and how narrow a fleck is across its length (1: as wide as long).
struct CellGrid {
    uint32_t mSize = 1;
    uint32_t mColumns = 1;
    uint32_t mRows = 1;
    float mAspect = 1.0f;
};

constexpr float kPi = std::numbers::pi_v<float>;

// A soft round particle: full at the centre, falling smoothly to nothing at the cell's edge.
float discCover(float u, float v)
{
    const float r2 = u * u + v * v;
    return r2 < 1.0f ? (1.0f - r2) * (1.0f - r2) : 0.0f;
}

// A spark for quads stretched along their velocity, whose leading edge is the top row: a bright
// head an eighth of the way down, fading to nothing at the tail, a narrow core soft across.
float streakCover(float u, float v)
{
    const float along = (1.0f - v) * 0.5f;
    const float side = 1.0f - std::min(u * u, 1.0f);
    const float across = side * side * side;
    return across * (along < 0.125f ? along / 0.125f : (1.0f - along) / 0.875f);
}

// Frame `frame` of `frames` of a smoke puff's life: it swells from half the cell to nearly all of
// it while it thins, its density grained in two-texel flecks.
float puffCover(uint32_t frame, uint32_t frames, uint32_t x, uint32_t y, float u, float v)
{
    const float life = frames > 1 ? float(frame) / float(frames - 1) : 0.0f;
    const float radius = 0.5f + 0.45f * life;
    const float reach = (u * u + v * v) / (radius * radius);
    if (reach >= 1.0f)
        return 0.0f;
    const float grainWeight = float(grain(x / 2 + frame * 131u, y / 2) & 0xFF) / 255.0f;
    return (1.0f - 0.75f * life) * (1.0f - reach) * (1.0f - reach) * (0.65f + 0.35f * grainWeight);
}

// A clod or a clipping, one a cell: a lumpy outline of six hashed radii turned by a hashed angle,
// `aspect` as wide as long, its rim soft over an eighth of the cell.
float fleckCover(uint32_t cell, float aspect, float u, float v)
{
    constexpr uint32_t kLumps = 6;
    const float turn = float(grain(cell, 977u) & 1023u) / 1024.0f * kPi;
    const float c = std::cos(turn), n = std::sin(turn);
    const float along = u * c + v * n, across = (v * c - u * n) / aspect;
    const float sector = (std::atan2(across, along) / (2.0f * kPi) + 0.5f) * float(kLumps);
    const uint32_t lump = std::min(uint32_t(sector), kLumps - 1);
    const auto radius = [cell](uint32_t i) { return 0.55f + 0.35f * float(grain(cell, i % kLumps) & 0xFF) / 255.0f; };
    const float edge = radius(lump) + (radius(lump + 1) - radius(lump)) * (sector - float(lump));
    return std::clamp((edge - std::sqrt(along * along + across * across)) / 0.125f, 0.0f, 1.0f);
}

// The cover at the texel (x, y), which lies in the cell (column, row) of the grid. A cell of puffs
// is a frame of the flip-book in the order the tiled texture-coordinate generator plays it:
// frame 0 in the bottom-left cell, along the row, then up a row.
float shapeCover(Pattern pattern, const CellGrid& grid, uint32_t x, uint32_t y)
{
    const uint32_t column = x / grid.mSize, row = y / grid.mSize;
    // -1 to 1 across the cell at texel centres, v up.
    const float u = (float(x % grid.mSize) + 0.5f) / float(grid.mSize) * 2.0f - 1.0f;
    const float v = 1.0f - (float(y % grid.mSize) + 0.5f) / float(grid.mSize) * 2.0f;
    switch (pattern) {
    case Pattern::Disc:
        return discCover(u, v);
    case Pattern::Streak:
        return streakCover(u, v);
    case Pattern::Puffs:
        return puffCover((grid.mRows - 1 - row) * grid.mColumns + column, grid.mRows * grid.mColumns, x, y, u, v);
    default:
        return fleckCover(row * grid.mColumns + column, grid.mAspect, u, v);
    }
}

Colour texel(Pattern pattern, const CellGrid& grid, std::span<const Colour> colours, uint32_t x, uint32_t y)
{
    const uint32_t size = grid.mSize;
    if (isShape(pattern))
        return blend(colours, uint32_t(shapeCover(pattern, grid, x, y) * 255.0f + 0.5f));
    switch (pattern) {
    case Pattern::Cells:
        return colours[(y / size * grid.mColumns + x / size) % colours.size()];
    case Pattern::Checker:
        return colours[(x / size + y / size) & 1];
    case Pattern::Stripes:
        return colours[(y / size) & 1];
    case Pattern::ColourCube: {
        // A lookup cube of `size` slices of `size` x `size`, side by side, blue rising slice by slice:
        // every colour maps to itself.
        const auto level = [size](uint32_t step) { return uint8_t((step * 255 + (size - 1) / 2) / (size - 1)); };
        return {level(x % size), level(y), level(x / size), 255};
    }
    case Pattern::Arrows:
        return colours[0];
    default:
        break;
    }
    // Noise: each channel a blend of the two colours by one weight per texel.
    return blend(colours, grain(x / size, y / size) & 0xFF);
}

// An arrow of an atlas: the top-left texel of its square cell and the way it points, in degrees
// anticlockwise from the picture's right.
struct ArrowCell {
    uint32_t mX = 0;
    uint32_t mY = 0;
    float mDegrees = 0.0f;
};

// Whether the texel at (u, v), -1 to 1 across a cell (v up), lies on an arrow pointing right: a
// shaft from the left and a head reaching almost to the right edge.
bool onArrow(float u, float v)
{
    constexpr float kShaftHalfWidth = 0.25f, kShaftStart = -0.8f, kHeadStart = 0.05f, kTip = 0.85f;
    if (u >= kShaftStart && u < kHeadStart)
        return std::fabs(v) < kShaftHalfWidth;
    return u >= kHeadStart && u < kTip && std::fabs(v) < (kTip - u) * 0.85f;
}

// Each cell's texels on its arrow take the second colour; the rest keep the first.
void drawArrows(std::span<const ArrowCell> arrows, uint32_t size, const Colour& colour, uint32_t width,
                uint32_t height, std::vector<uint8_t>& texels)
{
    for (const ArrowCell& arrow : arrows) {
        const float turn = arrow.mDegrees * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(turn), n = std::sin(turn);
        for (uint32_t y = arrow.mY; y < std::min(arrow.mY + size, height); ++y) {
            for (uint32_t x = arrow.mX; x < std::min(arrow.mX + size, width); ++x) {
                const float across = (float(x - arrow.mX) + 0.5f) / float(size) * 2.0f - 1.0f;
                const float up = 1.0f - (float(y - arrow.mY) + 0.5f) / float(size) * 2.0f;
                // Turned back onto the arrow that points right.
                if (onArrow(across * c + up * n, up * c - across * n))
                    std::copy(colour.begin(), colour.end(), texels.data() + (size_t(y) * width + x) * 4);
            }
        }
    }
}

bool readArrows(MediaSource& source, const YAML::Node& texture, uint32_t width, uint32_t height, uint32_t size,
                std::vector<ArrowCell>& arrows)
{
    YAML::Node list;
    if (!source.readSequence(texture, "arrows", list))
        return false;
    for (const YAML::Node& entry : list) {
        float values[3];
        if (!source.readFloats(entry, values))
            return false;
        if (values[0] < 0.0f || values[1] < 0.0f || values[0] + float(size) > float(width) ||
            values[1] + float(size) > float(height))
            return source.refuse(entry, "an arrow's cell lies outside the texture");
        arrows.push_back({uint32_t(values[0]), uint32_t(values[1]), values[2]});
    }
    return true;
}

bool readPattern(MediaSource& source, const YAML::Node& texture, Pattern& pattern)
{
    std::string name;
    if (!source.readString(texture, "pattern", name))
        return false;
    for (const NamedPattern& entry : kPatterns) {
        if (entry.m_name == name) {
            pattern = entry.m_pattern;
            return true;
        }
    }
    return source.refuse(texture["pattern"], "unknown pattern \"" + name + "\"");
}

// Each level of the texel chain in blocks, one after the other; levels below 4 texels a side
// repeat their edge texels to fill their one row or column of blocks.
void compressChain(const std::vector<uint8_t>& chain, uint32_t width, uint32_t height, uint32_t levels,
                   const PTextureFormatBase* format, std::vector<uint8_t>& blocks)
{
    const uint8_t* level = chain.data();
    uint8_t* out = blocks.data();
    for (uint32_t l = 0; l < levels; ++l) {
        const uint32_t levelWidth = std::max(width >> l, 1u), levelHeight = std::max(height >> l, 1u);
        const uint32_t paddedWidth = (levelWidth + 3) & ~3u, paddedHeight = (levelHeight + 3) & ~3u;
        std::vector<uint8_t> padded(size_t(paddedWidth) * paddedHeight * 4);
        for (uint32_t y = 0; y < paddedHeight; ++y) {
            for (uint32_t x = 0; x < paddedWidth; ++x) {
                const uint8_t* texel =
                    level + (size_t(std::min(y, levelHeight - 1)) * levelWidth + std::min(x, levelWidth - 1)) * 4;
                std::copy(texel, texel + 4, padded.data() + (size_t(y) * paddedWidth + x) * 4);
            }
        }
        // The sides are whole blocks and the format one of the two the encoder takes.
        PPostProcessing::compressBlocks2D(out, padded.data(), paddedWidth, paddedHeight, paddedWidth * 4, format, 0.0f,
                                          true);
        out += size_t(paddedWidth) * paddedHeight * format->getBitsPerPixel() / 8;
        level += size_t(levelWidth) * levelHeight * 4;
    }
}

// One texture of the description's mapping.
bool describeTexture(MediaSource& source, const YAML::Node& texture, MediaCluster& cluster)
{
    YAML::Node colourList;
    uint32_t width, height, size;
    std::string formatName;
    Pattern pattern = Pattern::Checker;
    if (!texture.IsMap())
        return source.refuse(texture, "a texture must be a mapping");
    if (!source.readUInt(texture, "width", 1, kLargestSide, width) ||
        !source.readUInt(texture, "height", 1, kLargestSide, height) ||
        !source.readString(texture, "format", formatName) || !readPattern(source, texture, pattern) ||
        !source.readUInt(texture, "size", 1, kLargestSide, size) ||
        (pattern != Pattern::ColourCube && !source.readSequence(texture, "colours", colourList)))
        return false;
    // Looked up without adding members to the description.
    const YAML::Node& fields = texture;
    // Drawn in 8-bit four-channel texels, kept so or compressed into blocks.
    const PTextureFormatBase* format = PTextureFormatBase::findStaticFormat(formatName.c_str());
    if ((formatName != "RGBA8" && formatName != "DXT1" && formatName != "DXT5") || !format)
        return source.refuse(fields["format"], "unsupported format \"" + formatName + "\"");
    // A flat colour per cell of a grid of `size`-texel cells (an atlas's frames); two colours for the others (arrows:
    // the ground, then the arrows in their cells of `size` texels).
    CellGrid grid{size, (width + size - 1) / size, (height + size - 1) / size};
    const uint32_t cells = grid.mColumns * grid.mRows;
    if (isShape(pattern) && (width % size != 0 || height % size != 0))
        return source.refuse(fields["size"], "a shape's texture is whole cells of \"size\" texels a side");
    if (fields["aspect"] && pattern != Pattern::Flecks)
        return source.refuse(fields["aspect"], "only flecks take an aspect");
    if (!source.readOptionalFloat(texture, "aspect", 0.05f, 1.0f, grid.mAspect))
        return false;
    if (pattern == Pattern::ColourCube) {
        if (size < 2 || width != size * size || height != size)
            return source.refuse(fields["size"], "a colour cube of side N is N x N texels wide and N high, N at least 2");
        if (fields["colours"])
            return source.refuse(fields["colours"], "a colour cube takes no colours");
    } else if (pattern == Pattern::Cells ? colourList.size() == 0 || colourList.size() > cells
                                         : colourList.size() != kBlendColours) {
        return source.refuse(colourList, pattern == Pattern::Cells
                                             ? "expected 1 to " + std::to_string(cells) + " colours, one a cell"
                                             : std::string("expected two colours"));
    }
    std::vector<Colour> colours(colourList.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        if (!source.readColour(colourList[i], colours[i]))
            return false;
    }
    std::vector<ArrowCell> arrows;
    if (pattern == Pattern::Arrows && !readArrows(source, texture, width, height, size, arrows))
        return false;
    // Every level halves both sides, so the smaller side bounds the chain.
    const uint32_t fullChain = computeMaxMipLevel(std::min(width, height), 0, 0) + 1;
    uint32_t levels = fullChain;
    if (fields["levels"] && !source.readUInt(texture, "levels", 1, fullChain, levels))
        return false;

    PTexture2D* object = cluster.create<PTexture2D>();
    object->m_textureFlags = 0;
    if (object->setDimensions(width, height, format, levels - 1) != PE_OK)
        return source.refuse(texture, "the texture's size does not allow its levels");

    size_t texels = 0;
    for (uint32_t level = 0; level < levels; ++level)
        texels += size_t(std::max(width >> level, 1u)) * std::max(height >> level, 1u);
    std::vector<uint8_t> chain(texels * 4);
    std::vector<PTexture2DBase::PLevel> records(levels);
    uint8_t* at = chain.data();
    for (uint32_t level = 0; level < levels; ++level) {
        const uint32_t levelWidth = std::max(width >> level, 1u);
        const uint32_t levelHeight = std::max(height >> level, 1u);
        records[level] = {at, levelWidth * 4};
        at += size_t(levelWidth) * 4 * levelHeight;
    }
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Colour colour = texel(pattern, grid, colours, x, y);
            std::copy(colour.begin(), colour.end(), chain.data() + (size_t(y) * width + x) * 4);
        }
    }
    if (pattern == Pattern::Arrows)
        drawArrows(arrows, size, colours[1], width, height, chain);
    // Reduced as the texels they are drawn in, whatever the stored format.
    PTexture2D texelChain;
    if (texelChain.setDimensions(width, height, PTextureFormatBase::findStaticFormat("RGBA8"), levels - 1) != PE_OK ||
        texelChain.generateMipLevels(records[0], records.data(), levels, getReduce2D(PTexelFormat::UInt8x4)) != PE_OK)
        return source.refuse(texture, "the texture's levels cannot be reduced");
    if (format->isBlockCompressed()) {
        std::vector<uint8_t> blocks(object->getMipChainDataSize(levels));
        compressChain(chain, width, height, levels, format, blocks);
        cluster.appendTextureChain(blocks);
    } else {
        cluster.appendTextureChain(chain);
    }
    // Materials point at a named texture by its name.
    if (const YAML::Node name = fields["name"]) {
        if (!name.IsScalar() || !cluster.publish(name.Scalar().c_str(), *object, getClassDescriptorFor<PTexture2D>()))
            return source.refuse(name, "expected a name not taken");
    }
    return true;
}

} // namespace

bool buildTexture(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node texture;
    return source.readMap(source.root(), "texture", texture) && describeTexture(source, texture, cluster);
}

bool buildTextures(MediaSource& source, MediaCluster& cluster)
{
    return buildEach(source, cluster, "textures", describeTexture);
}

bool buildEach(MediaSource& source, MediaCluster& cluster, const char* key,
               bool (*describe)(MediaSource&, const YAML::Node&, MediaCluster&))
{
    return buildEachIn(source, source.root(), cluster, key, describe);
}

bool buildEachIn(MediaSource& source, const YAML::Node& map, MediaCluster& cluster, const char* key,
                 bool (*describe)(MediaSource&, const YAML::Node&, MediaCluster&))
{
    YAML::Node list;
    if (!source.readSequence(map, key, list))
        return false;
    if (list.size() == 0)
        return source.refuse(list, "expected one or more entries");
    for (const YAML::Node& entry : list) {
        if (!describe(source, entry, cluster))
            return false;
    }
    return true;
}

} // namespace Vornak::Media
