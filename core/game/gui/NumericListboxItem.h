#pragma once
// A list cell that sorts by a number instead of its text: CEGUI orders a multi-column list's rows
// by the cells of the sort column, and these compare their values, so the text may be any form of
// the value (innings shown from a count of outs). A value-less cell sorts before every cell with a
// value, ascending, and after them descending. Cells come from the engine's allocator (null when it
// is out of memory) and belong to the list that holds them, which deletes them.
#include <cstdint>

#include <CEGUI/widgets/ListboxTextItem.h>

#include "engine/core/memory/PMemory.h"

namespace Vornak::Gui {

template <class T>
class NumericListboxItem : public CEGUI::ListboxTextItem, public Plinth::PMemoryBase {
public:
    // The text is UTF-8; null shows nothing. Item id 0, no user data, enabled.
    NumericListboxItem(T value, const char* text, bool noValue = false);

    // A cell of another kind compares as CEGUI compares texts.
    bool operator<(const CEGUI::ListboxItem& other) const override;
    bool operator>(const CEGUI::ListboxItem& other) const override;

    bool mNoValue;
    T mValue;
};

extern template class NumericListboxItem<uint32_t>;
extern template class NumericListboxItem<float>;
extern template class NumericListboxItem<int64_t>;

} // namespace Vornak::Gui
