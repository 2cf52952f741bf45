/*
 * Satisfies CEGUI's codec interface without reading the image data; "png" is the one format it
 * declares.
 */
#include "game/gui/PlinthImageCodec.h"

namespace Vornak::Gui {

PlinthImageCodec::PlinthImageCodec() : CEGUI::ImageCodec("Ostrel UI Image codec")
{
    d_supportedFormat = "png";
}

CEGUI::Texture* PlinthImageCodec::load(const CEGUI::RawDataContainer&, CEGUI::Texture* result)
{
    return result;
}

} // namespace Vornak::Gui
