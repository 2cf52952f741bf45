#pragma once
// The image codec CEGUI insists on: images are never decoded by the GUI (an imageset's texture is
// an engine texture asset found by name), so loading hands the target texture back untouched.
#include <CEGUI/ImageCodec.h>

#include "engine/core/memory/PMemory.h"

namespace Vornak::Gui {

class PlinthImageCodec : public CEGUI::ImageCodec, public Plinth::PMemoryBase {
public:
    PlinthImageCodec();
    CEGUI::Texture* load(const CEGUI::RawDataContainer& data, CEGUI::Texture* result) override;
};

} // namespace Vornak::Gui
