/*
 * Writes a player's skills into two kinds of view: the bars of a card and the rating cells of a
 * list row. The numeric value of a Skill is the one index used throughout, for the skill arrays,
 * the short names and the column offset, so these must keep the same order.
 */
#include "game/screens/advancement/PlayerSkillDisplay.h"

#include <algorithm>

#include "game/gui/Window.h"
#include "game/menus/lists/ListCells.h"
#include "game/screens/advancement/TeamAdvancementGridBase.h"
#include "game/screens/shared/SelectablePlayerCard.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/SkillPreview.h"

namespace Vornak::dov {

namespace {

// Skills from Velocity onwards are treated as pitching skills, so a batting skill must come before
// it in the enum.
constexpr uint32_t kFirstPitchingSkill = uint32_t(Skill::Velocity);

} // namespace

void showSkillBars(Gui::Window& card, uint32_t slot, Skill skill, const SkillState& skills)
{
    const uint32_t index = uint32_t(skill);
    fillSkillBar(card, slot, skills.mGameSkills[index], skills.mBaseSkills[index], effectShortName(index));
}

bool showPlayerSkills(TeamAdvancementGridBase& grid, const LineupEntry& player)
{
    uint32_t row = 0;
    if (!grid.findRow(&player, row))
        return false;
    const uint32_t first = grid.firstSkillColumn(row);
    const CEGUI::Colour white(1.0f, 1.0f, 1.0f, 1.0f);
    for (uint32_t skill = 0; skill < kSkillCount; ++skill) {
        if (skill >= kFirstPitchingSkill && !player.isPitcher())
            continue;
        // The cell keeps what it stood for and whether the cursor may take it.
        const GridCellInfo* kept = grid.cellData(row, first + skill);
        // A cell without data starts as a Rating cell; an existing one passes its own data back
        // in, because setCell replaces the whole cell.
        GridCellInfo info = kept ? *kept : GridCellInfo{.mKind = GridCellKind::Rating};
        const int32_t shown = skillNumber(player.mSkills.mCurrentSkills[skill]);
        // Negative numbers are raised to 0 before the cast, which would otherwise turn -1 into a
        // huge unsigned count.
        grid.setCell(makeColouredCountItem(uint32_t(std::max(0, shown)), white), info, first + skill, row);
    }
    return true;
}

} // namespace Vornak::dov
