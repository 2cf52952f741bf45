#pragma once
// The panels of the line-up screen's selected players: a stats panel with one bar per attribute,
// the stress line and a warning when the player stands away from his place; the pitcher summary
// (pitch counts, stamina, rotation place, hands); and the field diagram with the player's
// current, primary and secondary positions. The summary and the diagram slide in the first time
// they show and slide out when hidden. The substitution overlay of the match shows the same panels.
#include <cstdint>

#include "base/Connection.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {
class Animation;
class AnimationStoryInstance;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class Lineup;
struct LineupEntry;

constexpr uint32_t kAttributeCount = 9;

// The bars in bit order, Mojo (1) to Accuracy (256), with the six panel properties of each.
struct AttributeBar {
    uint32_t mBit;
    const char* mName;
    uint32_t mSkill;
    const char* mVisible;
    const char* mLevel;
    const char* mBaseline;
    const char* mBaselineVisible;
    const char* mPreview;
    const char* mPreviewColours;
};
extern const AttributeBar kAttributeBars[kAttributeCount];

class PlayerStatsPanel {
public:
    static constexpr float kLowestLevel = 0.035f;
    static constexpr const char* kFilledBarColours = "tl:FFfcf20d tr:FFfcf20d bl:FFda9f00 br:FFda9f00";

    // The panel window of that name, its nine bars and pulses, and its position warning hidden.
    void build(Gui::Layout& layout, const char* panelName);
    // The properties of the attribute of that bit (another bit: nothing); a bar under half its
    // baseline (mojo under 0.2) pulses red.
    void setBar(uint32_t bit, bool visible, float current, float base);
    // The nine bars of the entry's skills as they stand, then the stress line and its word.
    Plinth::PResult showAttributes(const LineupEntry& entry, uint32_t mask, float stress);
    // The entry's skills as they would be at the position (his fit there, the stress), then the
    // warning that says how he fits there.
    Plinth::PResult showPlayer(const LineupEntry& entry, uint32_t mask, int32_t position, bool preGame,
                               bool benchPreview, float stress);
    // The warning's text on orange, shown.
    void showPositionWarning(const char* text);
    // "Out of Position" on red, shown.
    void showOutOfPosition();

    Gui::Window* mPanel = nullptr;
    Gui::Window* mBars[kAttributeCount] = {};
    Gui::Window* mBarLabels[kAttributeCount] = {};
    Gui::Animation* mSkillPulses[kAttributeCount] = {};
    Gui::Animation* mMojoPulse = nullptr;
    Gui::Window* mPositionWarning = nullptr;
};

// A panel that slides in when first shown and out when hidden, on its two stories.
class SlidingPanel {
public:
    void bind(Gui::Window* root, Gui::AnimationStoryInstance* slideIn, Gui::AnimationStoryInstance* slideOut);
    // Slides in unless already shown.
    void show();
    // Slides out when shown, the window hidden at the story's end; nothing when already hidden.
    void hide();
    bool isShown() const { return mShown; }

    Gui::Window* mRoot = nullptr;

private:
    void onSlidOut(Gui::AnimationStoryInstance* story);

    Gui::AnimationStoryInstance* mSlideIn = nullptr;
    Gui::AnimationStoryInstance* mSlideOut = nullptr;
    Event::ConnectionHandle mSlideOutEnd;
    bool mShown = false;
};

// "l", "r", "s" for bats, "l", "r" for throws; empty for other values.
const char* handText(int32_t hand, bool bats);

class PitcherInfoControl {
public:
    static constexpr const char* kRoot = "PreGameLineUp/Content/PitcherInfoBox";
    static constexpr const char* kSlideIn = "PreGameLineup_PitcherInfo_SlideIn";
    static constexpr const char* kSlideOut = "PreGameLineup_PitcherInfo_SlideOut";

    void build(Gui::Layout& layout, Gui::AnimationStoryInstance* slideIn, Gui::AnimationStoryInstance* slideOut);
    // Pitchers only: the last two games' pitch counts, stamina, rotation place ("-" outside it),
    // hands.
    void showPitcher(const LineupEntry& entry, const Lineup& lineup);

    SlidingPanel mPanel;
    Gui::Window* mStamina = nullptr;
    Gui::Window* mPitchCount = nullptr;
    Gui::Window* mRotation = nullptr;
    Gui::Window* mBats = nullptr;
    Gui::Window* mThrows = nullptr;
};

class PositionsControl {
public:
    static constexpr const char* kRoot = "PreGameLineUp/Content/BasesHUD";
    static constexpr const char* kSlideIn = "PreGameLineup_PositionsControl_SlideIn";
    static constexpr const char* kSlideOut = "PreGameLineup_PositionsControl_SlideOut";
    // The current-position marker sits this far above the position's point.
    static constexpr float kCurrentLift = 0.06f;

    // A position's point on the diagram (scales of the diagram); position 0 and unknown ones
    // at its centre.
    struct Point {
        float mX;
        float mY;
    };
    static Point positionPoint(int32_t position);

    void build(Gui::Layout& layout, Gui::AnimationStoryInstance* slideIn, Gui::AnimationStoryInstance* slideOut);
    // The markers at the given position and at the entry's primary and secondary ones, labelled,
    // and his hands.
    void showPositions(const LineupEntry& entry, const Lineup& lineup, int32_t position);

    SlidingPanel mPanel;
    // The field's picture the points are taken on; the whole panel without one.
    Gui::Window* mDiamond = nullptr;
    Gui::Window* mCurrent = nullptr;
    Gui::Window* mPrimary = nullptr;
    Gui::Window* mSecondary = nullptr;
    Gui::Window* mThrows = nullptr;
    Gui::Window* mBats = nullptr;
};

} // namespace Vornak::dov
