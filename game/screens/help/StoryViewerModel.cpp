/*
 * Steps through a story held by pointer, so the story must outlive its use here. Two counters
 * carry the position: pages started, counted from one, and the next line of the current page.
 * Advancing spends the page's lines before starting another page, which shows its first line at
 * once.
 */
#include "game/screens/help/StoryViewerModel.h"

namespace Vornak::dov::help {

void StoryViewerModel::start(const HelpStory& story)
{
    clear();
    mStory = &story;
}

void StoryViewerModel::clear() { *this = StoryViewerModel(); }

bool StoryViewerModel::hasMore() const
{
    if (!mStory)
        return false;
    if (mPagesStarted < mStory->mPages.size())
        return true;
    // page() indexes mPagesStarted - 1, so the zero test must come first.
    return mPagesStarted > 0 && mNextLine < page().mLines.size();
}

bool StoryViewerModel::advance()
{
    if (!mStory)
        return false;
    if (mPagesStarted > 0 && mNextLine < page().mLines.size()) {
        showLine();
        return true;
    }
    if (mPagesStarted < mStory->mPages.size()) {
        ++mPagesStarted;
        startPage();
        return true;
    }
    return false;
}

bool StoryViewerModel::back()
{
    if (!mStory || mPagesStarted < 2)
        return false;
    mPagesStarted -= 2;
    return advance();
}

void StoryViewerModel::startPage()
{
    mNextLine = 0;
    mNumberedCount = 0;
    mTitle = page().mTitle;
    // mPicture is not reset, so the previous picture stays until a line brings its own.
    mLines = {};
    mLitLabel = kNoLabel;
    mLabelNumber.clear();
    const size_t pages = mStory->mPages.size();
    mPageNumber = pages < 2 ? std::string() : std::to_string(mPagesStarted) + "/" + std::to_string(pages);
    if (!page().mLines.empty())
        showLine();
}

void StoryViewerModel::showLine()
{
    const HelpLine& line = page().mLines[mNextLine];
    for (std::string& shown : mLines)
        shown = dimmedLineText(shown);
    // Counted before the text is built, because window and label share the number.
    if (line.mNumbered && line.pointsAtControl())
        ++mNumberedCount;
    // A seventh line gets no window but still sets picture, label and delay.
    if (mNextLine < kLineWindows)
        mLines[mNextLine] = shownLineText(line, mNumberedCount);
    if (!line.mPicture.empty())
        mPicture = line.mPicture;
    mLitLabel = line.mLabel;
    mLabelNumber = line.pointsAtControl() && line.mNumbered ? std::to_string(mNumberedCount) : std::string();
    mRevealDelay_s = line.mDelay_s;
    ++mNextLine;
}

} // namespace Vornak::dov::help
