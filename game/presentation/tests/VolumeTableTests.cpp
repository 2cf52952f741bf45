/*
 * Checks a volume table by what reaches a running event system: the tests change the table, then
 * read the category volumes back from the audio layer. Volumes enter the table as its defaults, as
 * rows of saved options, or through direct setters, and applyAll writes the stored values out. The
 * category volumes belong to the event system and not to the table, so a new table alone does not
 * reset them.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "game/audio/AudioLayer.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/presentation/VolumeTable.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {
namespace {

using Plinth::PE_OK;

// The option rows as the save database answers them.
Game::DbQueryResult optionRows(const std::vector<std::pair<const char*, const char*>>& rows)
{
    Game::DbQueryResult result;
    // The columns are named "name" and "value", in the same order as the two cells of the rows
    // below. With no input rows the result still has its columns.
    EXPECT_EQ(result.mColumnNames.resize(2), PE_OK);
    result.mColumnNames[0].set("name");
    result.mColumnNames[1].set("value");
    for (const auto& [name, value] : rows) {
        Game::DbRow row;
        EXPECT_EQ(row.resizeDiscardingContents(2), PE_OK);
        row[0] = Game::DbValue(name);
        row[1] = Game::DbValue(value);
        EXPECT_EQ(result.appendRow(row), PE_OK);
    }
    return result;
}

// The event system's eleven category volumes.
std::array<float, Audio::Testing::kCategoryCount> categoryVolumes()
{
    // The position in the array is the category id. The tests compare it with arrays of 11 floats,
    // so they compile only while kCategoryCount is 11.
    std::array<float, Audio::Testing::kCategoryCount> volumes{};
    for (uint32_t i = 0; i < volumes.size(); ++i)
        volumes[i] = Audio::getCategoryVolume(int32_t(i));
    return volumes;
}

class VolumeTableTest : public ::testing::Test {
protected:
    // The project needs no events, as the tests look at category volumes alone.
    void SetUp() override { ASSERT_EQ(mAudio.start(Audio::Testing::projectOf({})), PE_OK); }

    Audio::Testing::AudioWorld mAudio;
    VolumeTable mTable;
};

TEST_F(VolumeTableTest, TheDefaultsGiveEveryUserCategoryFourFifthsAndLeaveCategoryNineAlone)
{
    // Category 9 keeps 1.0 because the table does not write to it; the other ten get 0.8.
    mTable.applyAll();
    EXPECT_EQ(categoryVolumes(),
              (std::array<float, 11>{0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 1.0f, 0.8f}));
}

// Each row set read back as the event system's category volumes (ids 0 music, 1 crowd, 2 bat and
// ball, 3 ambience, 4 menu, 5 umpire voices, 6 players, 7 presentation, 8 in-game interface, 10
// umpire effects), the sliders and the sensitivities.
TEST_F(VolumeTableTest, OptionRowsSetTheirGroupsCategoriesSlidersAndSensitivities)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> rows;
        std::array<float, 11> volumes;
        std::array<float, 4> sliders;
        std::array<int32_t, 2> sensitivities;
    };
    // Option values are percentages: "50" becomes 0.5. The sliders stand in the order effects,
    // music, umpire, crowd. In the second case effects at 10 sets categories 2, 3, 4, 6, 7 and 8
    // to 0.1, and umpire at 30 sets 5 and 10 to 0.3. In the third, "loud" counts as 0 and silences
    // the crowd instead of keeping 0.8, 250 is held at 100, and the unknown name has no effect.
    const Case cases[] = {
        {"effects in lower case",
         {{"effectsvolume", "50"}},
         {0.8f, 0.8f, 0.5f, 0.5f, 0.5f, 0.8f, 0.5f, 0.5f, 0.5f, 1.0f, 0.8f},
         {0.5f, 0.8f, 0.8f, 0.8f},
         {50, 50}},
        {"every group",
         {{"EffectsVolume", "10"}, {"MusicVolume", "20"}, {"UmpireVolume", "30"}, {"CrowdVolume", "40"}},
         {0.2f, 0.4f, 0.1f, 0.1f, 0.1f, 0.3f, 0.1f, 0.1f, 0.1f, 1.0f, 0.3f},
         {0.1f, 0.2f, 0.3f, 0.4f},
         {50, 50}},
        {"sensitivities, one held at 100, and a value that does not parse",
         {{"MouseSensitivityReticle", "7"}, {"MouseSensitivityGesture", "250"}, {"CrowdVolume", "loud"},
          {"Unknown", "5"}},
         {0.8f, 0.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 1.0f, 0.8f},
         {0.8f, 0.8f, 0.8f, 0.0f},
         {7, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeTable table;
        // Puts the categories back to 0.8 first, since the previous case left its own volumes in
        // the event system.
        table.applyAll();
        const Game::DbQueryResult rows = optionRows(c.rows);
        table.applyUserSettings(&rows);
        const std::array<float, 11> volumes = categoryVolumes();
        for (uint32_t i = 0; i < volumes.size(); ++i)
            EXPECT_FLOAT_EQ(volumes[i], c.volumes[i]) << "category " << i;
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(table.getOptions().mVolumes01[i], c.sliders[i]) << "slider " << i;
        EXPECT_EQ(table.getOptions().mMouseSensitivities, c.sensitivities);
        EXPECT_FLOAT_EQ(table.getMusicVolume01(), c.sliders[VolumeTable::kMusic]);
    }
}

TEST_F(VolumeTableTest, NoRowsChangeNothing)
{
    mTable.applyAll();
    // An empty result and a null pointer are treated alike: defaults stay in force, both for the
    // volumes and for the sensitivities of 50.
    const Game::DbQueryResult none = optionRows({});
    mTable.applyUserSettings(&none);
    mTable.applyUserSettings(nullptr);
    EXPECT_FLOAT_EQ(Audio::getCategoryVolume(0), 0.8f);
    EXPECT_EQ(mTable.getOptions().mMouseSensitivities, (std::array<int32_t, 2>{50, 50}));
}

// A layer of kind 4 open ducks the music (its rule 2) to a quarter of the volume set; one of kind 1
// (rule 1, a pause) changes no volume; outside the table's bounds nothing happens.
TEST_F(VolumeTableTest, AnOpenDuckingLayerPlaysItsCategoriesAtAQuarter)
{
    mTable.setOpenLayerCount(1, 1);
    mTable.setVolumeGroup(VolumeTable::kMusic, 0.8f);
    EXPECT_FLOAT_EQ(Audio::getCategoryVolume(0), 0.8f);
    // Two layers of the kind are open, but the music is reduced once: 0.8 * 0.25 = 0.2. The volume
    // is set again after the count changes and before it is read.
    mTable.setOpenLayerCount(4, 2);
    mTable.setVolumeGroup(VolumeTable::kMusic, 0.8f);
    EXPECT_FLOAT_EQ(Audio::getCategoryVolume(0), 0.2f);
    EXPECT_FLOAT_EQ(mTable.getCategory(1).mVolume01, 0.8f);
    // Crowd's rule for kind 4 is 1: it keeps its volume.
    mTable.setVolumeGroup(VolumeTable::kCrowd, 0.6f);
    EXPECT_FLOAT_EQ(Audio::getCategoryVolume(1), 0.6f);
    // With the count at zero, applyAll restores 0.8, which shows that ducking lowered the volume
    // sent out and not the one stored.
    mTable.setOpenLayerCount(4, 0);
    mTable.applyAll();
    EXPECT_FLOAT_EQ(Audio::getCategoryVolume(0), 0.8f);

    // This 10 is an index into the table, not the event system's category id 10, and lies past the
    // table's end. Group 4 is likewise one past the four groups. Both calls are ignored, so the
    // array below still holds the crowd's 0.6 from above and 0.8 for id 10.
    mTable.setCategoryVolume(0.3f, 10);
    mTable.setVolumeGroup(4, 0.3f);
    EXPECT_EQ(categoryVolumes(),
              (std::array<float, 11>{0.8f, 0.6f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 1.0f, 0.8f}));
}

} // namespace
} // namespace Vornak::dov
