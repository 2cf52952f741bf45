#pragma once
// What the HUD announces on its notice label for each ruling, and the home-run popup. The texts,
// colours and label positions are the overlay's vocabulary; the rules that pick among them are
// plain functions so that the overlay's handlers stay one line each.
#include <cstdint>
#include <string>

namespace Vornak::Gui {
class AnimationStoryInstance;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

inline constexpr const char* kNoticeWhite = "FFFFFFFF";
inline constexpr const char* kNoticeRed = "FFFF0000";

struct NoticePosition {
    float mXScale;
    float mYScale;
};
// Low, under the batter: walks and third strikes.
inline constexpr NoticePosition kLowNotice{0.316796f, 0.8f};
// High, over the infield: outs in the field and safe calls.
inline constexpr NoticePosition kFieldNotice{0.243751f, 0.313889f};

struct Notice {
    const char* mText;
    const char* mColour;
    int32_t mSound = -1;
};

// The notice of an out: "OUT #n" for the play's first, then the double and triple play with their
// sounds; nothing beyond three.
Notice outNotice(int32_t outsOnPlay, int32_t outNumber, std::string& storage);
// Out kinds 0 to 2 are made in the field and move the label up first.
bool isFieldOut(int32_t kind);
// A fair ball is announced unless it lands well inside both foul lines (home plate at the origin,
// the lines along +x and +y): only when x and y both exceed 5% of its distance is it quiet.
bool isNearFoulLine(float x, float y);
// The umpire's safe call is announced when he took more than half his time (over 0.75 s).
inline constexpr float kSafeNoticeTiming = 0.5f;
// "away - home", the scorer's new total in its place.
std::string scoreNoticeText(bool scorerIsHome, int32_t newTotal, int32_t otherRuns);

// The home-run popup: "Grand Slam!" for four runs, else "homerun!", the distance in feet, and its
// story.
class HudHomerunPopup {
public:
    static constexpr float kFeetPerMetre = 3.28084f;

    void build(Gui::Layout& layout, Gui::AnimationStoryInstance& story);
    void show(int32_t runs, float distance_m);

private:
    Gui::Window* mDistance = nullptr;
    Gui::Window* mLabel = nullptr;
    Gui::AnimationStoryInstance* mStory = nullptr;
};

} // namespace Vornak::dov
