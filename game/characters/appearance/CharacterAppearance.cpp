/*
 * Turns one row of a query result into a table of look entries indexed by kind. A static table
 * names the columns to read for each kind; loadAppearance walks it, builds an attribute per kind
 * and stores it through setAppearanceEntry, which also serves single changes. Slot and stored kind
 * agree from construction on, so an entry is found by its enum value alone.
 */
#include "game/characters/appearance/CharacterAppearance.h"

#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

namespace {

// How one kind is read from the character row: its integer column, and for the mesh kinds the
// mesh name's text column, for the names the name's text column.
struct RowColumn {
    AppearanceKind mKind;
    const char* mValue;
    const char* mMeshName;
    const char* mName;
};

// Listed in reading order, not enum order: Body (1) comes first and Head (0) fifth. The slot is
// chosen by mKind, so moving a row changes only when it is read.
constexpr RowColumn kRowColumns[] = {
    {AppearanceKind::Body, "bodyID", "bodyMeshName", nullptr},
    {AppearanceKind::SkinTone, "skinTone", nullptr, nullptr},
    {AppearanceKind::HairColor, "hairColor", nullptr, nullptr},
    {AppearanceKind::EyeColor, "eyeColor", nullptr, nullptr},
    {AppearanceKind::Head, "headID", "headMeshName", nullptr},
    {AppearanceKind::FacialHair, "facialHairID", "facialHairMeshName", nullptr},
    {AppearanceKind::Hair, "hairID", "hairMeshName", nullptr},
    {AppearanceKind::EyeConfiguration, "eyeConfigurationID", nullptr, nullptr},
    {AppearanceKind::Disposition, "dispositionID", nullptr, nullptr},
    {AppearanceKind::Reserved9, nullptr, nullptr, nullptr},
    {AppearanceKind::Reserved10, nullptr, nullptr, nullptr},
    {AppearanceKind(11), "uniqueAnim0", nullptr, nullptr},
    {AppearanceKind(12), "uniqueAnim1", nullptr, nullptr},
    {AppearanceKind(13), "uniqueAnim2", nullptr, nullptr},
    {AppearanceKind(14), "uniqueAnim3", nullptr, nullptr},
    {AppearanceKind(15), "uniqueAnim4", nullptr, nullptr},
    {AppearanceKind(16), "uniqueAnim5", nullptr, nullptr},
    {AppearanceKind(17), "uniqueAnim6", nullptr, nullptr},
    {AppearanceKind::Outfit, "outfitID", nullptr, nullptr},
    {AppearanceKind::JerseyNumber, "playerJerseyNumber", nullptr, nullptr},
    {AppearanceKind::FirstName, nullptr, nullptr, "firstName"},
    {AppearanceKind::LastName, nullptr, nullptr, "lastName"},
};
// Only the number of rows is checked; a kind listed twice in place of another would still compile.
static_assert(std::size(kRowColumns) == kAppearanceKindCount);

// The kinds without a column hold 1.
constexpr int32_t kReservedValue = 1;

} // namespace

CharacterAppearance::CharacterAppearance()
{
    for (uint32_t kind = 0; kind < kAppearanceKindCount; ++kind)
        mEntries[kind].mKind = AppearanceKind(kind);
}

void CharacterAppearance::setAppearanceEntry(const AppearanceAttribute& attribute)
{
    // The unsigned cast lets one comparison reject both ends: a kind of -1 becomes 4294967295 and
    // fails the test like 22 does.
    const auto kind = uint32_t(attribute.mKind);
    if (kind < kAppearanceKindCount)
        mEntries[kind] = attribute;
}

void CharacterAppearance::loadAppearance(const Game::DbQueryResult& result, uint32_t row)
{
    for (const RowColumn& column : kRowColumns) {
        // A new attribute for each kind, so a reload also resets the fields that have no column.
        AppearanceAttribute attribute;
        attribute.mKind = column.mKind;
        // The reserved kinds have no column name and are settled before one is needed. The
        // outfit's column is looked up before it is read, and the two names match no branch and
        // keep the value 0.
        if (column.mKind == AppearanceKind::Reserved9 || column.mKind == AppearanceKind::Reserved10)
            attribute.mValue = kReservedValue;
        else if (column.mKind == AppearanceKind::Outfit && result.getColumnIndex(column.mValue) == Game::DbQueryResult::kNoColumn)
            attribute.mValue = kDefaultOutfit;
        else if (column.mValue)
            attribute.mValue = int32_t(result.getValue(row, column.mValue).getInt64());
        if (column.mMeshName)
            attribute.mMeshName.set(result.getValue(row, column.mMeshName).getText());
        if (column.mName)
            attribute.mName.set(result.getValue(row, column.mName).getText());
        setAppearanceEntry(attribute);
    }
}

} // namespace Vornak::dov
