#pragma once
// Where each player's mug shot lies in a team's atlas: 20 tiles of 366 x 512 in rows of five from
// the top-left corner of a 2048-pixel texture, tile t for line-up entry t. The renderer addresses
// a tile in viewport coordinates (origin at the bottom), the GUI's image in image coordinates
// (origin at the top); both cover the same pixels. Also the names the GUI knows the atlas by.
#include <cstdint>
#include <string>

namespace Vornak::dov {

constexpr uint32_t kMugShotTileWidth = 366;
constexpr uint32_t kMugShotTileHeight = 512;
constexpr uint32_t kMugShotColumns = 5;
constexpr uint32_t kMugShotRows = 4;
constexpr uint32_t kMugShotTileCount = kMugShotColumns * kMugShotRows;
constexpr uint32_t kMugShotAtlasSide = 2048;
// The GUI scales the atlas' images as it scales a layout made for this screen.
constexpr float kMugShotNativeWidth = 1920.0f;
constexpr float kMugShotNativeHeight = 1080.0f;

struct MugShotTileRect {
    uint32_t mX = 0;
    uint32_t mY = 0;
    uint32_t mWidth = kMugShotTileWidth;
    uint32_t mHeight = kMugShotTileHeight;

    bool operator==(const MugShotTileRect&) const = default;
};

// The tile's rectangle for the renderer's viewport and scissor, counted from the atlas' bottom.
constexpr MugShotTileRect mugShotViewportTile(uint32_t tile)
{
    return {(tile % kMugShotColumns) * kMugShotTileWidth,
            (kMugShotRows - 1 - tile / kMugShotColumns) * kMugShotTileHeight};
}

// The same tile for the GUI's image, counted from the atlas' top.
constexpr MugShotTileRect mugShotImageTile(uint32_t tile)
{
    return {(tile % kMugShotColumns) * kMugShotTileWidth, (tile / kMugShotColumns) * kMugShotTileHeight};
}

// "MugShots_%d_%d_%d": the local user's platform index, the team and the side.
std::string mugShotImagesetName(uint32_t userIndex, int32_t teamID, uint32_t side);
// "set:%s image:%d": what a window's "Image" names a player's mug shot by; empty without a set.
std::string mugShotImageName(const std::string& imageset, int32_t playerID);

} // namespace Vornak::dov
