/*
 * Scans from the front and stops at the first match; a null entry text or null name matches
 * nothing.
 */
#include "game/NameList.h"

#include <cstring>

namespace Vornak::Game {

bool hasName(const Plinth::PSharray<Plinth::PString>& names, const char* name)
{
    for (uint32_t i = 0; i < names.getCount(); ++i) {
        const char* text = names[i].getText();
        if (text && name && std::strcmp(text, name) == 0)
            return true;
    }
    return false;
}

} // namespace Vornak::Game
