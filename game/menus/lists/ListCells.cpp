/*
 * Turns numbers, database values and strings into list cells. The number factories pair the
 * printed text with the raw number, so a column sorts by value and not by spelling. The cell
 * factories for database values first sort out null, then read the value as a real and pass it to
 * the matching number factory. The text factories join trusted markup with escaped text.
 */
#include "game/menus/lists/ListCells.h"

#include <cstdio>
#include <new>
#include <string>

#include <CEGUI/widgets/ListboxTextItem.h>

#include "base/TextFormatting.h"
#include "game/gui/GuiText.h"
#include "game/sql/DbValue.h"

namespace Vornak::dov {

namespace {

constexpr const char* kSpacerMarkup =
    "[vert-alignment='centre'][image-size='w:1 h:32'][image='Xbox360ControllerWidgets/Spacer']";

template <class Item>
Item* coloured(Item* item, const CEGUI::Colour& colour)
{
    // The item may be null, since makeText allocates with nothrow.
    if (item)
        item->setTextColours(colour);
    return item;
}

CEGUI::ListboxTextItem* makeText(const CEGUI::String& text)
{
    return new (std::nothrow) CEGUI::ListboxTextItem(text);
}

CEGUI::String markedText(const char* markup, const char* text)
{
    // Only the text is escaped, and before joining: escaping the joined string would print the
    // markup's own tags as plain characters.
    return Gui::fromUtf8(markup) + Gui::escapeMarkup(Gui::fromUtf8(text));
}

// A view computes its rates as reals but may answer a whole number as an integer.
double numberOf(const Game::DbValue& value)
{
    return value.getType() == Game::DbValue::kInteger ? double(value.getInt64()) : value.getReal();
}

template <class Item>
CEGUI::ListboxItem* emptyOr(const Game::DbValue& value, Item* (*make)(const Game::DbValue&))
{
    // Null is settled before make runs, so numberOf never sees it and an absent value does not
    // turn into a shown 0.
    if (value.isNull())
        return new Item(0, "", true);
    return make(value);
}

} // namespace

CountListboxItem* makeCountItem(uint32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int32_t(n));
    return new CountListboxItem(n, text);
}

CountListboxItem* makeColouredCountItem(uint32_t n, const CEGUI::Colour& colour)
{
    return coloured(makeCountItem(n), colour);
}

CountListboxItem* makeInningsItem(uint32_t outs)
{
    char text[32];
    // The digit after the point counts thirds and is no decimal fraction: 20 outs give 20 / 3 = 6
    // and 20 % 3 = 2, so "6.2", and one more out gives "7.0".
    std::snprintf(text, sizeof text, "%d.%d", int32_t(outs / 3), int32_t(outs % 3));
    return new CountListboxItem(outs, text);
}

CountListboxItem* makeColouredInningsItem(uint32_t outs, const CEGUI::Colour& colour)
{
    return coloured(makeInningsItem(outs), colour);
}

DecimalListboxItem* makeAverageItem(float average)
{
    Plinth::PString text;
    return new DecimalListboxItem(average, formatAverage(text, average).getText());
}

DecimalListboxItem* makeDecimalItem(float value)
{
    char text[64];
    // The largest float has 39 digits before the point; with sign, point and two decimals that is
    // 43 characters, which fit.
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return new DecimalListboxItem(value, text);
}

DecimalListboxItem* makeNoValueItem()
{
    return new DecimalListboxItem(0.0f, "-", true);
}

WideListboxItem* makeWideCountItem(int64_t value, const char* prefix)
{
    // A std::string must not be built from a null pointer, so a missing prefix becomes an empty
    // one.
    const std::string text = std::string(prefix ? prefix : "") + std::to_string(value);
    return new WideListboxItem(value, text.c_str());
}

CEGUI::ListboxItem* makeCountCell(const Game::DbValue& value)
{
    // The conversion drops any fraction: a real 12.9 counts as 12.
    return emptyOr<CountListboxItem>(value, [](const Game::DbValue& v) { return makeCountItem(uint32_t(numberOf(v))); });
}

CEGUI::ListboxItem* makeAverageCell(const Game::DbValue& value)
{
    return emptyOr<DecimalListboxItem>(value, [](const Game::DbValue& v) { return makeAverageItem(float(numberOf(v))); });
}

CEGUI::ListboxItem* makeRatioCell(const Game::DbValue& value)
{
    return emptyOr<DecimalListboxItem>(value, [](const Game::DbValue& v) { return makeDecimalItem(float(numberOf(v))); });
}

CEGUI::ListboxItem* makeInningsCell(const Game::DbValue& value)
{
    // The column must hold outs, not innings, because makeInningsItem does the division by three.
    return emptyOr<CountListboxItem>(value, [](const Game::DbValue& v) { return makeInningsItem(uint32_t(numberOf(v))); });
}

CEGUI::ListboxTextItem* makeColouredText(const char* text, const CEGUI::Colour& colour)
{
    return coloured(makeText(markedText(nullptr, text)), colour);
}

CEGUI::ListboxTextItem* makePrefixedText(const char* prefix, const char* text)
{
    return makeText(markedText(prefix, text));
}

CEGUI::ListboxTextItem* makeSpacedText(const char* text, const char* prefix)
{
    return makeText(kSpacerMarkup + markedText(prefix, text));
}

} // namespace Vornak::dov
