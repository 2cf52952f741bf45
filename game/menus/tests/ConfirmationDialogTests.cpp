// The question and notice box: the answer after the closing story, one answer per caller, the
// owner's leaving, the countdown of a timed question, and a dialog shown by name that is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/Window.h>

#include "game/gui/Window.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/testsupport/DialogTestSupport.h"

namespace Vornak::dov {
namespace {

using Testing::kAcceptX;
using Testing::kCancelX;
using Testing::kPromptY;
using Testing::kWhole;
using Testing::MenuEntity;
using Testing::playFrames;
using Testing::win;

// Content holds the box and the prompts, and the stories play on it; StringWidthHelper is its
// sibling and stays outside them. TimeoutLabel starts hidden, so a test that finds it visible
// knows the dialog showed it.
const std::string kLayout = Testing::layoutFile(win(
    "DefaultWindow", "ConfirmationDialog_Container", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("MenuTests/Panel", "DialogBox", "{{0.3,0},{0.33,0},{0.7,0},{0.6,0}}",
            win("DefaultWindow", "MessageLabel", kWhole.c_str()) +
                win("DefaultWindow", "TimeoutLabel", kWhole.c_str(), Testing::property("Visible", "false"))) +
            Testing::prompts("ButtonOkay", "ButtonCancel")) +
        win("MenuTests/Panel", "StringWidthHelper", "{{0.3,0},{0.24,0},{0.7,0},{0.31,0}}",
            win("DefaultWindow", "EnteredString", kWhole.c_str()))));

// Hears the answers.
struct Asker {
    // Answers are appended rather than overwritten, so comparing the whole list checks both the
    // value and that it came exactly once.
    void onAnswer(bool yes) { answers.push_back(yes); }
    std::vector<bool> answers;
};

// The dialog on its entity (open and close stories of half a second) for pad 1's user, and the
// caller whose input it holds.
struct ConfirmationRig {
    // The stories and the router are in place before start hands the dialog to its entity. Half a
    // second is 30 frames here, which is why 40 frames are enough to finish a story and 15 land in
    // the middle of one.
    ConfirmationRig()
    {
        for (const char* story : {"ConfirmationDialog_Open", "ConfirmationDialog_Ok", "ConfirmationDialog_Cancel"})
            dialogEntity.addTimedStory(story, "ConfirmationDialog_Container/Content", 0.5f);
        dialogEntity.input().setRouter(&world.input.router());
        dialogEntity.start(dialog);
    }
    // Passes the caller's entity, so asking through this helper also holds the caller's input
    // until the dialog has closed.
    void ask(Asker& asker, bool notice = false)
    {
        dialog.show("Play ball?", &Asker::onAnswer, &asker, world.user(1), &caller.entity.entity(), notice);
    }
    void frames(int count) { playFrames(count, {&dialogEntity}); }
    bool isOpen() { return dialogEntity.activateable().isActive(); }
    std::string text(const char* name)
    {
        return dialogEntity.layout("ConfirmationDialog")->getWindow(name)->getText();
    }
    CEGUI::Window* cegui(const char* name)
    {
        return dialogEntity.layout("ConfirmationDialog")->getWindow(name)->getWindow();
    }

    // Declared first and so destroyed last: the entity below is given the address of this world's
    // router.
    Testing::DialogWorld world;
    MenuEntity dialogEntity{"ConfirmationDialog", {{"ConfirmationDialog.layout", kLayout}}};
    ConfirmationDialog dialog;
    Testing::CallerEntity caller;
    Asker asker;
};

TEST(ConfirmationDialog, TheAnswerComesAfterTheClosingStoryAndOnlyThenTheCallerHearsInputAgain)
{
    // A null button means that the case answers with a click at clickX; otherwise clickX is
    // unused.
    const struct {
        const char* name;
        const char* button;
        float clickX;
        bool expected;
    } cases[] = {
        {"A", "Button_Cross", 0.0f, true},
        {"B", "Button_Circle", 0.0f, false},
        {"click accept", nullptr, kAcceptX, true},
        {"click cancel", nullptr, kCancelX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfirmationRig rig;
        rig.ask(rig.asker);
        EXPECT_TRUE(rig.isOpen());
        EXPECT_FALSE(rig.caller.hearsInput());
        // The dialog's own input waits for the open story.
        rig.world.press("Button_Cross", 1);
        rig.world.press("Button_Circle", 1);
        // Forty frames outlast the 30 of the open story. Had either early press been taken, the
        // dialog would be closing or closed by now and the later checks would fail.
        rig.frames(40);
        EXPECT_TRUE(rig.isOpen());
        if (c.button)
            rig.world.press(c.button, 1);
        else
            Testing::clickAt(c.clickX, kPromptY);
        // Half of the 30-frame closing story: the choice is made, but the answer is still held
        // back and the caller still hears nothing.
        rig.frames(15);
        EXPECT_TRUE(rig.asker.answers.empty());
        EXPECT_TRUE(rig.isOpen());
        EXPECT_FALSE(rig.caller.hearsInput());
        // A second press while the dialog closes changes nothing.
        rig.world.press(c.expected ? "Button_Circle" : "Button_Cross", 1);
        // The opposite answer is tried by pad and by click, so a late choice that replaced the
        // first would show up as the wrong value below.
        Testing::clickAt(c.expected ? kCancelX : kAcceptX, kPromptY);
        // With the 15 frames above this makes 40, past the end of the closing story.
        rig.frames(25);
        EXPECT_EQ(rig.asker.answers, std::vector<bool>{c.expected});
        EXPECT_FALSE(rig.isOpen());
        EXPECT_TRUE(rig.caller.hearsInput());
    }
}

// Unlike the pad's buttons, which wait for the open story, the prompts take a click at once. The
// click comes at frame 5, with 25 frames of opening left; those and the 30 of the closing would
// need 55. An answer within 40 frames shows that the click starts the closing without waiting for
// the opening to end.
TEST(ConfirmationDialog, AClickReachesThePromptsWhileTheOpenStoryPlays)
{
    ConfirmationRig rig;
    rig.ask(rig.asker);
    rig.frames(5);
    Testing::clickAt(kAcceptX, kPromptY);
    rig.frames(40);
    EXPECT_EQ(rig.asker.answers, std::vector<bool>{true});
}

TEST(ConfirmationDialog, ANoticeIsRedWithTheAcceptPromptAloneAndAQuestionGreenEachInItsFont)
{
    ConfirmationRig rig;
    // Calls show directly, because the rig's ask always passes the caller's entity and sets
    // nothing after the notice flag. With a null entity no caller's input is held.
    rig.dialog.show("Play ball?", &Asker::onAnswer, &rig.asker, rig.world.user(1), nullptr, true, true);
    rig.frames(40);
    // The colours are one ARGB value per corner: BB is the alpha, and the red darkens from cd0000
    // at the top to 780401 at the bottom.
    EXPECT_EQ(std::string(rig.cegui("ConfirmationDialog_Container/Content/DialogBox")
                              ->getProperty("BackgroundColours")
                              .c_str()),
              "tl:BBcd0000 tr:BBcd0000 bl:BB780401 br:BB780401");
    EXPECT_FALSE(rig.cegui("ConfirmationDialog_Container/Content/LowerBox_Container/ButtonCancel")->isVisible());
    EXPECT_EQ(rig.text("ConfirmationDialog_Container/Content/DialogBox/MessageLabel"), "Play ball?");
    EXPECT_EQ(rig.cegui("ConfirmationDialog_Container/Content/DialogBox/MessageLabel")->getFont()->getName(),
              CEGUI::String("DadizIzero_TinyPlain"));
    rig.world.press("Button_Circle", 1);
    Testing::clickAt(kCancelX, kPromptY);
    // Long enough for a closing story to end, so the empty list below proves that the cancel was
    // ignored and not merely still on its way.
    rig.frames(40);
    EXPECT_TRUE(rig.asker.answers.empty());
    rig.world.press("Button_Cross", 1);
    rig.frames(40);
    EXPECT_EQ(rig.asker.answers, std::vector<bool>{true});

    Asker second;
    // The same dialog now asks a question, so whatever the notice changed has to be set again by
    // show: the colours, the cancel prompt and the font. No frame is played before these checks,
    // so the change must be made in the call itself.
    rig.ask(second);
    EXPECT_EQ(std::string(rig.cegui("ConfirmationDialog_Container/Content/DialogBox")
                              ->getProperty("BackgroundColours")
                              .c_str()),
              "tl:BB00cd43 tr:BB00cd43 bl:BB017828 br:BB017828");
    EXPECT_TRUE(rig.cegui("ConfirmationDialog_Container/Content/LowerBox_Container/ButtonCancel")->isVisible());
    EXPECT_EQ(rig.cegui("ConfirmationDialog_Container/Content/DialogBox/MessageLabel")->getFont()->getName(),
              CEGUI::String("DadizIzero_SmallPlain"));
    // Nothing in the layout hides this window, so it is the dialog that does.
    EXPECT_FALSE(rig.cegui("ConfirmationDialog_Container/StringWidthHelper")->isVisible());
}

TEST(ConfirmationDialog, EachCallerHearsTheOneAnswerToItsOwnQuestion)
{
    ConfirmationRig rig;
    Asker first;
    Asker second;
    rig.ask(first);
    rig.frames(40);
    rig.world.press("Button_Cross", 1);
    // Lets the closing story end, so the first answer is delivered before the next question is
    // asked.
    rig.frames(40);
    // The next question from the same dialog, to another caller.
    rig.ask(second);
    rig.frames(40);
    rig.world.press("Button_Circle", 1);
    rig.frames(40);
    // One entry only: the second question's answer did not reach the first caller, whose handler
    // had been connected to the same dialog.
    EXPECT_EQ(first.answers, std::vector<bool>{true});
    EXPECT_EQ(second.answers, std::vector<bool>{false});
}

// The owner's leaving outranks a choice already made. In the "closing" case Accept is pressed and
// its story is five frames in when pad 1 goes, and the single answer is still no.
TEST(ConfirmationDialog, TheOwnersLeavingAnswersNoEvenWhileTheAcceptStoryPlays)
{
    const struct {
        const char* name;
        int framesBefore;
        bool acceptFirst;
    } cases[] = {{"opening", 5, false}, {"open", 40, false}, {"closing", 40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfirmationRig rig;
        rig.ask(rig.asker);
        rig.frames(c.framesBefore);
        if (c.acceptFirst)
            rig.world.press("Button_Cross", 1);
        // Another user's leaving is not the owner's.
        rig.world.unplug(2);
        // Five frames are fewer than any story needs, so a dialog that is opening or closing is
        // still doing so when the owner leaves.
        rig.frames(5);
        EXPECT_TRUE(rig.isOpen());
        rig.world.unplug(1);
        rig.frames(40);
        EXPECT_EQ(rig.asker.answers, std::vector<bool>{false});
        EXPECT_FALSE(rig.isOpen());
    }
}

// Traced for three seconds, the label is read at 0, 1.5, 2.5 and 3.5 seconds and gives 3, 2, 1 and
// 0. At zero the dialog closes like a cancelled one, so the answer follows only after the closing
// story.
TEST(ConfirmationDialog, ATimedQuestionCountsDownAndAnswersNoAtZero)
{
    constexpr const char* kLabel = "ConfirmationDialog_Container/Content/DialogBox/TimeoutLabel";
    const struct {
        // The wording is singular for one and also for zero, so "0 second" is the expected text.
        uint32_t seconds;
        std::vector<std::string> labels;
    } cases[] = {
        {3, {"Reset in 3 seconds...", "Reset in 2 seconds...", "Reset in 1 second...", "Reset in 0 second..."}},
        {1, {"Reset in 1 second...", "Reset in 0 second..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        ConfirmationRig rig;
        // showTimed is static and finds the dialog by its name, so it reaches the rig's dialog
        // without being given it.
        ASSERT_EQ(ConfirmationDialog::showTimed(c.seconds, "Keep these settings?", &Asker::onAnswer, &rig.asker,
                                                rig.world.user(1), nullptr),
                  Plinth::PE_OK);
        EXPECT_TRUE(rig.cegui(kLabel)->isVisible());
        // The first label is read before any frame has played: the full count must be there as
        // soon as the question is shown.
        std::vector<std::string> labels{rig.text(kLabel)};
        // Half-way through each second, until the closing story has ended.
        rig.frames(30);
        for (uint32_t second = 0; second < c.seconds; ++second) {
            // Checked half a second before each tick is due to be read, up to the last second, so
            // an answer that came early would be caught.
            EXPECT_TRUE(rig.asker.answers.empty());
            rig.frames(60);
            labels.push_back(rig.text(kLabel));
        }
        rig.frames(30);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(rig.asker.answers, std::vector<bool>{false});
    }
}

TEST(ConfirmationDialog, AnAnswerOrTheDialogGoingOffStopsTheCountdown)
{
    {
        SCOPED_TRACE("accepted");
        ConfirmationRig rig;
        ConfirmationDialog::showTimed(1, "Keep these settings?", &Asker::onAnswer, &rig.asker, rig.world.user(1),
                                      nullptr);
        rig.frames(40);
        // Pressed at frame 40 of a 60-frame countdown. The accept story runs until about frame 70,
        // so the countdown would reach zero in the middle of it. A countdown still running would
        // turn the answer into a no or add a second one.
        rig.world.press("Button_Cross", 1);
        // The second ends while the accept story plays.
        rig.frames(60);
        EXPECT_EQ(rig.asker.answers, std::vector<bool>{true});
    }
    {
        SCOPED_TRACE("switched off");
        ConfirmationRig rig;
        ConfirmationDialog::showTimed(2, "Keep these settings?", &Asker::onAnswer, &rig.asker, rig.world.user(1),
                                      nullptr);
        rig.frames(30);
        // Switched back on at once, so that the entity's timers run again. A countdown that was
        // only paused would go on from here and be found out by the frames below.
        ASSERT_EQ(rig.dialogEntity.activateable().deactivate(), Plinth::PE_OK);
        ASSERT_EQ(rig.dialogEntity.activateable().activate(), Plinth::PE_OK);
        // Five seconds, well beyond the two of the question. The count stays at 2 because no full
        // second had passed before the dialog went off.
        rig.frames(300);
        EXPECT_EQ(rig.dialog.getSecondsLeft(), 2u);
        EXPECT_TRUE(rig.asker.answers.empty());
    }
}

TEST(ConfirmationDialog, AMissingDialogIsReportedAndAsksNothing)
{
    Testing::DialogWorld world;
    Gui::Testing::ErrorSink errors;
    Asker asker;
    // No dialog entity exists yet, so the lookup by name itself fails. The result is an error code
    // and the handler is never called.
    EXPECT_EQ(showNamedDialog<ConfirmationDialog>("Quit?", &Asker::onAnswer, &asker, world.user(0), nullptr),
              Plinth::PE_NOT_FOUND);
    EXPECT_EQ(ConfirmationDialog::showTimed(5, "Keep?", &Asker::onAnswer, &asker, world.user(0), nullptr),
              Plinth::PE_NOT_FOUND);
    // An entity of that name whose logic is of another class is missing too.
    MenuEntity other("ConfirmationDialog");
    Testing::TestScreen screen;
    other.start(screen);
    EXPECT_EQ(showNamedDialog<ConfirmationDialog>("Quit?", &Asker::onAnswer, &asker, world.user(0), nullptr),
              Plinth::PE_NOT_FOUND);
    // One report for each of the three calls, the same text whether the entity is absent or has
    // logic of another class.
    EXPECT_EQ(errors.count("Unable to find screen ConfirmationDialog\n"), 3u);
    EXPECT_TRUE(asker.answers.empty());
}

} // namespace
} // namespace Vornak::dov
