#include "game/screens/advancement/HighlightedRows.h"

namespace Vornak::dov {

uint32_t highlightStaffRows(CEGUI::MultiColumnList&, int32_t, const CEGUI::Colour&, const CEGUI::Colour&) { return 0; }

} // namespace Vornak::dov
