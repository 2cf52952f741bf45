// Quitting a match: the question by game mode, the answer's hook, the caller's input held, the
// match-state save and the fade through black to the front end, saved or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/Window.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/screens/shared/session/QuitImpl.h"
#include "game/screens/shared/session/SaveSimulationState.h"

namespace Vornak::dov {
namespace {

using Testing::kWhole;
using Testing::MenuEntity;
using Testing::playFrames;
using Testing::win;

// The message label sits inside the dialog box, and the two button prompts stand beside the box
// within the content. question() reads its text from the dialog's message window, so the label has
// to be in this layout.
const std::string kDialogLayout = Testing::layoutFile(win(
    "DefaultWindow", "ConfirmationDialog_Container", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("MenuTests/Panel", "DialogBox", kWhole.c_str(), win("DefaultWindow", "MessageLabel", kWhole.c_str())) +
            Testing::prompts("ButtonOkay", "ButtonCancel"))));

// The pause menu's part that quits, recording the answers its hook heard.
struct Quitter : QuitImpl {
    // Keeps the answers in order, so a test can tell an answer not yet given (an empty list) from
    // one given once or twice.
    void quitAnswered(bool yes) override { heard.push_back(yes); }
    std::vector<bool> heard;
};

// The level's dialog, match-state save and black-screen transition, and the pause menu's entity.
struct QuitRig {
    // The reset comes before the mode, which it would otherwise wipe. Without withSave the save's
    // entity exists but its logic is never started, which is how a test makes the save fail.
    explicit QuitRig(GameMode mode, bool withSave = true)
    {
        resetMatchSetup();
        getMatchSetup().mGameMode = mode;
        dialogEntity.input().setRouter(&world.input.router());
        dialogEntity.start(dialog);
        blackEntity.start(transition);
        if (withSave)
            saveEntity.start(save);
    }
    // The set-up is shared by the whole program, so the mode and the front-end return must not
    // reach the next test.
    ~QuitRig() { resetMatchSetup(); }
    // Advances the dialog, the transition and the save together; the pause menu's entity is not
    // played.
    void frames(int count) { playFrames(count, {&dialogEntity, &blackEntity, &saveEntity}); }
    std::string question()
    {
        return dialogEntity.layout("ConfirmationDialog")->getWindow(ConfirmationDialog::kMessageWindow)->getText();
    }
    bool fadingToFrontEnd()
    {
        // True only if the transition's entity is active, its current context is the one for
        // loading a level, and both paths in that context are the front end's. An active entity
        // alone would not show where the fade leads.
        return blackEntity.activateable().isActive() && transition.mCurrentContext == &transition.mLevelContext &&
               std::string(transition.mLevelContext.mLevelPath.getText()) == "harvo/media/FrontEnd.plv.qz" &&
               std::string(transition.mLevelContext.mLoadingScreenPath.getText()) ==
                   "harvo/media/GameEntryLoadingScreen.plv.qz";
    }

    // Declared first and so destroyed last: the dialog's entity is given this world's input
    // router, which has to outlive it.
    Testing::DialogWorld world;
    MenuEntity dialogEntity{"ConfirmationDialog", {{"ConfirmationDialog.layout", kDialogLayout}}};
    ConfirmationDialog dialog;
    MenuEntity blackEntity{"BlackScreenTransition",
                           {{"BlackTransition.layout", Testing::layoutFile(Testing::window("BlackTransition"))}}};
    BlackScreenTransition transition;
    MenuEntity saveEntity{"SaveSimulationState"};
    SaveSimulationState save;
    Testing::CallerEntity pauseMenu;
    Quitter quitter;
};

TEST(QuitFlow, AYesSavesAndFadesToTheFrontEndWithTheGameModesQuestionAndReturn)
{
    const struct {
        GameMode mode;
        const char* question;
        FrontEndReturn destination;
    } cases[] = {
        {GameMode::Season, "Are you sure you wish to quit your season game? A loss will be recorded!",
         FrontEndReturn::SeasonStandings},
        {GameMode::Exhibition, "Are you sure you wish to quit the game?", FrontEndReturn::MainMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        // A new rig for each case resets the set-up, so the season's return to the standings
        // cannot linger into the exhibition case.
        QuitRig rig(c.mode);
        Gui::Testing::ErrorSink errors;
        ASSERT_EQ(rig.quitter.confirmQuit(&rig.pauseMenu.entity.entity(), rig.world.user(1)), Plinth::PE_OK);
        EXPECT_EQ(rig.question(), c.question);
        rig.frames(2);
        rig.world.press("Button_Cross", 1);
        // The press alone does not reach the hook; the answer arrives during the frames that
        // follow.
        EXPECT_TRUE(rig.quitter.heard.empty());
        rig.frames(2);
        EXPECT_EQ(rig.quitter.heard, std::vector<bool>{true});
        // After a yes the pause menu stays deaf to input while the screen fades. After a no, in
        // the next test, it hears input again.
        EXPECT_FALSE(rig.pauseMenu.hearsInput());
        EXPECT_EQ(getMatchSetup().mFrontEndReturn, c.destination);
        // Saved at once: the save's entity went on and off again.
        EXPECT_FALSE(rig.saveEntity.activateable().isActive());
        EXPECT_TRUE(rig.fadingToFrontEnd());
        EXPECT_EQ(errors.count("Quit: the game could not be saved\n"), 0u);
    }
}

TEST(QuitFlow, ANoTellsTheHookAndLeavesTheMatchAsItWas)
{
    QuitRig rig(GameMode::Season);
    ASSERT_EQ(rig.quitter.confirmQuit(&rig.pauseMenu.entity.entity(), rig.world.user(1)), Plinth::PE_OK);
    rig.frames(2);
    rig.world.press("Button_Circle", 1);
    rig.frames(2);
    EXPECT_EQ(rig.quitter.heard, std::vector<bool>{false});
    EXPECT_TRUE(rig.pauseMenu.hearsInput());
    // MainMenu is what the reset set-up holds. A yes in season mode would have changed it to
    // SeasonStandings, so this value shows that nothing was written.
    EXPECT_EQ(getMatchSetup().mFrontEndReturn, FrontEndReturn::MainMenu);
    EXPECT_FALSE(rig.blackEntity.activateable().isActive());
}

TEST(QuitFlow, AGameThatCouldNotBeSavedIsReportedAndStillFades)
{
    QuitRig rig(GameMode::Exhibition, false);
    Gui::Testing::ErrorSink errors;
    rig.quitter.confirmQuit(&rig.pauseMenu.entity.entity(), rig.world.user(1));
    rig.frames(2);
    rig.world.press("Button_Cross", 1);
    rig.frames(2);
    // Reported exactly once, and the fade below starts all the same: a failed save does not keep
    // the player in the match.
    EXPECT_EQ(errors.count("Quit: the game could not be saved\n"), 1u);
    EXPECT_TRUE(rig.fadingToFrontEnd());
}

TEST(QuitFlow, WithoutTheDialogNothingIsAskedAndTheMissingScreenIsReported)
{
    Testing::DialogWorld world;
    Gui::Testing::ErrorSink errors;
    Quitter quitter;
    // No dialog has been started in this world, so the call fails with PE_NOT_FOUND. The whole
    // list of error lines is compared, so the missing screen must be the only thing reported.
    EXPECT_EQ(quitter.confirmQuit(nullptr, world.user(0)), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(errors.errorLines(), std::vector<std::string>{"Unable to find screen ConfirmationDialog\n"});
}

TEST(SaveSimulationState, ASaveAnswersTrueAtOnceAndItsEntityGoesOffWithTheAnswer)
{
    MenuEntity entity("SaveSimulationState");
    SaveSimulationState save;
    entity.start(save);
    std::vector<bool> answers;
    // A local class cannot use the test's own variables, so the listener writes through a pointer
    // to the answers.
    struct Listener {
        void hear(bool saved) { answers->push_back(saved); }
        std::vector<bool>* answers;
    } listener{&answers};
    ASSERT_NE(save.getCompletedSource(), nullptr);
    // The connection has to be made before save(): the answer comes within that call, and a
    // listener connected later would miss it.
    const Event::ConnectionHandle connection = save.getCompletedSource()->connect(&Listener::hear, &listener);
    save.save();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(entity.activateable().isActive());
}

} // namespace
} // namespace Vornak::dov
