/*
 * Answers CEGUI's file requests from loaded assets: the name's ending decides whether bytes are
 * handed out, and findRawData checks that the asset really is a raw data block. The container then
 * borrows the block's memory until unloadRawDataContainer detaches it, so the asset must stay
 * loaded in between.
 */
#include "game/gui/ResourceProvider.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>

#include <string_view>

#include "base/RawDataBlock.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PAssetReference.h"

namespace Vornak::Gui {
namespace {

constexpr std::string_view kServedKinds[] = {"layout", "looknfeel", "scheme", "imageset", "font", "anims"};

bool isServedKind(std::string_view name)
{
    // "main.layout" gives "layout" and "main.layout.bak" gives "bak", which is not served. A name
    // without a dot is compared whole, so plain "font" counts as served.
    const size_t dot = name.rfind('.');
    const std::string_view kind = dot == std::string_view::npos ? name : name.substr(dot + 1);
    for (const std::string_view served : kServedKinds) {
        if (kind == served)
            return true;
    }
    return false;
}

} // namespace

RawDataBlock* ResourceProvider::findRawData(const char* name)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name);
    if (!reference || !reference->m_asset ||
        !reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<RawDataBlock>()))
        return nullptr;
    return static_cast<RawDataBlock*>(static_cast<Plinth::PBase*>(reference->m_asset));
}

void ResourceProvider::loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                                            const CEGUI::String&)
{
    const char* name = filename.c_str();
    // A name served as bytes must be a raw data block: reading another object's memory as a file
    // would hand CEGUI garbage.
    const bool served = isServedKind(name);
    RawDataBlock* block = findRawData(name);
    // A served kind needs a raw data block. For another kind it is enough that some asset has the
    // name, whatever its class.
    if (!block && (served || !Plinth::PAssetReference::find(name))) {
        const CEGUI::InvalidRequestException missing(
            "Gui::ResourceProvider::load: " + filename + " does not exist",
            "core/game/source/gui/resourceprovider/qzGuiResourceProvider", 44,
            "Gui::ResourceProvider::loadRawDataContainer");
        throw missing;
    }
    if (!served)
        return;
    // The block cannot be null here, because a served name without one has already thrown.
    output.setData(block->getBytes());
    output.setSize(block->getSize());
}

void ResourceProvider::unloadRawDataContainer(CEGUI::RawDataContainer& container)
{
    // Cleared without freeing. CEGUI's container deletes the memory it still points to when
    // released, and this memory belongs to the asset.
    container.setData(nullptr);
    container.setSize(0);
}

size_t ResourceProvider::getResourceGroupFileNames(std::vector<CEGUI::String>&, const CEGUI::String&,
                                                   const CEGUI::String&)
{
    return 0;
}

} // namespace Vornak::Gui
