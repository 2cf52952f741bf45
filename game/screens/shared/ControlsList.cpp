/*
 * Fills a three-column list with the game's actions and the inputs bound to them. populate empties
 * the grid, rebuilds the help table and walks it, adding a header row for each section and then
 * its action rows. The text of an action's bindings comes from describeActionBindings, which looks
 * the action up in the input map. The action rows hold pointers into the grid's help table, so the
 * table has to stay unchanged for as long as the rows are in use.
 */
#include "game/screens/shared/ControlsList.h"

#include <new>

#include <CEGUI/FontManager.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"
#include "game/gui/GuiText.h"
#include "game/menus/lists/ListRows.h"

namespace Vornak::dov {

namespace {

constexpr uint32_t kSectionItem = 1;
constexpr uint32_t kActionItem = 2;
constexpr const char* kSectionFont = "DadizIzero_SmallPlain";
constexpr CEGUI::argb_t kSectionColour = 0xFFffe706;
constexpr const char* kBindingBrush = "Fences/GenericBrush";
// Fractions of the list's width that add up to 1, so the three columns fill it at any size.
constexpr float kColumnWidths[] = {0.4f, 0.4f, 0.2f};

constexpr int32_t kFirstMouseButton = 11;
constexpr const char* kMouseButtonNames[] = {"MOUSE_LB", "MOUSE_MB", "MOUSE_RB"};

const char* bindingName(const Plinth::PInputs::PInputSource& source, int32_t negativeHalf,
                        const KeyNameTable& keyNames)
{
    using Plinth::PInputs::PInputSourceKind;
    // The kind has to be checked before each cast, because the static_cast itself verifies
    // nothing. A null result means that the binding has no name to show, and the caller skips it.
    if (source.getKind() == PInputSourceKind::Key) {
        const auto& keys = static_cast<const Plinth::PInputs::PInputSourceKey&>(source);
        return keyNames.nameOfButton(negativeHalf ? keys.m_negativeKey : keys.m_positiveKey);
    }
    if (source.getKind() == PInputSourceKind::MouseButton) {
        // Turns the button code into an index: 12 gives 1, "MOUSE_MB". Codes below 11 or above 13
        // fall outside the table and get no name.
        const int32_t index =
            static_cast<const Plinth::PInputs::PInputSourceMouseButton&>(source).m_mouseButton - kFirstMouseButton;
        return index >= 0 && index < 3 ? kMouseButtonNames[index] : nullptr;
    }
    return nullptr;
}

CEGUI::ListboxTextItem* addCell(CEGUI::MultiColumnList& list, uint32_t column, uint32_t row,
                                const CEGUI::String& text, uint32_t id = 0, void* data = nullptr)
{
    // A failed allocation gives null instead of throwing, so callers that style the cell test the
    // returned pointer first.
    auto* cell = new (std::nothrow) CEGUI::ListboxTextItem(text, id, data);
    placeCell(list, cell, column, row);
    return cell;
}

void addSectionRow(GridControl& grid, CEGUI::MultiColumnList& list, const InputActionHelpSection& section)
{
    const uint32_t row = addListRow(grid);
    if (CEGUI::ListboxTextItem* name = addCell(list, 0, row, Gui::fromUtf8(section.mName.c_str()), kSectionItem)) {
        // Setting a font by a name that CEGUI doesn't know throws, so without the font the header
        // keeps the list's default.
        if (CEGUI::FontManager::getSingleton().isDefined(kSectionFont))
            name->setFont(kSectionFont);
        name->setTextColours(CEGUI::Colour(kSectionColour));
    }
    addCell(list, 1, row, CEGUI::String());
    addCell(list, 2, row, CEGUI::String());
}

void addActionRow(GridControl& grid, CEGUI::MultiColumnList& list, const InputActionHelpEntry& entry,
                  const Plinth::PInputs::PInputMap* map, const KeyNameTable& keyNames)
{
    const uint32_t row = addListRow(grid);
    // The user data is the address of the table's entry, not a copy. The const_cast is there only
    // because CEGUI stores user data as a plain void pointer.
    addCell(list, 0, row, Gui::fromUtf8(entry.mDisplayText.c_str()), kActionItem,
            const_cast<InputActionHelpEntry*>(&entry));
    // Without a map the action is still listed, with an empty binding cell.
    const std::string bindings =
        map ? describeActionBindings(*map, entry.mActionName.c_str(), entry.mNegativeHalf, keyNames) : std::string();
    if (CEGUI::ListboxTextItem* cell = addCell(list, 1, row, Gui::escapeMarkup(Gui::fromUtf8(bindings.c_str())))) {
        CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
        cell->setSelectionBrushImage(images.isDefined(kBindingBrush) ? &images.get(kBindingBrush) : nullptr);
        cell->setSelectionColours(CEGUI::Colour(0.0f, 0.0f, 1.0f, 0.25f));
    }
    addCell(list, 2, row, "clear");
}

} // namespace

std::string describeActionBindings(const Plinth::PInputs::PInputMap& map, const char* actionName,
                                   int32_t negativeHalf, const KeyNameTable& keyNames)
{
    std::string text;
    const Plinth::PInputs::PInputAction* action = map.findInputAction(actionName);
    // An unknown action gives a null pointer, which ends the loop before its first pass and leaves
    // the text empty.
    for (uint32_t index = 0; action && index < action->getInputCount(); ++index) {
        const Plinth::PInputs::PInputSource* source = action->getSource(index);
        const char* name = source ? bindingName(*source, negativeHalf, keyNames) : nullptr;
        if (!name)
            continue;
        // Testing the text and not the index keeps a skipped first binding from leaving a leading
        // comma.
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

void ControlsList::populate(InputMappingGrid& grid, Plinth::PInputs::PInputMap* map, const KeyNameTable& keyNames)
{
    // The old rows go first, since they point into the help table that is cleared further down;
    // the current entry is such a pointer too and is reset with them.
    resetMultiColumnList(grid.mGrid);
    grid.mCurrentEntry = nullptr;
    grid.mRebinding = false;
    grid.mInputMap = Plinth::PInputs::PInputMapReference(map);
    CEGUI::MultiColumnList* list = grid.mGrid.getMultiColumnList();
    if (!list)
        return;
    list->setSelectionMode(CEGUI::MultiColumnList::CellSingle);
    for (const float width : kColumnWidths)
        addGoldColumn(grid.mGrid, "", CEGUI::UDim(width, 0.0f));
    grid.mHelpTable.clear();
    buildInputActionHelpTable(grid.mHelpTable);
    // The table is complete before the first row is added, and both loops go by reference: a
    // copied section or entry would leave the rows pointing at a destroyed temporary.
    for (const InputActionHelpSection& section : grid.mHelpTable) {
        addSectionRow(grid.mGrid, *list, section);
        for (const InputActionHelpEntry& entry : section.mEntries)
            addActionRow(grid.mGrid, *list, entry, map, keyNames);
    }
}

} // namespace Vornak::dov
