#include "game/season/advancement/SkillPreview.h"

#include <algorithm>
#include <cmath>

namespace Vornak::dov {

int32_t skillNumber(float skill) { return int32_t(std::lround(skill * 100.0f)); }

SkillPreview previewModifier(const SkillState& skills, const ModifierRank& modifier, const ModifierRank* replaced,
                             bool ignoreReplaced, bool remove)
{
    const float sign = remove ? -1.0f : 1.0f;
    const EffectSet loadout = sumLoadoutEffects(skills.mLoadout);
    SkillPreview preview;
    for (uint32_t i = 0; i < kSkillCount; ++i) {
        const int32_t now = skillNumber(skills.mGameSkills[i] + loadout[i]);
        const int32_t old = replaced ? skillNumber(replaced->mEffects[i]) : 0;
        const int32_t added = skillNumber(sign * modifier.mEffects[i]);
        preview[i].mChange = ignoreReplaced ? added : added - old;
        preview[i].mShown = std::clamp(added - old + now, 0, 100);
    }
    return preview;
}

PreviewColour previewColour(const SkillPreviewCell& cell)
{
    if (cell.mChange >= 1)
        return PreviewColour::Green;
    return cell.mChange < 0 ? PreviewColour::Red : PreviewColour::White;
}

} // namespace Vornak::dov
