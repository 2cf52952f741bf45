#include "game/screens/season/progress/HelpTicker.h"

namespace Vornak::dov {

void HelpTicker::setWindows(Gui::Window* container, Gui::Window* leading, Gui::Window* trailing)
{
    mContainer = container;
    mLeading = leading;
    mTrailing = trailing;
    mStarted = false;
}

void HelpTicker::clear()
{
    mSources.clear();
    mSourceIndex = 0;
}

void HelpTicker::addSource(TickerControl::DataSource& source) { mSources.push_back(&source); }

void HelpTicker::update(float, float) {}

void HelpTicker::showNextText(float) {}

} // namespace Vornak::dov
