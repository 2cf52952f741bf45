#pragma once
// One team's mug shots as the GUI sees them: an image set named "MugShots_<user>_<team>_<side>"
// over a slot's atlas texture, one image per line-up entry named by his player number, over his
// tile, for at most the atlas' 20 tiles. Without a GUI (or a texture) the sheet keeps its name and
// images and defines nothing; with one, its images and texture leave the GUI with the sheet.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/portraits/MugShotAtlasLayout.h"

namespace CEGUI {
class Texture;
}
namespace Plinth::PRendering {
class PTexture2D;
}

namespace Vornak::dov {

struct LineupEntry;

class MugShotSheet {
public:
    struct Image {
        std::string mName;
        MugShotTileRect mArea;
    };

    // The set of the entries in line-up order over the texture (none: not in the GUI).
    MugShotSheet(std::string name, std::span<const LineupEntry> entries, Plinth::PRendering::PTexture2D* atlas);
    ~MugShotSheet();
    MugShotSheet(const MugShotSheet&) = delete;
    MugShotSheet& operator=(const MugShotSheet&) = delete;

    const std::string& getName() const { return mName; }
    const std::vector<Image>& getImages() const { return mImages; }
    // The images are the GUI's.
    bool isDefined() const { return mTexture != nullptr; }

private:
    void define(Plinth::PRendering::PTexture2D& atlas);

    std::string mName;
    std::vector<Image> mImages;
    CEGUI::Texture* mTexture = nullptr;
};

} // namespace Vornak::dov
