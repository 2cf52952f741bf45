#pragma once
// What the character editor offers for each editable part of a player: the selects of the lists
// read from the save (heads, bodies, dispositions, and hair and facial hair per head), the numeric
// ranges and the two free-text names, which the characters' catalogue of looks turns into its
// lists; and the update that writes an edited player's looks and name back.
#include <array>
#include <cstdint>
#include <string>

#include "game/sql/DbQuery.h"

namespace Vornak::dov {

// The editable parts; 11 to 17 are the animation choices uniqueAnim0 to uniqueAnim6.
namespace CharacterPart {
constexpr uint32_t kHead = 0;
constexpr uint32_t kBody = 1;
constexpr uint32_t kHair = 2;
constexpr uint32_t kFacialHair = 3;
constexpr uint32_t kHairColour = 4;
constexpr uint32_t kIrisColour = 5;
constexpr uint32_t kSkinTone = 6;
constexpr uint32_t kDisposition = 7;
constexpr uint32_t kEyeConfiguration = 8;
constexpr uint32_t kGloveColour = 9;
constexpr uint32_t kBatColour = 10;
constexpr uint32_t kFirstUniqueAnimation = 11;
constexpr uint32_t kUniqueAnimationCount = 7;
constexpr uint32_t kFurtherChoice = 18;
constexpr uint32_t kJerseyNumber = 19;
constexpr uint32_t kFirstName = 20;
constexpr uint32_t kLastName = 21;
} // namespace CharacterPart

// Entries of the indexed material sets the colour parts choose from.
struct MaterialSetCounts {
    uint32_t mHairColours = 0;
    uint32_t mIrisColours = 0;
    uint32_t mSkinTones = 0;
    uint32_t mGloveColours = 0;
    uint32_t mBatColours = 0;
};

// What the editor asks the renderer about an indexed material set: its entry count only (0 for
// a set it does not know).
class MaterialSetSource {
public:
    virtual ~MaterialSetSource() = default;
    virtual uint32_t getEntryCount(const char* setName) const = 0;
};

struct MaterialSet {
    const char* mName;
    uint32_t MaterialSetCounts::*mCount;
};
inline constexpr MaterialSet kMaterialSets[] = {
    {"harvo/media/maps/indexed_material_sets.ags#IMS_HairColors_Simple", &MaterialSetCounts::mHairColours},
    {"harvo/media/maps/indexed_material_sets.ags#CM_IrisColors", &MaterialSetCounts::mIrisColours},
    {"harvo/media/maps/indexed_material_sets.ags#CM_SkinTones", &MaterialSetCounts::mSkinTones},
    {"harvo/media/maps/indexed_material_sets.ags#CM_GloveColors", &MaterialSetCounts::mGloveColours},
    {"harvo/media/maps/indexed_material_sets.ags#CM_BatColors", &MaterialSetCounts::mBatColours},
};

// Each colour part's count, asked of its set in the order of kMaterialSets.
MaterialSetCounts countMaterialSets(const MaterialSetSource& source);

// A numeric part's choices: values from mFirst on, mCount of them or as many as its material set
// holds.
struct ChoiceRange {
    uint32_t mPart;
    int32_t mFirst;
    uint32_t mCount;
    uint32_t MaterialSetCounts::*mSetCount;
    uint32_t count(const MaterialSetCounts& counts) const { return mSetCount ? counts.*mSetCount : mCount; }
};
// Jersey numbers run 0 to 98.
inline constexpr ChoiceRange kChoiceRanges[] = {
    {CharacterPart::kHairColour, 0, 0, &MaterialSetCounts::mHairColours},
    {CharacterPart::kIrisColour, 0, 0, &MaterialSetCounts::mIrisColours},
    {CharacterPart::kSkinTone, 0, 0, &MaterialSetCounts::mSkinTones},
    {CharacterPart::kEyeConfiguration, 1, 3, nullptr},
    {CharacterPart::kGloveColour, 0, 0, &MaterialSetCounts::mGloveColours},
    {CharacterPart::kBatColour, 0, 0, &MaterialSetCounts::mBatColours},
    {CharacterPart::kFirstUniqueAnimation, 0, 4, nullptr},
    {CharacterPart::kFirstUniqueAnimation + 1, 0, 4, nullptr},
    {CharacterPart::kFirstUniqueAnimation + 2, 0, 4, nullptr},
    {CharacterPart::kFirstUniqueAnimation + 3, 0, 4, nullptr},
    {CharacterPart::kFirstUniqueAnimation + 4, 0, 4, nullptr},
    {CharacterPart::kFirstUniqueAnimation + 5, 0, 4, nullptr},
    {CharacterPart::kFirstUniqueAnimation + 6, 0, 4, nullptr},
    {CharacterPart::kFurtherChoice, 1, 5, nullptr},
    {CharacterPart::kJerseyNumber, 0, 99, nullptr},
};
// The free-text parts: one choice each, value 0, no texts until a name is written in.
inline constexpr uint32_t kTextParts[] = {CharacterPart::kFirstName, CharacterPart::kLastName};

// The editor's option selects: the catalogue of the characters' looks loads their answers.
class CharacterEditorModel {
public:
    static constexpr uint32_t kListQueryCount = 5;

    // The list selects in issue order (heads, hair, facial hair, bodies, dispositions) and the
    // part each one fills.
    static Game::DbQuery listQuery(uint32_t index);
    static uint32_t listPart(uint32_t index);
};

// An edited player as the editor writes him back to his character_attributes row.
struct CharacterAttributesUpdate {
    // One update of twenty values; the names are bound as texts, never formatted into the SQL.
    Game::DbQuery save() const;

    int32_t mDispositionID = 0;
    int32_t mSkinTone = 0;
    int32_t mHairColour = 0;
    int32_t mEyeColour = 0;
    int32_t mBodyID = 0;
    int32_t mHeadID = 0;
    int32_t mHairID = 0;
    int32_t mFacialHairID = 0;
    int32_t mEyeConfiguration = 0;
    std::array<int32_t, CharacterPart::kUniqueAnimationCount> mUniqueAnimations{};
    int32_t mJerseyNumber = 0;
    std::string mFirstName;
    std::string mLastName;
    int32_t mCharacterAttributesID = 0;
};

} // namespace Vornak::dov
