#pragma once
// Small text and point utilities that menu code uses with CEGUI.
#include <CEGUI/String.h>
#include <CEGUI/Vector.h>

#include <string>

#include "base/TextFormatting.h"

namespace Vornak::Gui {

// A CEGUI string of UTF-8 text; empty for null.
CEGUI::String fromUtf8(const char* text);

// The text with a backslash before every "[", so that CEGUI shows the bracket instead of reading
// a markup tag.
CEGUI::String escapeMarkup(const CEGUI::String& text);
// The same for UTF-8 text, answered as UTF-8.
using Vornak::escapeMarkupUtf8;

// The point scaled from a reference resolution to the GUI display size, each coordinate rounded to
// the nearest pixel (halves away from zero); 0 for a zero reference dimension.
CEGUI::Vector2f scaleToDisplay(const CEGUI::Vector2f& point, float referenceWidth, float referenceHeight);

// CEGUI 0.8 names an image "Set/Image": every "set:X image:Y" in the text becomes "X/Y", so text
// written for the older imagery form resolves.
CEGUI::String rewriteImageNames(const CEGUI::String& text);

} // namespace Vornak::Gui
