#pragma once
// The formatted cells of the menus' statistics lists: counts, innings from outs, averages and
// decimals that sort by their numbers, and text cells in one colour or kept to the 32-pixel row
// height. Markup comes only from the game: an outside text (a typed or a player's name) shows as
// it is, its "[" escaped, while a prefix is markup. Each factory returns a new cell for a list to
// own, or null when memory runs out.
#include <cstdint>

#include <CEGUI/Colour.h>

#include "game/gui/NumericListboxItem.h"

namespace CEGUI {
class ListboxItem;
class ListboxTextItem;
} // namespace CEGUI
namespace Vornak::Game {
class DbValue;
}

namespace Vornak::dov {

using CountListboxItem = Gui::NumericListboxItem<uint32_t>;
using DecimalListboxItem = Gui::NumericListboxItem<float>;
using WideListboxItem = Gui::NumericListboxItem<int64_t>;

// "%d" of n.
CountListboxItem* makeCountItem(uint32_t n);
CountListboxItem* makeColouredCountItem(uint32_t n, const CEGUI::Colour& colour);
// Innings and thirds of the outs ("5.2" for 17), sorted by the outs.
CountListboxItem* makeInningsItem(uint32_t outs);
CountListboxItem* makeColouredInningsItem(uint32_t outs, const CEGUI::Colour& colour);
// formatAverage's text (".250").
DecimalListboxItem* makeAverageItem(float average);
// "%.2f".
DecimalListboxItem* makeDecimalItem(float value);
// "-", sorted before every value.
DecimalListboxItem* makeNoValueItem();
// The prefix and the whole 64-bit value in decimal.
WideListboxItem* makeWideCountItem(int64_t value, const char* prefix);

// The cells of a statistics view's values, one factory per kind of column: the count, the average's
// text, "%.2f" and innings from outs. A null value gives an empty cell, sorted as no value.
CEGUI::ListboxItem* makeCountCell(const Game::DbValue& value);
CEGUI::ListboxItem* makeAverageCell(const Game::DbValue& value);
CEGUI::ListboxItem* makeRatioCell(const Game::DbValue& value);
CEGUI::ListboxItem* makeInningsCell(const Game::DbValue& value);

// The text in the colour on all four corners.
CEGUI::ListboxTextItem* makeColouredText(const char* text, const CEGUI::Colour& colour);
// The prefix, then the text.
CEGUI::ListboxTextItem* makePrefixedText(const char* prefix, const char* text);
// A one-pixel spacer image 32 pixels high, the prefix and the text: the row keeps its height and
// the text sits centred in it.
CEGUI::ListboxTextItem* makeSpacedText(const char* text, const char* prefix);

} // namespace Vornak::dov
