#include "game/screens/advancement/PlayerSkillDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/gui/Window.h"
#include "game/menus/ListCells.h"
#include "game/screens/advancement/TeamAdvancementGridBase.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {

namespace {

constexpr float kSameLevel = 0.0001f;
constexpr float kShortestBar = 0.035f;
constexpr uint32_t kFirstPitchingSkill = uint32_t(Skill::Velocity);

void setSlotProperty(Gui::Window& card, const char* format, uint32_t slot, const char* value)
{
    char property[32];
    std::snprintf(property, sizeof property, format, slot);
    card.setProperty(property, value);
}

} // namespace

void showSkillBars(Gui::Window& card, uint32_t slot, Skill skill, const SkillState& skills)
{
    const uint32_t index = uint32_t(skill);
    const float baseline = skills.mGameSkills[index];
    const float level = skills.mBaseSkills[index];
    char number[32];
    std::snprintf(number, sizeof number, "%f", baseline);
    setSlotProperty(card, "Skill%uBaseline", slot, number);
    setSlotProperty(card, "Skill%uBaselineVisible", slot, std::fabs(baseline - level) <= kSameLevel ? "False" : "True");
    std::snprintf(number, sizeof number, "%f", std::fmax(level, kShortestBar));
    setSlotProperty(card, "Skill%uLevel", slot, number);
    setSlotProperty(card, "Skill%uName", slot, effectShortName(index));
    setSlotProperty(card, "Skill%uPreview", slot, "0");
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
        const long shown = std::lround(player.mSkills.mCurrentSkills[skill] * 100.0f);
        grid.setCell(makeColouredCountItem(uint32_t(std::max(0L, shown)), white),
                     GridCellInfo{.mKind = GridCellKind::Rating}, first + skill, row);
    }
    return true;
}

} // namespace Vornak::dov
