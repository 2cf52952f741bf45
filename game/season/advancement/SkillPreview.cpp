/*
 * Rounds the current skill, the modifier and the one it replaces to whole points separately, then
 * combines them as integers.
 */
#include "game/season/advancement/SkillPreview.h"

#include <algorithm>

namespace Vornak::dov {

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
        // The current number is expected to include the replaced modifier, so that is taken out
        // even when mChange ignores it: now 50, replaced 10 and added 17 show 57, with mChange 7,
        // or 17 when ignored.
        preview[i].mShown = std::clamp(added - old + now, 0, 100);
    }
    return preview;
}

} // namespace Vornak::dov
