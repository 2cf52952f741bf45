#pragma once
// One piece of a character's look that can be changed while he stands: it is offered every
// appearance entry, acts on the kinds it knows (swapping meshes, writing material parameters,
// reshaping the head, starting an expression, writing a name) and lets every other kind pass.
// The same parts dress a character from his row of the save and follow the character editor's
// changes, so the match, the locker room and the editor all look alike.
#include <cstdint>

#include "game/characters/appearance/CharacterAppearance.h"

namespace Vornak::dov {

class EditablePart {
public:
    virtual ~EditablePart() = default;
    // What the entry changed is the part's own business; callers ignore the answer (0 unless the
    // part says otherwise).
    virtual int32_t apply(const AppearanceAttribute& entry) = 0;
};

// An entry of no kind: what a part remembers before its first entry comes.
inline AppearanceAttribute noAppearanceEntry()
{
    AppearanceAttribute entry;
    entry.mKind = AppearanceKind(kAppearanceKindCount);
    return entry;
}

// A body mesh name beginning with "F" is a woman's; an empty one is a man's.
bool isFemaleBodyEntry(const AppearanceAttribute& entry);

} // namespace Vornak::dov
