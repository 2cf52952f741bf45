#pragma once
// What a player's skill numbers would read with a modifier assigned, replaced or taken off: the
// assign screen's preview on the player grid, one cell per skill.
#include <array>
#include <cmath>
#include <cstdint>

#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

enum class PreviewColour : uint32_t { White, Green, Red };

struct SkillPreviewCell {
    // The number shown, 0 to 100.
    int32_t mShown = 0;
    // Against the number now, or against nothing when the replaced modifier is ignored.
    int32_t mChange = 0;
};

using SkillPreview = std::array<SkillPreviewCell, kSkillCount>;

// The grid's number of a skill: 100 x the skill, halves away from zero.
inline int32_t skillNumber(float skill) { return int32_t(std::lround(skill * 100.0f)); }
// From the game skills and the loadout's effects in play, without variation, place or fatigue.
SkillPreview previewModifier(const SkillState& skills, const ModifierRank& modifier, const ModifierRank* replaced,
                             bool ignoreReplaced, bool remove);
// Green for a gain of at least one, red for a loss, else white.
inline PreviewColour previewColour(const SkillPreviewCell& cell)
{
    if (cell.mChange >= 1)
        return PreviewColour::Green;
    return cell.mChange < 0 ? PreviewColour::Red : PreviewColour::White;
}

} // namespace Vornak::dov
