#pragma once
// A colour along a path of keys, each a position in 0..1 with its colour, added in rising order:
// between two keys the colour is mixed linearly, before the first and after the last it is that
// key's. The player labels colour the difficulty word with one.
#include <vector>

#include <CEGUI/Colour.h>

namespace Vornak::dov {

class ColourCurve {
public:
    void clear() { mKeys.clear(); }
    void addKey(float position, const CEGUI::Colour& colour) { mKeys.push_back({position, colour}); }
    // White without keys.
    CEGUI::Colour at(float position) const;

private:
    struct Key {
        float mPosition;
        CEGUI::Colour mColour;
    };

    std::vector<Key> mKeys;
};

} // namespace Vornak::dov
