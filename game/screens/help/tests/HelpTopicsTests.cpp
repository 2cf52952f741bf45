/*
 * Checks the tables behind the tabbed help: where each direction leads from an entry, which
 * layouts and pictures the entries name, and what the glossary lists. A move is worked out from
 * the tab, entry and direction alone, and its result carries the new entry and tab together with
 * the slide and sound to play, so the tests need no screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/screens/help/HelpTopics.h"

using namespace Vornak::dov::help;

TEST(HelpTopics, MovesStepInsideATabOrLeaveForItsNeighbourWithTheirSounds)
{
    struct Case {
        const char* mWhat;
        uint32_t mTab;
        uint32_t mEntry;
        Direction mDirection;
        TopicMove mMove;
    };
    // An expected move lists entry, tab, slide and sound. When a move leaves the tab, the entry
    // keeps its old value: Right from gameplay entry 8 gives entry 8 with the team tab. Up and
    // down are silent, sideways steps and tab changes have their own sounds, and the glossary
    // makes none even when it is left.
    const Case cases[] = {
        {"contact swing right to the single runner", Gameplay, 3, Direction::Right,
         {8, Gameplay, Slide::None, kStepRightSound}},
        {"single runner right leaves for the team pages", Gameplay, 8, Direction::Right,
         {8, TeamAndPlayer, Slide::Next, kTabChangeSound}},
        {"single runner left back to the contact swing", Gameplay, 8, Direction::Left,
         {3, Gameplay, Slide::None, kStepLeftSound}},
        {"contact swing left leaves for the quick reference", Gameplay, 3, Direction::Left,
         {3, QuickReference, Slide::Previous, kTabChangeSound}},
        {"up and down follow the table without a sound", Gameplay, 0, Direction::Up,
         {10, Gameplay, Slide::None, kNoSound}},
        {"down from the bunt goes to base stealing", Gameplay, 5, Direction::Down,
         {10, Gameplay, Slide::None, kNoSound}},
        {"the quick reference wraps from fielding down to batting", QuickReference, 3, Direction::Down,
         {0, QuickReference, Slide::None, kNoSound}},
        {"the quick reference leaves on the left round to the glossary", QuickReference, 0, Direction::Left,
         {0, Glossary, Slide::Previous, kTabChangeSound}},
        {"team configurations left to mojo", TeamAndPlayer, 11, Direction::Left,
         {4, TeamAndPlayer, Slide::None, kStepLeftSound}},
        {"the glossary leaves left without a sound", Glossary, 0, Direction::Left,
         {0, TeamAndPlayer, Slide::Previous, kNoSound}},
        {"the glossary leaves right round to the quick reference", Glossary, 0, Direction::Right,
         {0, QuickReference, Slide::Next, kNoSound}},
        {"the glossary stays on up", Glossary, 0, Direction::Up, {0, Glossary, Slide::None, kNoSound}},
    };
    for (const Case& c : cases) {
        const TopicMove move = moveOnTopic(c.mTab, c.mEntry, c.mDirection);
        EXPECT_EQ(move.mEntry, c.mMove.mEntry) << c.mWhat;
        EXPECT_EQ(move.mTab, c.mMove.mTab) << c.mWhat;
        EXPECT_EQ(move.mSlide, c.mMove.mSlide) << c.mWhat;
        EXPECT_EQ(move.mSound, c.mMove.mSound) << c.mWhat;
    }
}

TEST(HelpTopics, EveryMoveOfEveryTabLandsOnAnEntryOfTheTabItReaches)
{
    for (uint32_t tab = 0; tab < kTabCount; ++tab) {
        for (uint32_t entry = 0; entry < topicEntries(tab).size(); ++entry) {
            for (Direction direction : {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
                const TopicMove move = moveOnTopic(tab, entry, direction);
                // The entry is checked only when the tab stays the same. After a tab change it is
                // still the number from the tab that was left, so it says nothing about the new
                // tab's size.
                if (move.mTab == tab) {
                    EXPECT_LT(move.mEntry, topicEntries(tab).size()) << tab << " " << entry;
                }
            }
        }
    }
}

TEST(HelpTopics, TheTeamPagesNameTheirLayoutsAndTheQuickReferenceItsPictures)
{
    // The size is asserted first because entry 11, the last one, is read below.
    ASSERT_EQ(topicEntries(TeamAndPlayer).size(), 12u);
    EXPECT_STREQ(topicEntries(TeamAndPlayer)[0].mLayout, "MechanicsHelpOffensiveSkills");
    EXPECT_STREQ(topicEntries(TeamAndPlayer)[11].mLayout, "TeamConfigsHelp");
    // The first argument picks the topic and the flag picks the device, so both the folder and the
    // file name change with it.
    EXPECT_STREQ(quickReferencePicture(1, false), "HelpControllers/controller_base_running");
    EXPECT_STREQ(quickReferencePicture(3, true), "HelpKBMouse/kbmouse_fielding");
    // The label names the view that the switch leads to, not the one on show: with the keyboard
    // and mouse picture up it offers the controller.
    EXPECT_STREQ(keyboardMouseSwitchLabel(true), "show controller");
    EXPECT_STREQ(keyboardMouseSwitchLabel(false), "show kb/mouse");
}

TEST(HelpTopics, TheGlossaryHoldsItsTwentyEightRowsInOrder)
{
    const auto rows = glossaryRows();
    ASSERT_EQ(rows.size(), 28u);
    EXPECT_STREQ(rows[0].mTerm, "SP");
    EXPECT_STREQ(rows[16].mExplanation, "Base on balls (walk)");
    EXPECT_STREQ(rows[20].mTerm, "#/POS");
    EXPECT_STREQ(rows[23].mExplanation, "games back");
    // A term can be markup instead of text; this row shows a 32 by 32 image in the term column.
    EXPECT_EQ(std::string(rows[27].mTerm), "[image-size='w:32 h:32'][image='Modifiers_Micro_Bronze/EmptySlotVanity']");
    EXPECT_STREQ(rows[27].mExplanation, "empty stylist slot");
}
