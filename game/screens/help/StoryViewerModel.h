#pragma once
// What the story viewer shows of the story it plays: the page title, the page number, the six
// line windows, the one pad label lit with its number, and the picture. Next reveals the page's
// next line, else starts the next page; Back starts the previous page again from its first line.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/help/HelpStories.h"

namespace Vornak::dov::help {

class StoryViewerModel {
public:
    static constexpr uint32_t kLineWindows = 6;

    // The story's pages start again; nothing shows until the first advance.
    void start(const HelpStory& story);
    void clear();
    // The next line of the page, else the first of the next page. False, nothing changed, when the
    // story is fully shown.
    bool advance();
    // The previous page again from its first line; false, nothing changed, on the first page.
    bool back();

    bool hasStory() const { return mStory != nullptr; }
    // Lines left on the page or pages left in the story.
    bool hasMore() const;
    uint32_t getPagesStarted() const { return mPagesStarted; }
    // The label that wants a Next button reading "next" or "done".
    const char* nextLabel() const { return hasMore() ? "next" : "done"; }

    std::string mTitle;
    // "%d/%d", empty for a story of one page.
    std::string mPageNumber;
    std::array<std::string, kLineWindows> mLines;
    // kNoLabel when no label shows; its number, empty for an unnumbered line.
    uint32_t mLitLabel = kNoLabel;
    std::string mLabelNumber;
    // The last line's picture that had one.
    std::string mPicture;
    // The delay of the line shown last, for the reveal timer.
    float mRevealDelay_s = 0.0f;

private:
    void startPage();
    void showLine();
    const HelpPage& page() const { return mStory->mPages[mPagesStarted - 1]; }

    const HelpStory* mStory = nullptr;
    uint32_t mPagesStarted = 0;
    uint32_t mNextLine = 0;
    uint32_t mNumberedCount = 0;
};

} // namespace Vornak::dov::help
