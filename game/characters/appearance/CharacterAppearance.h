#pragma once
// A character's look as data: one entry per kind, from the head and body meshes to the jersey
// number and the names, filled from the character's row of the save and changed entry by entry by
// the character editor.
#include <array>
#include <cstdint>

#include "engine/core/containers/PString.h"

namespace Vornak::Game {
class DbQueryResult;
}

namespace Vornak::dov {

enum class AppearanceKind : int32_t {
    Head = 0,
    Body = 1,
    Hair = 2,
    FacialHair = 3,
    HairColor = 4,
    EyeColor = 5,
    SkinTone = 6,
    Disposition = 7,
    EyeConfiguration = 8,
    Reserved9 = 9,
    Reserved10 = 10,
    UniqueAnim0 = 11,
    UniqueAnim6 = 17,
    Outfit = 18,
    JerseyNumber = 19,
    FirstName = 20,
    LastName = 21,
};
constexpr uint32_t kAppearanceKindCount = 22;

struct AppearanceAttribute {
    AppearanceKind mKind = AppearanceKind::Head;
    // An id or an index; 0 for the two names.
    int32_t mValue = 0;
    // The first or last name; empty for every other kind. The engine's string, whose empty form
    // points nowhere: a player holding the record then builds the same bytes wherever he lies,
    // which the reflected classes' default images need.
    Plinth::PString mName;
    // The mesh name of the four mesh kinds; empty for every other kind.
    Plinth::PString mMeshName;
};

// An attribute's text, "" when empty.
inline const char* attributeText(const Plinth::PString& text)
{
    return text.getText() ? text.getText() : "";
}

class CharacterAppearance {
public:
    // The outfit of a row without an "outfitID" column.
    static constexpr int32_t kDefaultOutfit = 1;

    CharacterAppearance();

    // Copies the attribute into the entry of its kind; an attribute of no kind is ignored.
    void setAppearanceEntry(const AppearanceAttribute& attribute);
    const AppearanceAttribute& getEntry(AppearanceKind kind) const { return mEntries[uint32_t(kind)]; }

    // Every entry from the row, in the order the row is read: body, skin tone, hair and eye
    // colours, head, facial hair, hair, eye configuration, disposition, the two reserved kinds, the
    // seven animation choices, outfit, jersey number and the two names.
    void loadAppearance(const Game::DbQueryResult& result, uint32_t row);

private:
    std::array<AppearanceAttribute, kAppearanceKindCount> mEntries;
};

} // namespace Vornak::dov
