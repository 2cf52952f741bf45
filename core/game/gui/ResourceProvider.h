#pragma once
// CEGUI's files are cluster assets: each GUI file (layout, looknfeel, scheme, imageset, font,
// animations) is a raw data block published under its file name, and CEGUI reads its bytes in
// place. Nothing is read from disk and nothing is copied.
#include <CEGUI/ResourceProvider.h>

#include "engine/core/memory/PMemory.h"

namespace Vornak {
class RawDataBlock;
}

namespace Vornak::Gui {

class ResourceProvider : public CEGUI::ResourceProvider, public Plinth::PMemoryBase {
public:
    // The raw data block published under exactly this name; null when there is none or the asset
    // under that name is of another class.
    static RawDataBlock* findRawData(const char* name);

    // A served kind (by the text after the last ".", case-sensitive) gets the asset's bytes; other
    // kinds leave the container alone. A missing asset, or one that is no raw data block, throws
    // CEGUI::InvalidRequestException "Gui::ResourceProvider::load: <name> does not exist".
    void loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                              const CEGUI::String& resourceGroup) override;
    // The bytes stay with their asset.
    void unloadRawDataContainer(CEGUI::RawDataContainer& container) override;
    size_t getResourceGroupFileNames(std::vector<CEGUI::String>& names, const CEGUI::String& pattern,
                                     const CEGUI::String& resourceGroup) override;
};

} // namespace Vornak::Gui
