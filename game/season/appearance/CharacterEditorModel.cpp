#include "game/season/appearance/CharacterEditorModel.h"

namespace Vornak::dov {

namespace {

struct ListSelect {
    const char* mSql;
    uint32_t mPart;
};

constexpr ListSelect kListSelects[CharacterEditorModel::kListQueryCount] = {
    {"select ID, name from heads", CharacterPart::kHead},
    {"select ID, headID, name from hair_head ORDER BY headID", CharacterPart::kHair},
    {"select ID, headID, name from hair_facial ORDER BY headID", CharacterPart::kFacialHair},
    {"select * from character_bodies WHERE typeID = 1", CharacterPart::kBody},
    {"select * from character_dispositions", CharacterPart::kDisposition},
};

constexpr const char* kUpdateCharacter =
    "UPDATE character_attributes SET dispositionID=:1,skinTone=:2,hairColor=:3,eyeColor=:4,bodyID=:5,headID=:6,"
    "hairID=:7,facialHairID=:8,eyeConfigurationID=:9,uniqueAnim0=:10,uniqueAnim1=:11,uniqueAnim2=:12,uniqueAnim3=:13,"
    "uniqueAnim4=:14,uniqueAnim5=:15,uniqueAnim6=:16,playerJerseyNumber=:17, firstName=:18, lastName=:19 WHERE ID=:20";

} // namespace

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

Game::DbQuery CharacterAttributesUpdate::save() const
{
    Game::DbQuery query(kUpdateCharacter);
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
