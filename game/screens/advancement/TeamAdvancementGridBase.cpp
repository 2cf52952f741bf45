#include "game/screens/advancement/TeamAdvancementGridBase.h"

#include <CEGUI/widgets/MultiColumnList.h>

namespace Vornak::dov {

const uint32_t kStaffModifierIndexes[3] = {0, 1, 2};

TeamAdvancementGridBase::TeamAdvancementGridBase() = default;
TeamAdvancementGridBase::~TeamAdvancementGridBase() = default;

void TeamAdvancementGridBase::detach() {}
GridEdge TeamAdvancementGridBase::onNavigate(GridDirection) { return GridEdge::Inside; }
void TeamAdvancementGridBase::bind(const GridSetup&) {}
void TeamAdvancementGridBase::clear() {}
void TeamAdvancementGridBase::fillHireableStaffList(const GridSetup&, std::span<const StaffMemberForHire* const>,
                                                    const StaffGridFilter*, bool, bool, uint32_t)
{
}
void TeamAdvancementGridBase::fillHiredStaffList(const GridSetup&, std::span<const StaffMemberHired* const>,
                                                 const StaffGridFilter*, bool, bool, uint32_t)
{
}
void TeamAdvancementGridBase::fillPlayerList(const GridSetup&, const Lineup&, const PlayerGridFilter*, bool, bool) {}
void TeamAdvancementGridBase::setCell(CEGUI::ListboxItem*, const GridCellInfo&, uint32_t, uint32_t) {}
void TeamAdvancementGridBase::setSelectionMode(GridMode mode) { mMode = mode; }
bool TeamAdvancementGridBase::selectRow(uint32_t, const CEGUI::Colour&, bool) { return false; }
void TeamAdvancementGridBase::selectColumn(uint32_t) {}
void TeamAdvancementGridBase::selectCell(uint32_t, uint32_t, bool) {}
void TeamAdvancementGridBase::highlightCell(const CEGUI::Colour&) {}
void TeamAdvancementGridBase::hoverRow(uint32_t) {}
void TeamAdvancementGridBase::selectFirstSelectableFrom(uint32_t) {}
void TeamAdvancementGridBase::selectLastSelectableFrom(uint32_t) {}
void TeamAdvancementGridBase::resetCellFlags() {}
const GridCellInfo* TeamAdvancementGridBase::cellData(uint32_t, uint32_t) const { return nullptr; }
bool TeamAdvancementGridBase::findRow(const void*, uint32_t&) const { return false; }
uint32_t TeamAdvancementGridBase::firstSkillColumn(uint32_t) const { return 0; }
const void* TeamAdvancementGridBase::selectedRowObject() const { return nullptr; }
const ModifierSlot* TeamAdvancementGridBase::selectedSlot() const { return nullptr; }
bool TeamAdvancementGridBase::previewRow(uint32_t, const ModifierRank*, const ModifierRank*, bool, bool)
{
    return false;
}
bool TeamAdvancementGridBase::previewSelected(const ModifierRank&, const ModifierRank*) { return false; }
void TeamAdvancementGridBase::clearPreviews() {}
void TeamAdvancementGridBase::showCurrentRowDetails() {}
void TeamAdvancementGridBase::clearMarksExcept(int32_t) {}
void TeamAdvancementGridBase::scroll(float, int32_t) {}
bool TeamAdvancementGridBase::setScrollPosition(float) { return false; }
void TeamAdvancementGridBase::updateArrows() {}
void TeamAdvancementGridBase::onItemHovered(const CEGUI::EventArgs*) {}
void TeamAdvancementGridBase::onMouseClick(const CEGUI::EventArgs*) {}
void TeamAdvancementGridBase::onMouseLeave(const CEGUI::EventArgs*) {}
void TeamAdvancementGridBase::onMouseDoubleClick(const CEGUI::EventArgs*) {}
CEGUI::MultiColumnList* TeamAdvancementGridBase::getList() const { return mControl.getMultiColumnList(); }
uint32_t TeamAdvancementGridBase::getRowCount() const { return 0; }
uint32_t TeamAdvancementGridBase::getColumnCount() const { return 0; }
void TeamAdvancementGridBase::paintRow(uint32_t, const CEGUI::Colour&) {}
CEGUI::ListboxItem* TeamAdvancementGridBase::itemAt(uint32_t, uint32_t) const { return nullptr; }
GridEdge TeamAdvancementGridBase::navigateRows(GridDirection) { return GridEdge::Inside; }
GridEdge TeamAdvancementGridBase::navigateColumns(GridDirection) { return GridEdge::Inside; }
GridEdge TeamAdvancementGridBase::navigateCells(GridDirection) { return GridEdge::Inside; }

} // namespace Vornak::dov
