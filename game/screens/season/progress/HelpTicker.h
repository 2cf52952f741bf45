#pragma once
// The season pages' help ticker: the texts of its sources scroll right to left through the
// ticker's window, one after another with a gap between them, at a fixed share of the display's
// width a second. Each source has one text; a source without text is passed over, and a lone
// text comes round again only once it has left.
#include <cstdint>
#include <vector>

#include "game/menus/widgets/TickerControl.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class HelpTicker {
public:
    // Shares of the display width: the speed a second, the gap between two texts.
    static constexpr float kSpeed = 1.0f / 15.0f;
    static constexpr float kGap = 0.05f;
    static constexpr const char* kFadeAnimation = "AlphaFade01";

    // The container and its two text windows; the texts start over.
    void setWindows(Gui::Window* container, Gui::Window* leading, Gui::Window* trailing);
    // Both windows empty, no source, the first text next.
    void clear();
    void addSource(TickerControl::DataSource& source);
    // The container fades in with the next text that comes.
    void fadeInNextText() { mFade = true; }
    // One frame: the texts move left by the speed over the elapsed time.
    void update(float elapsed_s, float displayWidth);

    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    uint32_t getSourceIndex() const { return mSourceIndex; }
    // The leading text's left edge in pixels.
    float getLeadingPosition() const { return mLeadingX; }

private:
    // The source after the current one that has a text, the current one when none other has.
    uint32_t nextSourceWithText() const;
    void place(Gui::Window* window, float x, float width) const;

    Gui::Window* mContainer = nullptr;
    Gui::Window* mLeading = nullptr;
    Gui::Window* mTrailing = nullptr;
    std::vector<TickerControl::DataSource*> mSources;
    uint32_t mSourceIndex = 0;
    bool mEnabled = false;
    bool mFade = false;
    bool mStarted = false;
    float mLeadingX = 0.0f;
    float mLeadingWidth = 0.0f;
    float mTrailingWidth = 0.0f;
    // From the leading text's end to the trailing one's start.
    float mTrailingGap = 0.0f;
};

} // namespace Vornak::dov
