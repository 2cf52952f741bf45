#pragma once
// The player's names and number as an editable part: the first and last name entries and the
// jersey number are written into his line-up entry, which the HUD and the cards read.
#include "game/characters/parts/EditablePart.h"

namespace Vornak::dov {

struct LineupEntry;

class NameEditablePart final : public EditablePart {
public:
    // The entry the part writes; none leaves every entry without effect.
    void setRecord(LineupEntry* record) { mRecord = record; }

    // FirstName, LastName and JerseyNumber; other kinds pass.
    int32_t apply(const AppearanceAttribute& entry) override;

private:
    LineupEntry* mRecord = nullptr;
};

} // namespace Vornak::dov
