/*
 * Fills the caller's array with numbered clones of a template row, then hides the template and the
 * layout.
 */
#include "game/menus/widgets/CloneWindowRows.h"

#include <cstdio>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

void cloneWindowRows(Gui::Layout& layout, const char* templateName, const char* parentName, const char* baseName,
                     std::span<Gui::Window*> rows)
{
    layout.setVisibility(true);
    Gui::Window* rowTemplate = layout.getWindow(templateName);
    for (size_t i = 0; i < rows.size(); ++i) {
        char child[128];
        // Base name "Row" gives "Row0", "Row1" and so on.
        std::snprintf(child, sizeof child, "%s%zu", baseName ? baseName : "", i);
        // Every slot is written, so no old pointer survives a failed set-up.
        rows[i] = rowTemplate ? layout.cloneWindow(templateName, parentName, child) : nullptr;
    }
    if (rowTemplate)
        rowTemplate->hide();
    layout.setVisibility(false);
}

} // namespace Vornak::dov
