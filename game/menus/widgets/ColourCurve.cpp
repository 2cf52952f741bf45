/*
 * Looks for the first key at or past the position and mixes it with the key before, which relies
 * on the rising order.
 */
#include "game/menus/widgets/ColourCurve.h"

namespace Vornak::dov {

CEGUI::Colour ColourCurve::at(float position) const
{
    if (mKeys.empty())
        return CEGUI::Colour(0xFFFFFFFF);
    if (position <= mKeys.front().mPosition)
        return mKeys.front().mColour;
    for (size_t next = 1; next < mKeys.size(); ++next) {
        const Key& from = mKeys[next - 1];
        const Key& to = mKeys[next];
        if (position > to.mPosition)
            continue;
        const float span = to.mPosition - from.mPosition;
        // With keys at 0.2 and 0.6, position 0.3 gives a share of 0.25.
        const float share = span > 0.0f ? (position - from.mPosition) / span : 1.0f;
        return from.mColour * (1.0f - share) + to.mColour * share;
    }
    return mKeys.back().mColour;
}

} // namespace Vornak::dov
