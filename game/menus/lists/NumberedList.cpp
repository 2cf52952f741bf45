/*
 * Shows one entry of a list at a time with its place, such as "2 of 5", and steps through the
 * entries in a ring. Both setEntries and step go through select, which keeps index, text and place
 * together.
 */
#include "game/menus/lists/NumberedList.h"

#include <cstdio>
#include <utility>

#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

namespace {

void colourArrow(Gui::Window* arrow, const char* colours)
{
    if (arrow)
        arrow->setProperty("ImageColours", colours);
}

} // namespace

void NumberedList::initialise(Gui::Window* text, Gui::Window* place, Gui::Window* previousArrow, Gui::Window* nextArrow)
{
    mText = text;
    mPlace = place;
    mPreviousArrow = previousArrow;
    mNextArrow = nextArrow;
}

void NumberedList::setEntries(std::vector<std::string> entries)
{
    mEntries = std::move(entries);
    mIndex = 0;
    // select(0) would return early on an empty list and leave the previous entry's texts on
    // screen.
    if (mEntries.empty()) {
        setText(mText, "");
        setText(mPlace, "");
        return;
    }
    select(0);
}

void NumberedList::select(uint32_t index)
{
    if (index >= mEntries.size())
        return;
    mIndex = index;
    setText(mText, mEntries[index].c_str());
    char place[32];
    std::snprintf(place, sizeof place, "%u of %u", index + 1, uint32_t(mEntries.size()));
    setText(mPlace, place);
}

void NumberedList::step(int32_t direction)
{
    const uint32_t count = getCount();
    if (count == 0 || direction == 0)
        return;
    const bool next = direction > 0;
    // The count is added before subtracting because the index is unsigned: with 3 entries, back
    // from 0 gives (0 + 3 - 1) % 3 = 2, the last one.
    select(next ? (mIndex + 1) % count : (mIndex + count - 1) % count);
    colourArrow(next ? mNextArrow : mPreviousArrow, kLitArrow);
    colourArrow(next ? mPreviousArrow : mNextArrow, kPlainArrow);
    playInterfaceSound(next ? kNextSound : kPreviousSound);
}

} // namespace Vornak::dov
