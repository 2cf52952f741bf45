/*
 * Builds the lists of choices the character editor offers and the update that saves an edited
 * character. A load first makes the lists that need no database, from ranges sized by the material
 * set counts and from the text parts, then runs the select statements and turns their rows into
 * further lists. All of them land in mLists, which findList searches by part. Hair and facial hair
 * have one list per head, tied to a position in the head list, so the heads must be loaded before
 * them.
 */
#include "game/season/CharacterEditorModel.h"

#include "game/season/QueryRunner.h"

namespace Vornak::dov {

namespace {

// A select statement and the part its rows become choices of; the two stay in one row so that
// listQuery and listPart agree for the same index.
struct ListSelect {
    const char* mSql;
    uint32_t mPart;
};

// Heads come first because the hair rows look up their head's position while they are read. The
// ORDER BY headID on both hair selects is also needed: a new list starts wherever headID changes,
// so unsorted rows would split one head's hair over several lists.
constexpr ListSelect kListSelects[CharacterEditorModel::kListQueryCount] = {
    {"select ID, name from heads", CharacterPart::kHead},
    {"select ID, headID, name from hair_head ORDER BY headID", CharacterPart::kHair},
    {"select ID, headID, name from hair_facial ORDER BY headID", CharacterPart::kFacialHair},
    {"select * from character_bodies WHERE typeID = 1", CharacterPart::kBody},
    {"select * from character_dispositions", CharacterPart::kDisposition},
};

// The parameter numbers follow the order in which save() adds its values; a column added here
// needs its value at the same place there.
constexpr const char* kUpdateCharacter =
    "UPDATE character_attributes SET dispositionID=:1,skinTone=:2,hairColor=:3,eyeColor=:4,bodyID=:5,headID=:6,"
    "hairID=:7,facialHairID=:8,eyeConfigurationID=:9,uniqueAnim0=:10,uniqueAnim1=:11,uniqueAnim2=:12,uniqueAnim3=:13,"
    "uniqueAnim4=:14,uniqueAnim5=:15,uniqueAnim6=:16,playerJerseyNumber=:17, firstName=:18, lastName=:19 WHERE ID=:20";

bool isGrouped(uint32_t part) { return part == CharacterPart::kHair || part == CharacterPart::kFacialHair; }

} // namespace

// The index wraps, so index kListQueryCount answers the first select again, and listPart wraps the
// same way.
Game::DbQuery CharacterEditorModel::listQuery(uint32_t index)
{
    return Game::DbQuery(kListSelects[index % kListQueryCount].mSql);
}

uint32_t CharacterEditorModel::listPart(uint32_t index) { return kListSelects[index % kListQueryCount].mPart; }

MaterialSetCounts countMaterialSets(const MaterialSetSource& source)
{
    MaterialSetCounts counts;
    for (const MaterialSet& set : kMaterialSets)
        counts.*set.mCount = source.getEntryCount(set.mName);
    return counts;
}

// Starts over: lists from an earlier load are dropped, and with them any pointer findList gave
// out.
void CharacterEditorModel::beginLoad(const MaterialSetCounts& counts)
{
    mLists.clear();
    mLists.reserve(8);
    for (const ChoiceRange& range : kChoiceRanges)
        addRange(range.mPart, range.count(counts), range.mFirst);
    // A text part gets a single choice of value 0, so it can be found like any other part.
    for (const uint32_t part : kTextParts)
        mLists.push_back({part, {{part, 0, {}, {}}}, -1});
}

// Values run on from first: a count of 3 with first 1 gives 1, 2 and 3. A count of 0 still leaves
// a list, with no choices.
void CharacterEditorModel::addRange(uint32_t part, uint32_t count, int32_t first)
{
    CharacterChoiceList& list = mLists.emplace_back();
    list.mPart = part;
    for (uint32_t i = 0; i < count; ++i)
        list.mChoices.push_back({part, first + int32_t(i), {}, {}});
}

// Answers a position in the head list, not an ID. Without heads it is -1; a head that is not
// listed falls back to position 0.
int32_t CharacterEditorModel::findHeadChoice(int32_t headID) const
{
    const CharacterChoiceList* heads = findList(CharacterPart::kHead);
    if (!heads || heads->mChoices.empty())
        return -1;
    for (size_t i = 0; i < heads->mChoices.size(); ++i) {
        if (heads->mChoices[i].mValue == headID)
            return int32_t(i);
    }
    return 0;
}

void CharacterEditorModel::onListLoaded(uint32_t part, const Game::DbQueryResult& result)
{
    const int32_t idColumn = result.getColumnIndex("ID");
    const int32_t nameColumn = result.getColumnIndex("name");
    const int32_t headColumn = result.getColumnIndex("headID");
    // Ungrouped parts become one list, and an empty result adds none, so findList then answers
    // null for that part.
    if (!isGrouped(part)) {
        if (result.getRowCount() == 0)
            return;
        CharacterChoiceList list;
        list.mPart = part;
        for (uint32_t row = 0; row < result.getRowCount(); ++row)
            list.mChoices.push_back({part, int32_t(result.getValueAt(row, idColumn).getInt64()), {},
                                     result.getValueAt(row, nameColumn).getText()});
        mLists.push_back(std::move(list));
        return;
    }
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t headID = result.getValueAt(row, headColumn).getInt64();
        // Rows with headID 3, 3, 5 make two lists, one of two choices and one of one. Row 0 is
        // tested first because it has no row before it.
        if (row == 0 || headID != result.getValueAt(row - 1, headColumn).getInt64())
            mLists.push_back({part, {}, findHeadChoice(int32_t(headID))});
        mLists.back().mChoices.push_back({part, int32_t(result.getValueAt(row, idColumn).getInt64()), {},
                                          result.getValueAt(row, nameColumn).getText()});
    }
}

// A failed select does not stop the rest: its answer has no rows, so it adds no choices, and the
// first failing code is returned.
Plinth::PResult CharacterEditorModel::load(Game::DbConnection& connection, const MaterialSetCounts& counts)
{
    beginLoad(counts);
    Plinth::PResult first = Plinth::PE_OK;
    for (uint32_t index = 0; index < kListQueryCount; ++index) {
        const Game::DbQueryResult result = runQuery(connection, listQuery(index));
        keepFirstFailure(first, result.mResult);
        onListLoaded(listPart(index), result);
    }
    return first;
}

// The parent choice counts only for the hair parts. The pointer goes into mLists and is good until
// the lists next change.
const CharacterChoiceList* CharacterEditorModel::findList(uint32_t part, int32_t parentChoice) const
{
    for (const CharacterChoiceList& list : mLists) {
        if (list.mPart == part && (!isGrouped(part) || list.mParentChoice == parentChoice))
            return &list;
    }
    return nullptr;
}

Game::DbQuery CharacterAttributesUpdate::save() const
{
    Game::DbQuery query(kUpdateCharacter);
    // These nine values fill :1 to :9; the animations must then supply :10 to :16, or the jersey
    // number, names and ID after them would land on the wrong parameters.
    for (const int32_t value : {mDispositionID, mSkinTone, mHairColour, mEyeColour, mBodyID, mHeadID, mHairID,
                                mFacialHairID, mEyeConfiguration})
        query.addValue(value);
    for (const int32_t animation : mUniqueAnimations)
        query.addValue(animation);
    query.addValue(mJerseyNumber);
    query.addValue(mFirstName.c_str());
    query.addValue(mLastName.c_str());
    query.addValue(mCharacterAttributesID);
    return query;
}

} // namespace Vornak::dov
