// The help overlay on an entity of small layouts: the first-time view before any lesson was seen,
// the tabs' moves and sounds, a team page whose layout is missing, and a lesson played from the
// gameplay list with its viewer's Next, Back and Exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/String.h>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/screens/help/InGameHelpOverlay.h"
#include "game/screens/testsupport/HelpOverlayRig.h"

namespace Vornak::dov {
namespace {

using Testing::HelpRig;

// The rig starts with no lesson seen, so opening any tab lands on the first-time view, and the tab
// asked for is kept until Next is pressed. State changes are read after frames() has run, because
// a press alone does not yet complete the move to another tab.
TEST(HelpOverlayScreen, BeforeAnyLessonTheFirstTimeViewLeadsToTheRequestedTab)
{
    HelpRig rig;
    rig.open(help::QuickReference);
    EXPECT_EQ(rig.overlay.getCurrentState()->getName(), std::string("FirstTimeHowToPlayState"));
    EXPECT_TRUE(rig.entity.isShown("FirstTimeHelpView"));
    rig.overlay.onFirstTimeNext(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::QuickReference));
    EXPECT_TRUE(rig.entity.isShown("TabbedHelpTopics"));
    EXPECT_FALSE(rig.entity.isShown("FirstTimeHelpView"));
    // The page number is the tab's one-based place among the four: the quick reference is 1, the
    // team pages are 3 and the glossary is 4.
    EXPECT_EQ(rig.text("TabbedHelpTopics", "HelpTopics/HelpOverlay/LabelPageNumber"), "1/4");

    // Round to the glossary on the left, and back on the right.
    rig.overlay.onListPrevious(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::Glossary));
    EXPECT_TRUE(rig.entity.isShown("TabbedHelpTopics"));
    EXPECT_EQ(rig.text("TabbedHelpTopics", "HelpTopics/HelpOverlay/LabelPageNumber"), "4/4");
    // This goes through the general input action instead of the tab button's handler used above,
    // and has to wrap from the fourth tab to the first in the same way.
    rig.overlay.onInputAction(NavigationDirection::Right, rig.user);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::QuickReference));
}

TEST(HelpOverlayScreen, TheGameplayTabStepsAndLeavesWithItsSounds)
{
    HelpRig rig;
    // One seen lesson of any kind is enough to skip the first-time view, so open() arrives
    // straight at the gameplay tab.
    rig.overlay.getSeen().mSeen[0] = true;
    rig.open(help::Gameplay);
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::Gameplay));
    // Each comparison expects exactly one sound, so a step must not replay the tab's opening
    // sound, and leaving the tab must not add a step sound to the tab change.
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{help::kGameplayTabSound});
    EXPECT_EQ(rig.overlay.list(help::Gameplay).mSelected, help::kFirstGameplayEntry);

    // A step inside the tab takes effect at once, so no frames are run before the selection is
    // read. The first Right goes from the first entry to entry 8; the second finds no neighbour
    // there and leaves for the team pages, which slide in as Next.
    rig.overlay.onInputAction(NavigationDirection::Right, rig.user);
    EXPECT_EQ(rig.overlay.list(help::Gameplay).mSelected, 8u);
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{help::kStepRightSound});
    rig.overlay.onInputAction(NavigationDirection::Right, rig.user);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::TeamAndPlayer));
    EXPECT_EQ(rig.overlay.getSlide(), help::Slide::Next);
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{help::kTabChangeSound});
    EXPECT_EQ(rig.text("TabbedHelpTopics", "HelpTopics/HelpOverlay/LabelPageNumber"), "3/4");
}

TEST(HelpOverlayScreen, ATeamPageWhoseLayoutIsMissingLeavesTheListShown)
{
    HelpRig rig;
    rig.overlay.getSeen().mSeen[0] = true;
    rig.open(help::TeamAndPlayer);
    InGameHelpOverlay::HelpListState& pages = rig.overlay.list(help::TeamAndPlayer);
    pages.mSelected = 0;
    // Entry 0 names a layout that the rig's entity does not hold. The failure has to come back as
    // a result code with a single report, and the frames that follow show that no state change was
    // left queued.
    EXPECT_EQ(pages.openEntry(rig.user), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(rig.reports.count("Unable to find screen MechanicsHelpOffensiveSkills"), 1u);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &pages);

    // Entry 6 has its layout in the rig, so the same call succeeds, and Back from the page returns
    // to the list it was opened from.
    pages.mSelected = 6;
    EXPECT_EQ(pages.openEntry(rig.user), Plinth::PE_OK);
    rig.frames();
    EXPECT_TRUE(rig.entity.isShown("StaffHelpHiring"));
    rig.overlay.onPageBack(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &pages);
}

TEST(HelpOverlayScreen, ALessonFromTheGameplayListRevealsALineANextAndExitReturnsToTheList)
{
    HelpRig rig;
    rig.open(help::QuickReference);
    rig.overlay.onFirstTimeNext(nullptr);
    rig.frames();
    rig.overlay.onListNext(nullptr);
    rig.frames();
    InGameHelpOverlay::HelpListState& gameplay = rig.overlay.list(help::Gameplay);
    ASSERT_EQ(rig.overlay.getCurrentState(), &gameplay);
    EXPECT_EQ(gameplay.openEntry(rig.user), Plinth::PE_OK);
    rig.frames();
    ASSERT_TRUE(rig.entity.isShown("InGameHelp"));
    // The lesson counts as seen as soon as it opens with its first line, not when it has been read
    // to the end.
    EXPECT_TRUE(rig.overlay.getSeen().mSeen[help::kFirstGameplayEntry]);
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/Title"), "contact swing");
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/PageNumber"), "");
    const std::string first = rig.text("InGameHelp", "InGameHelp/HelpOverlay/HelpLines/1");
    // Comparing rfind(text, 0) with 0 tests for a prefix, so the check covers the highlight,
    // number and opening words but not the glyph markup after them.
    EXPECT_EQ(first.rfind("[colour='FFFFCA37']1. Position swing target", 0), 0u) << first;
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/HelpLines/2"), "");

    // Next reveals the second line and moves the highlight colour to it. The first line stays
    // readable but must lose that colour, so that only the newest line stands out.
    rig.overlay.onViewerNext(nullptr);
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/HelpLines/2").rfind("[colour='FFFFCA37']2. Swing", 0), 0u);
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/HelpLines/1").find("FFFFCA37"), std::string::npos);

    // Back on the first page of a lesson opened from the list returns to it; so does Exit.
    rig.overlay.onViewerBack(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &gameplay);
    // A lesson that is already seen can still be opened from the list; the seen flags do not lock
    // it.
    EXPECT_EQ(gameplay.openEntry(rig.user), Plinth::PE_OK);
    rig.frames();
    rig.overlay.onViewerExit(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &gameplay);
    EXPECT_FALSE(rig.overlay.getViewer().hasStory());
}

// Each of the viewer's prompts shows the glyph of the pad button its action is bound to.
TEST(HelpOverlayScreen, TheViewersPromptsShowTheButtonsThatPressThem)
{
    const struct {
        const char* window;
        const char* glyph;
    } cases[] = {
        {"InGameHelp/BottomBar/ButtonNext", "Xbox360ControllerWidgets/ButtonA"}, // "NAVPROC": Cross
        {"InGameHelp/BottomBar/ButtonBack", "Xbox360ControllerWidgets/ButtonB"}, // "NAVBACK": Circle
        {"InGameHelp/BottomBar/ButtonExit", "Xbox360ControllerWidgets/ButtonX"}, // "HELP_EXIT": Square
    };
    // No lesson is opened in this test: the button images have to be in place as soon as the rig
    // is built.
    HelpRig rig;
    for (const auto& c : cases) {
        CEGUI::String glyph;
        rig.entity.layout("InGameHelp")->getWindow(c.window)->getProperty(glyph, "ButtonImage");
        EXPECT_EQ(std::string(glyph.c_str()), c.glyph) << c.window;
    }
}

} // namespace
} // namespace Vornak::dov
