#pragma once
// The twenty help stories: short illustrated lessons of one or more pages, each page revealing its
// lines one at a time, each line pointing at a control of the pad picture. Stories 13 to 16 are
// the role summaries (pitching, batting, fielding, baserunning) made of the pages of the single
// stories. The table is built once and read by the story viewer.
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/help/OpenHelpOverlay.h"

namespace Vornak::dov::help {

inline constexpr uint32_t kStoryCount = 20;
// The pad picture's labels; kNoLabel points at none.
inline constexpr uint32_t kLabelCount = 12;
inline constexpr uint32_t kNoLabel = 12;
inline constexpr float kRevealDelay_s = 600.0f;
// The newest line's colour; the earlier lines of a page go back to white.
inline constexpr const char* kHighlightColour = "FFFFCA37";
inline constexpr const char* kShownColour = "FFFFFFFF";
inline constexpr const char* kRestoreColourTag = "RESTORE_COLOR_TAG";
// The role summaries (kPitchingSummary and the others) are in OpenHelpOverlay.h, for the pause menu.

// A label window under "InGameHelp/HelpOverlay/Labels/" and where the viewer places it.
struct PadLabel {
    const char* mWindow;
    const char* mPosition;
};
extern const PadLabel kPadLabels[kLabelCount];

struct HelpLine {
    // Markup, the line's own colour written as kRestoreColourTag.
    std::string mText;
    uint32_t mLabel = kNoLabel;
    bool mNumbered = true;
    float mDelay_s = kRevealDelay_s;
    // "set:HelpSheet02 image:pitch_selection_1p", empty for none.
    std::string mPicture;

    bool pointsAtControl() const { return mLabel < kLabelCount; }
};

struct HelpPage {
    std::string mTitle;
    std::vector<HelpLine> mLines;
};

struct HelpStory {
    std::vector<HelpPage> mPages;
};

// The table, built on first use.
const std::vector<HelpStory>& helpStories();

// The wording of a line as its source writes it: "{ThumbStickR}" a pad glyph, "<MWHEEL>" the
// keyboard and mouse keys, everything else as it stands. A line without a glyph keeps the
// line height with a spacer.
std::string expandLineMarkup(const char* wording);

// The text of line window n as the viewer writes it: the highlight colour, the running number
// for a numbered line that points at a control (or three blanks), the line's text, each
// RESTORE_COLOR_TAG turned into the highlight.
std::string shownLineText(const HelpLine& line, uint32_t numberedCount);
// An earlier line set back to white.
std::string dimmedLineText(const std::string& shown);

} // namespace Vornak::dov::help
