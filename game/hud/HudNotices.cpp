/*
 * Holds the rules that turn rulings into notice texts, colours and sounds, and fills in the
 * home-run popup. The notice functions keep no state; the popup keeps the windows and story that
 * build() finds, and skips missing ones.
 */
#include "game/hud/HudNotices.h"

#include <cmath>
#include <cstdio>

#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

namespace {

constexpr float kFoulLineMargin = 0.05f;
constexpr int32_t kGrandSlamRuns = 4;

// Formats without a second %d ignore the extra argument. Longer results are cut to 31 characters.
std::string formatted(const char* format, int32_t first, int32_t second)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, first, second);
    return text;
}

} // namespace

Notice outNotice(int32_t outsOnPlay, int32_t outNumber, std::string& storage)
{
    switch (outsOnPlay) {
    case 1:
        // The notice points into storage, so the caller must keep that string alive and unchanged
        // while using it.
        storage = formatted("OUT #%d", outNumber, 0);
        return {storage.c_str(), kNoticeRed};
    case 2:
        return {"DOUBLE PLAY!", kNoticeRed, 170};
    case 3:
        return {"TRIPLE PLAY!!", kNoticeRed, 171};
    default:
        return {"", kNoticeRed};
    }
}

bool isFieldOut(int32_t kind) { return kind >= 0 && kind <= 2; }

bool isNearFoulLine(float x, float y)
{
    // A ball at (30, 1) has a margin of about 1.5, so y is too small and it counts as near; (30,
    // 2) does not. Negative coordinates and the origin count as near too.
    const float margin = kFoulLineMargin * std::sqrt(x * x + y * y);
    return !(x > margin && y > margin);
}

std::string scoreNoticeText(bool scorerIsHome, int32_t newTotal, int32_t otherRuns)
{
    return scorerIsHome ? formatted("%d - %d", otherRuns, newTotal) : formatted("%d - %d", newTotal, otherRuns);
}

void HudHomerunPopup::build(Gui::Layout& layout, Gui::AnimationStoryInstance& story)
{
    mDistance = layout.getWindow("InGameHUD/Homerun/Distance");
    mLabel = layout.getWindow("InGameHUD/Homerun/Label");
    mStory = &story;
}

void HudHomerunPopup::show(int32_t runs, float distance_m)
{
    if (mLabel)
        mLabel->setText(runs == kGrandSlamRuns ? "Grand Slam!" : "homerun!");
    if (mDistance) {
        char text[32];
        // Rounded to whole feet: 120 m gives "394 FT".
        std::snprintf(text, sizeof(text), "%.0f FT", double(distance_m * kFeetPerMetre));
        mDistance->setText(text);
    }
    if (mStory)
        mStory->play(true, true);
}

} // namespace Vornak::dov
