/*
 * Turns a line-up into named rectangles of an atlas and registers them with CEGUI as images. The
 * list is built whether or not a GUI runs. define is called at most once, from the constructor,
 * and sets mTexture, by which the destructor tells whether there is anything to take back.
 */
#include "game/portraits/MugShotSheet.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>

#include <algorithm>
#include <utility>

#include "game/gui/Renderer.h"
#include "game/gui/Texture.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

MugShotSheet::MugShotSheet(std::string name, std::span<const LineupEntry> entries,
                           Plinth::PRendering::PTexture2D* atlas)
    : mName(std::move(name))
{
    const size_t count = std::min<size_t>(entries.size(), kMugShotTileCount);
    mImages.reserve(count);
    // The index picks the tile, so an entry's place in the line-up decides which portrait it
    // shows; entries past the last tile get no image.
    for (size_t i = 0; i < count; ++i)
        mImages.push_back({std::to_string(entries[i].mPlayerID), mugShotImageTile(uint32_t(i))});
    if (atlas && CEGUI::System::getSingletonPtr() && CEGUI::ImageManager::getSingletonPtr())
        define(*atlas);
}

void MugShotSheet::define(Plinth::PRendering::PTexture2D& atlas)
{
    mTexture = &Gui::createGuiTexture(atlas);
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    for (const Image& image : mImages) {
        const CEGUI::String name(mName + "/" + image.mName);
        // Two entries of one player number share his image.
        if (images.isDefined(name))
            continue;
        auto& made = static_cast<CEGUI::BasicImage&>(images.create("BasicImage", name));
        made.setTexture(mTexture);
        const MugShotTileRect& area = image.mArea;
        // The rectangle takes edges, not sizes: x 10 with width 20 gives a right edge of 30.
        made.setArea(CEGUI::Rectf(float(area.mX), float(area.mY), float(area.mX + area.mWidth),
                                  float(area.mY + area.mHeight)));
        made.setNativeResolution(CEGUI::Sizef(kMugShotNativeWidth, kMugShotNativeHeight));
        made.setAutoScaled(CEGUI::ASM_Both);
    }
}

MugShotSheet::~MugShotSheet()
{
    if (!mTexture)
        return;
    if (CEGUI::ImageManager* images = CEGUI::ImageManager::getSingletonPtr()) {
        // The images point at the texture, so they go before it. Where two entries share a name,
        // the first destroys the image and the second finds it gone.
        for (const Image& image : mImages) {
            const CEGUI::String name(mName + "/" + image.mName);
            if (images->isDefined(name))
                images->destroy(name);
        }
    }
    // A recorded draw of the GUI may still use the texture's materials.
    if (CEGUI::System* system = CEGUI::System::getSingletonPtr()) {
        auto* renderer = static_cast<Gui::Renderer*>(system->getRenderer());
        renderer->flushRendering();
        renderer->destroyTexture(*mTexture);
    }
}

} // namespace Vornak::dov
