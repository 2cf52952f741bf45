/*
 * Scrolls two text windows leftwards as one chain: a leading text and, a gap behind it, a trailing
 * one. Once the leading text has left the container, update hands its place to the trailing text
 * and fetches the text of the next source that has one. mSourceIndex therefore names the source of
 * the trailing text while the ticker runs. setWindows and addSource come first, since update does
 * nothing without a container and shows nothing without a source.
 */
#include "game/screens/season/progress/HelpTicker.h"

#include <algorithm>

#include <CEGUI/Window.h>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

namespace {

bool hasText(TickerControl::DataSource* source)
{
    const char* text = source->getTickerText().getText();
    return text && *text;
}

} // namespace

void HelpTicker::setWindows(Gui::Window* container, Gui::Window* leading, Gui::Window* trailing)
{
    mContainer = container;
    mLeading = leading;
    mTrailing = trailing;
    mStarted = false;
}

void HelpTicker::clear()
{
    for (Gui::Window* window : {mLeading, mTrailing})
        if (window)
            window->setText("");
    mSources.clear();
    mSourceIndex = 0;
    mStarted = false;
}

// Only the address is kept, so a source must stay alive until clear drops it.
void HelpTicker::addSource(TickerControl::DataSource& source) { mSources.push_back(&source); }

uint32_t HelpTicker::nextSourceWithText() const
{
    // The last step comes back to the current source itself, so a lone source with text finds
    // itself; with no sources the loop does not run and nothing is divided by zero.
    const uint32_t count = uint32_t(mSources.size());
    for (uint32_t step = 1; step <= count; ++step) {
        const uint32_t index = (mSourceIndex + step) % count;
        if (hasText(mSources[index]))
            return index;
    }
    return mSourceIndex;
}

void HelpTicker::place(Gui::Window* window, float x, float width) const
{
    if (!window || !window->getWindow())
        return;
    window->getWindow()->setPosition(CEGUI::UVector2(CEGUI::UDim(0.0f, x), CEGUI::UDim(0.0f, 0.0f)));
    window->getWindow()->setSize(CEGUI::USize(CEGUI::UDim(0.0f, width), CEGUI::UDim(1.0f, 0.0f)));
}

void HelpTicker::update(float elapsed_s, float displayWidth)
{
    if (!mEnabled || !mContainer)
        return;
    if (mSources.empty()) {
        for (Gui::Window* window : {mLeading, mTrailing})
            if (window)
                window->setText("");
        return;
    }
    mSourceIndex %= uint32_t(mSources.size());
    // A source that has lost its text costs one frame: the index moves on and the texts stand
    // still until the next update.
    if (!hasText(mSources[mSourceIndex])) {
        mSourceIndex = (mSourceIndex + 1) % uint32_t(mSources.size());
        return;
    }
    // Zero position and width meet the hand-over test below at once; on a 1920 pixel display the
    // first text then starts at 96, the 5% gap.
    if (!mStarted) {
        mStarted = true;
        mLeadingX = 0.0f;
        mLeadingWidth = 0.0f;
        mTrailingWidth = 0.0f;
        mTrailingGap = kGap * displayWidth;
        place(mLeading, 0.0f, 0.0f);
        place(mTrailing, 0.0f, 0.0f);
    }
    const float step = kSpeed * displayWidth * elapsed_s;
    const float gap = kGap * displayWidth;
    if (mLeadingX + mLeadingWidth <= 0.0f) {
        if (mFade) {
            if (Gui::Animation* fade = mContainer->getAnimation(kFadeAnimation))
                fade->start();
            mFade = false;
        }
        // The trailing text leads now, where it stood; the next source's text follows it.
        const float trailingX = mLeadingX + mLeadingWidth + mTrailingGap;
        const Plinth::PString& current = mSources[mSourceIndex]->getTickerText();
        const uint32_t shown = mSourceIndex;
        mSourceIndex = nextSourceWithText();
        // A lone text follows itself from beyond the ticker's right edge, so it is never in view twice.
        const float width = mContainer->getPixelSize().d_x.d_offset;
        // With a gap of 96 and a container of 600, a lone text waits 600 behind itself, two texts
        // 96. trailingX needed the old gap, so this comes after it.
        mTrailingGap = mSourceIndex == shown ? std::max(gap, width) : gap;
        const Plinth::PString& next = mSources[mSourceIndex]->getTickerText();
        mLeadingWidth = mLeading ? mLeading->getTextExtent(current) : 0.0f;
        mTrailingWidth = mTrailing ? mTrailing->getTextExtent(next) : 0.0f;
        if (mLeading)
            mLeading->setText(current.getText());
        if (mTrailing)
            mTrailing->setText(next.getText());
        mLeadingX = trailingX;
    }
    mLeadingX -= step;
    place(mLeading, mLeadingX, mLeadingWidth);
    place(mTrailing, mLeadingX + mLeadingWidth + mTrailingGap, mTrailingWidth);
}

} // namespace Vornak::dov
