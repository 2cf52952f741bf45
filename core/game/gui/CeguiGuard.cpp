#include "game/gui/CeguiGuard.h"

#include <clocale>

namespace Vornak::Gui {

ScopedClassicLocale::ScopedClassicLocale()
{
    const char* current = std::setlocale(LC_ALL, nullptr);
    mSaved = current ? current : "";
    if (mSaved != "C")
        std::setlocale(LC_ALL, "C");
}

ScopedClassicLocale::~ScopedClassicLocale()
{
    if (!mSaved.empty() && mSaved != "C")
        std::setlocale(LC_ALL, mSaved.c_str());
}

Plinth::PResult resultOfCeguiException(const CEGUI::Exception& exception)
{
    // The resource provider refuses a file without an asset, and the image manager an image of an
    // imageset that was never registered: both are missing assets.
    const CEGUI::String& message = exception.getMessage();
    const bool missingFile = message.find(" does not exist") != CEGUI::String::npos;
    const bool missingImage = dynamic_cast<const CEGUI::UnknownObjectException*>(&exception) &&
                              exception.getFileName().find("ImageManager") != CEGUI::String::npos;
    return missingFile || missingImage ? Plinth::PE_NOT_FOUND : Plinth::PE_CORRUPT_DATA;
}

} // namespace Vornak::Gui
