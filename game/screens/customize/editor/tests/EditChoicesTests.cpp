// The choices of an edit without a character: stepping with its wrap at both ends and the hair and
// facial hair that follow the head, where a stored value starts, the record written into a list,
// the catalogue's numeric and name lists with the colour choices counted from the loaded media,
// and the names' width verdicts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/characters/appearance/PublishedMaterialSets.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/IndexedMaterialSet.h"
#include "game/screens/customize/editor/CharacterEditorEditablePart.h"
#include "game/screens/customize/editor/NameWidthCheck.h"

namespace Vornak::dov {
namespace {

using Part = CharacterEditInProgress::CharacterEditorEditablePart;
using ChoiceList = CharacterEditInProgress::ChoiceList;

// Every call makes a new list with empty names. Lists are compared by pointer in these tests, so
// two calls with the same values give lists that are not equal.
ChoiceList listOf(AppearanceKind kind, std::initializer_list<int32_t> values)
{
    auto list = std::make_shared<AppearanceOptionList>();
    for (const int32_t value : values)
        list->mOptions.push_back({kind, value, {}, {}});
    return list;
}

// Sits in the unnamed namespace, so it cannot clash with the struct of the same name in the tests
// of whole edits.
struct ChangeCount {
    void onChanged(bool changed) { mChanges.push_back(changed); }
    std::vector<bool> mChanges;
};

TEST(EditChoices, StepsWrapAtBothEndsAndEveryStepIsAChange)
{
    const struct {
        const char* name;
        // The values behind each initializer list live as long as the table itself, so the loop
        // may still read them.
        std::initializer_list<int32_t> values;
        uint32_t start;
        bool forward;
        uint32_t expected;
    } cases[] = {
        {"forward from the last reaches the first", {4, 5, 6}, 2, true, 0},
        {"backward from the first reaches the last", {4, 5, 6}, 0, false, 2},
        {"forward in the middle", {4, 5, 6}, 1, true, 2},
        {"backward in the middle", {4, 5, 6}, 1, false, 0},
        {"one choice stays forward", {7}, 0, true, 0},
        {"one choice stays backward", {7}, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Part part(AppearanceKind::SkinTone, c.start, listOf(AppearanceKind::SkinTone, c.values));
        ChangeCount listener;
        // Declared after the part and the listener, so the connection is the first of the three to
        // be destroyed.
        Event::ConnectionHandle connection = part.getChangeSource().connect(&ChangeCount::onChanged, &listener);
        part.step(c.forward, nullptr);
        EXPECT_EQ(part.getIndex(), c.expected);
        // Exactly one report for each step, even with a single choice, where the index stays at 0.
        EXPECT_EQ(listener.mChanges, std::vector<bool>{true});
    }
    // Without choices there is nothing to step to.
    Part empty(AppearanceKind::SkinTone, 0, nullptr);
    ChangeCount listener;
    Event::ConnectionHandle connection = empty.getChangeSource().connect(&ChangeCount::onChanged, &listener);
    // A part may have a null list. Its step then reports nothing, and its current choice is a null
    // pointer.
    empty.step(true, nullptr);
    EXPECT_TRUE(listener.mChanges.empty());
    EXPECT_EQ(empty.getCurrent(), nullptr);
}

TEST(EditChoices, HairAndFacialHairTakeTheListsOfTheHeadChosen)
{
    ChoiceList heads = listOf(AppearanceKind::Head, {1, 2, 3});
    const ChoiceList hairOfHead[] = {listOf(AppearanceKind::Hair, {10, 11, 12}), listOf(AppearanceKind::Hair, {20}),
                                     listOf(AppearanceKind::Hair, {30, 31})};
    // The last argument is the head's index, counted from 0, while the heads' values run from 1 to
    // 3.
    for (uint32_t head = 0; head < 3; ++head)
        AppearanceCatalogue::attachChildList(*heads, AppearanceKind::Hair, hairOfHead[head], head);
    // Head 3 has no facial hair of its own.
    const ChoiceList facialOfHead[] = {listOf(AppearanceKind::FacialHair, {40, 41}),
                                       listOf(AppearanceKind::FacialHair, {50, 51})};
    // Only slots 0 and 1 are filled, so the third head leads to a facial hair part without a
    // current choice.
    for (uint32_t head = 0; head < 2; ++head)
        AppearanceCatalogue::attachChildList(*heads, AppearanceKind::FacialHair, facialOfHead[head], head);

    Part head(AppearanceKind::Head, 0, heads);
    // Starts on the last of three styles, an index that the next head's list of one does not have.
    Part hair(AppearanceKind::Hair, 2, hairOfHead[0]);
    Part facialHair(AppearanceKind::FacialHair, 1, facialOfHead[0]);
    // The link by which a head step hands the new head's list to the other part. The hair and the
    // facial hair are each set on their own.
    head.setDependant(AppearanceKind::Hair, &hair);
    head.setDependant(AppearanceKind::FacialHair, &facialHair);

    // The rows are run in order on the same three parts, so each expectation rests on the index
    // left by the row before. Facial hair is given as a pointer to the option itself, which lets
    // null stand for no choice.
    const struct {
        bool forward;
        uint32_t head;
        int32_t hairValue;
        const AppearanceAttribute* facialHair;
    } steps[] = {
        // Head 2 has one hair style: index 2 lies beyond it. Its facial hair keeps index 1.
        {true, 1, 20, &facialOfHead[1]->mOptions[1]},
        {true, 2, 30, nullptr},
        {true, 0, 10, &facialOfHead[0]->mOptions[0]},
    };
    // Hair goes from index 2 to 0 at the second head and stays there: 20, 30, then 10. The old
    // index 2 is not remembered on the way back to the first head. Facial hair keeps index 1 and
    // shows 51, has nothing at the third head, and comes back at index 0 with 40.
    for (const auto& s : steps) {
        head.step(s.forward, nullptr);
        SCOPED_TRACE(s.head);
        EXPECT_EQ(head.getIndex(), s.head);
        EXPECT_EQ(hair.getChoices(), hairOfHead[s.head]);
        ASSERT_NE(hair.getCurrent(), nullptr);
        EXPECT_EQ(hair.getCurrent()->mValue, s.hairValue);
        EXPECT_EQ(facialHair.getCurrent(), s.facialHair);
    }
    // Stepping the hair itself moves within the head's list only.
    hair.step(false, nullptr);
    // From index 0 the step back wraps to index 2 of the first head's list, which is 12.
    EXPECT_EQ(hair.getCurrent()->mValue, 12);
}

// Looks a stored value up among all lists of its kind and answers the index along with the list it
// belongs to. What happens to a value that is not found depends on the kind: it takes the first
// choice or wraps round the list.
TEST(EditChoices, AStoredValueStartsAtItsListsIndexOrWhereItsKindFallsBack)
{
    const ChoiceList heads = listOf(AppearanceKind::Head, {1, 2});
    const ChoiceList hairOfHead1 = listOf(AppearanceKind::Hair, {10, 11});
    const ChoiceList hairOfHead2 = listOf(AppearanceKind::Hair, {20, 21, 22});
    // The catalogue's numeric and name lists, with three skin tones, after the test's own lists.
    AppearanceCatalogue ranges;
    MaterialSetCounts counts;
    counts.mSkinTones = 3;
    ranges.addRanges(counts);
    // The order matters for the fallback: hair found in no list takes the first hair list in the
    // store, so the first head's has to come before the second's.
    std::vector<ChoiceList> store = {heads, hairOfHead1, hairOfHead2};
    store.insert(store.end(), ranges.getLists().begin(), ranges.getLists().end());
    // Finds a list by the kind of its first option and gives back the shared pointer itself, so
    // the comparison by pointer below still holds. A kind without a list gives null.
    const auto rangeOf = [&store](AppearanceKind kind) {
        for (const ChoiceList& list : store)
            if (!list->mOptions.empty() && list->mOptions[0].mKind == kind)
                return list;
        return ChoiceList();
    };
    // Number 120 among the 99 jersey numbers is 120 - 99 = 21. Animation choice -1 among four
    // counts back from the end to 3, where the % of C++ alone would give -1. Outfit 7 among five
    // leaves 2. A skin tone of 7 does not wrap, but takes index 0.
    const struct {
        const char* name;
        AppearanceKind kind;
        int32_t value;
        uint32_t index;
        ChoiceList list;
    } cases[] = {
        {"a head in the heads", AppearanceKind::Head, 2, 1, heads},
        {"hair of the second head's list", AppearanceKind::Hair, 21, 1, hairOfHead2},
        {"hair nowhere: the first hair list's first", AppearanceKind::Hair, 99, 0, hairOfHead1},
        {"a skin tone outside its cells", AppearanceKind::SkinTone, 7, 0, rangeOf(AppearanceKind::SkinTone)},
        {"a jersey number past 98 wraps", AppearanceKind::JerseyNumber, 120, 21, rangeOf(AppearanceKind::JerseyNumber)},
        {"a negative animation choice wraps", AppearanceKind::UniqueAnim0, -1, 3, rangeOf(AppearanceKind::UniqueAnim0)},
        {"an outfit past 5 wraps", AppearanceKind::Outfit, 7, 2, rangeOf(AppearanceKind::Outfit)},
        {"a name", AppearanceKind::LastName, 0, 0, rangeOf(AppearanceKind::LastName)},
        {"a body with no list", AppearanceKind::Body, 3, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a list that no case expects, so a null result for the body shows that the
        // lookup really wrote it.
        ChoiceList found = listOf(AppearanceKind::Body, {1});
        EXPECT_EQ(CharacterEditInProgress::findChoiceIndex(store, c.kind, c.value, found), c.index);
        EXPECT_EQ(found, c.list);
    }
}

TEST(EditChoices, TheCatalogueAddsTheModelsRangesAndOneEntryNameLists)
{
    AppearanceCatalogue catalogue;
    // Five different counts, so a list built from the wrong one would have the wrong length.
    MaterialSetCounts counts{.mHairColours = 3, .mIrisColours = 4, .mSkinTones = 5, .mGloveColours = 2, .mBatColours = 6};
    catalogue.addRanges(counts);
    // The order of the rows is the order in which the lists are added. Most lists count from 0, so
    // three hair colours are 0 to 2, but the eye configurations and the outfits count from 1. The
    // glove colours go to Reserved9 and the bat colours to Reserved10.
    const struct {
        AppearanceKind kind;
        size_t count;
        int32_t first, last;
    } expected[] = {
        {AppearanceKind::HairColor, 3, 0, 2},        {AppearanceKind::EyeColor, 4, 0, 3},
        {AppearanceKind::SkinTone, 5, 0, 4},         {AppearanceKind::EyeConfiguration, 3, 1, 3},
        {AppearanceKind::Reserved9, 2, 0, 1},        {AppearanceKind::Reserved10, 6, 0, 5},
        {AppearanceKind::UniqueAnim0, 4, 0, 3},      {AppearanceKind(12), 4, 0, 3},
        {AppearanceKind(13), 4, 0, 3},               {AppearanceKind(14), 4, 0, 3},
        {AppearanceKind(15), 4, 0, 3},               {AppearanceKind(16), 4, 0, 3},
        {AppearanceKind::UniqueAnim6, 4, 0, 3},      {AppearanceKind::Outfit, 5, 1, 5},
        {AppearanceKind::JerseyNumber, 99, 0, 98},   {AppearanceKind::FirstName, 1, 0, 0},
        {AppearanceKind::LastName, 1, 0, 0},
    };
    // The loop pairs lists and rows by position, so it may only run when there are equally many of
    // both.
    ASSERT_EQ(catalogue.getLists().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const AppearanceOptionList& list = *catalogue.getLists()[i];
        SCOPED_TRACE(i);
        // Has to stop the test on a wrong count, because front() and back() below need a list that
        // is not empty.
        ASSERT_EQ(list.mOptions.size(), expected[i].count);
        for (const AppearanceAttribute& option : list.mOptions)
            EXPECT_EQ(option.mKind, expected[i].kind);
        EXPECT_EQ(list.mOptions.front().mValue, expected[i].first);
        EXPECT_EQ(list.mOptions.back().mValue, expected[i].last);
    }
}

TEST(EditChoices, SetChoiceCopiesEveryFieldIntoItsIndexOnly)
{
    ChoiceList names = listOf(AppearanceKind::FirstName, {0});
    // Both texts start empty and are set below, so finding them in the list shows that they were
    // copied with the record.
    AppearanceAttribute typed{AppearanceKind::FirstName, 0, {}, {}};
    typed.mName.set("Zed");
    typed.mMeshName.set("firstName");
    CharacterEditInProgress::setChoice(*names, 0, typed);
    EXPECT_STREQ(attributeText(names->mOptions[0].mName), "Zed");
    EXPECT_STREQ(attributeText(names->mOptions[0].mMeshName), "firstName");
    // Past the end, and the record over itself, change nothing.
    CharacterEditInProgress::setChoice(*names, 1, typed);
    // Source and target are the same record here, so the copy must not lose a text that it is
    // still reading.
    CharacterEditInProgress::setChoice(*names, 0, names->mOptions[0]);
    // Index 1 is one past the only entry. The write there is dropped and the list does not grow.
    ASSERT_EQ(names->mOptions.size(), 1u);
    EXPECT_STREQ(attributeText(names->mOptions[0].mName), "Zed");
}

TEST(EditChoices, TheColourChoicesAreCountedFromTheLoadedSetsAndMaps)
{
    // The two kinds of asset are counted differently: a material set by its number of sets, a
    // colour map by its width.
    Graphics::IndexedMaterialSet hairColours;
    hairColours.setMaterialSetCount(4);
    Graphics::ColorMap skinTones;
    // The map has 6 * 2 = 12 cells, but its 6 columns are the choices, so the count below is 6 and
    // the two rows do not double it.
    ASSERT_EQ(skinTones.mMap.resize(6 * 2), Plinth::PE_OK);
    skinTones.mWidth = 6;
    skinTones.mHeight = 2;
    // Declared after the set and the map, so it is destroyed before the objects that its
    // references point to.
    Plinth::PCluster published;
    // The counting finds an asset by its published name, so the names come from the same table:
    // entry 0 for the hair, 1 for the irises, 2 for the skin.
    Plinth::PAssetReference::create(kMaterialSets[0].mName, &hairColours,
                                    Plinth::getClassDescriptorFor<Graphics::IndexedMaterialSet>(), published);
    Plinth::PAssetReference::create(kMaterialSets[2].mName, &skinTones,
                                    Plinth::getClassDescriptorFor<Graphics::ColorMap>(), published);
    // The irises are published as the wrong kind of asset; the glove and bat colours not at all.
    Plinth::PAssetReference::create(kMaterialSets[1].mName, &skinTones,
                                    Plinth::getClassDescriptorFor<Plinth::PCluster>(), published);
    const MaterialSetCounts counts = countMaterialSets(PublishedMaterialSets());
    // An asset of the wrong class and one that was never published both count as 0.
    EXPECT_EQ((std::vector<uint32_t>{counts.mHairColours, counts.mIrisColours, counts.mSkinTones, counts.mGloveColours,
                                     counts.mBatColours}),
              (std::vector<uint32_t>{4, 0, 6, 0, 0}));
}

TEST(NameWidth, ANameMayTakeATenthOfTheDisplayAndALastNameLess)
{
    const struct {
        AppearanceKind kind;
        float ratio;
        int32_t percentOver;
    } cases[] = {
        {AppearanceKind::FirstName, 128.0f / 1280.0f, 0},
        {AppearanceKind::FirstName, 129.0f / 1280.0f, 1},
        {AppearanceKind::FirstName, 0.09f, 0},
        {AppearanceKind::LastName, 0.087f, 0},
        {AppearanceKind::LastName, 0.09f, 4},
        {AppearanceKind::LastName, 0.174f, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOverWidthPercent(c.kind, c.ratio), c.percentOver) << int32_t(c.kind) << " " << c.ratio;
    // The message takes the rounded percentage as it is. Rounding up keeps it from telling the
    // player that a refused name is 0% too wide.
    EXPECT_EQ(nameTooWideMessage(4),
              "Uh-oh. The name you have entered is 4% wider than supported, please use a shorter name.");
}

} // namespace
} // namespace Vornak::dov
