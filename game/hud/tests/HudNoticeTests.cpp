// The notice label over posted rulings and a stepped clock: a notice typed a character a tick
// (spaces free, the typing sound every second character), held, eaten away; notices of one frame
// shown in turn, each in its own colour; a run that drops the waiting ones; the rulings' texts,
// sounds and label positions; and the home-run popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/Window.h>

#include "game/hud/HudNotices.h"
#include "game/hud/testsupport/HudTestWorld.h"

namespace Vornak::dov {
namespace {

using Testing::HudTestWorld;

constexpr const char* kLabel = "InGameHUD/NoticeLabel";

// The label's text after each frame, repeats folded, until it has been empty for a frame after
// showing something (or the frames run out).
std::vector<std::string> textsUntilGone(HudTestWorld& world, int32_t frames, std::vector<std::string>* colours = nullptr)
{
    std::vector<std::string> texts;
    for (int32_t frame = 0; frame < frames; ++frame) {
        world.frame();
        const std::string text = world.text(kLabel);
        if (texts.empty() || texts.back() != text) {
            texts.push_back(text);
            // The colour is read in the same frame that adds its text, so both vectors keep one
            // length and one index names one state of the label.
            if (colours)
                colours->push_back(world.property(kLabel, "TextColours"));
        }
    }
    return texts;
}

TEST(HudNotices, AFoulBallIsTypedOnTheNinthTickHeldThenEatenAway)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    world.post(FoulBallRuled());
    // The tick timer joins the clock at its next step and runs from there.
    world.frame();
    std::vector<std::string> typed;
    // The first tick shows nothing and the space arrives together with the L, so the nine
    // characters take nine ticks: one empty, then one for each of the eight letters.
    for (int32_t tick = 1; tick <= 9; ++tick) {
        world.frame();
        typed.push_back(world.text(kLabel));
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"", "F", "FO", "FOU", "FOUL ", "FOUL B", "FOUL BA", "FOUL BAL",
                                                "FOUL BALL"}));
    // The typing sound on every second character.
    EXPECT_EQ(world.sounds(), (std::vector<int32_t>{156, 156, 156, 156, 156}));
    EXPECT_EQ(world.property(kLabel, "TextColours"), kNoticeRed);
    // This stops two frames short of the 1.25 s hold, at about 1.217 s, so the whole text must
    // still stand. The four frames after it carry the clock to about 1.283 s, two frames past the
    // hold's end.
    world.step(1.25f - 2.0f / 60.0f);
    EXPECT_EQ(world.text(kLabel), "FOUL BALL");
    // Within two frames of the hold's end the front of the text is being eaten.
    world.step(4.0f / 60.0f);
    const std::string eaten = world.text(kLabel);
    // One or two eaten characters both pass, so the hold may end a frame sooner or later without
    // failing the test.
    EXPECT_TRUE(eaten == "OUL BALL" || eaten == "UL BALL") << eaten;
    world.step(0.5f);
    EXPECT_EQ(world.text(kLabel), "");
    // An empty label alone would not prove that the notice is over, since it is also empty on the
    // first tick of typing. The notice must have stopped and its entry must have left the queue.
    EXPECT_FALSE(world.hud.getNotice().isRunning());
    EXPECT_TRUE(world.hud.getNotice().getQueue().empty());
}

TEST(HudNotices, ThreeNoticesOfOneFrameShowInTurnEachInItsOwnColour)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // No frame runs between the three posts, so all of them are queued before the first is typed.
    world.post(InfieldFlyRuled());
    world.post(OutOfPlayRuled());
    world.post(HitByPitchRuled());
    std::vector<std::string> colours;
    const std::vector<std::string> texts = textsUntilGone(world, 600, &colours);
    std::vector<std::string> wholes;
    // Half-typed and half-eaten texts are dropped here. Because repeats are folded, a notice held
    // for many frames counts once, which makes the list the order in which whole notices appeared.
    for (size_t index = 0; index < texts.size(); ++index)
        if (texts[index] == "INFIELD FLY!" || texts[index] == "OUT OF PLAY" || texts[index] == "BEANBALL!")
            wholes.push_back(texts[index] + " " + colours[index]);
    EXPECT_EQ(wholes, (std::vector<std::string>{"INFIELD FLY! FFFFFFFF", "OUT OF PLAY FFFF0000", "BEANBALL! FFFFFFFF"}));
}

TEST(HudNotices, ARunScoredWhileTwoWaitDropsThemLetsTheCurrentFinishAndShowsTheScore)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    world.post(GroundRuleDoubleRuled());
    world.post(FoulBallRuled());
    world.post(OutOfPlayRuled());
    // A tenth of a second makes the ground-rule double the notice being typed while the other two
    // still wait. Without this step there would be no current notice for the run to spare.
    world.step(0.1f);
    world.root->getSituation().mHomeRuns = 2;
    world.root->getSituation().mAwayRuns = 3;
    // The ruling carries the scoring side's new total, 3, and a last argument of 1 for the
    // visitors. The home side's 2 comes from the situation, which therefore has to be set before
    // the post.
    world.post(RunScoredRuled(PlayerKey{}, 3, 1));
    std::vector<std::string> wholes;
    for (const std::string& text : textsUntilGone(world, 600))
        if (text == "GROUND-RULE DOUBLE!" || text == "FOUL BALL" || text == "OUT OF PLAY" || text == "3 - 2")
            wholes.push_back(text);
    EXPECT_EQ(wholes, (std::vector<std::string>{"GROUND-RULE DOUBLE!", "3 - 2"}));
}

TEST(HudNotices, EachRulingPushesItsTextWithItsSoundAndPlace)
{
    // A null text means that the ruling must queue no notice, and then the colour is not looked
    // at. The sounds are compared as the complete list, so an extra one fails the case.
    struct Case {
        const char* name;
        void (*post)(HudTestWorld&);
        const char* text;
        const char* colour;
        std::vector<int32_t> sounds;
        const char* position;
    };
    constexpr const char* kLayoutPlace = "";
    // An out's first number is the one shown, as 2 gives "OUT #2". The strikeout's out leaves the
    // label where it stands, while the third strike queues nothing but moves the label to the
    // walk's place. For safe calls 0.6 is announced and 0.5 is not.
    const Case cases[] = {
        {"out in the field", [](HudTestWorld& w) { w.post(OutRuled(PlayerKey{}, 2, 1, 0)); }, "OUT #2", "FFFF0000", {},
         "{{0.243751,0},{0.313889,0}}"},
        {"strikeout out", [](HudTestWorld& w) { w.post(OutRuled(PlayerKey{}, 1, 1, 3)); }, "OUT #1", "FFFF0000", {},
         kLayoutPlace},
        {"double play", [](HudTestWorld& w) { w.post(OutRuled(PlayerKey{}, 2, 2, 1)); }, "DOUBLE PLAY!", "FFFF0000",
         {170}, "{{0.243751,0},{0.313889,0}}"},
        {"triple play", [](HudTestWorld& w) { w.post(OutRuled(PlayerKey{}, 3, 3, 2)); }, "TRIPLE PLAY!!", "FFFF0000",
         {171}, "{{0.243751,0},{0.313889,0}}"},
        {"walk", [](HudTestWorld& w) { w.post(BaseOnBallsRuled()); }, "BATTER WALKED!", "FFFFFFFF", {},
         "{{0.316796,0},{0.8,0}}"},
        {"late safe call", [](HudTestWorld& w) { w.post(SafeSignaled(0, 0.6f)); }, "SAFE!", "FFFFFFFF", {},
         "{{0.243751,0},{0.313889,0}}"},
        {"quick safe call", [](HudTestWorld& w) { w.post(SafeSignaled(0, 0.5f)); }, nullptr, nullptr, {}, kLayoutPlace},
        {"third strike", [](HudTestWorld& w) { w.post(StrikeRuled(3, 0)); }, nullptr, nullptr, {},
         "{{0.316796,0},{0.8,0}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudTestWorld world;
        ASSERT_NE(world.root, nullptr);
        CEGUI::String base;
        // The layout's own position has to be read before the ruling is posted, because the ruling
        // may move the label and the value is needed twice below.
        const std::string layoutPlace = world.window(kLabel)->getProperty(base, "Position").c_str();
        c.post(world);
        const std::deque<HudFurlAndChomp::Entry>& queue = world.hud.getNotice().getQueue();
        if (c.text) {
            // The size is asserted because front() on an empty deque is undefined. No frame has
            // run since the post, so the entry is still whole and no typing sound mixes into the
            // list checked below.
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue.front().mText, c.text);
            EXPECT_EQ(queue.front().mColour, c.colour);
        } else {
            EXPECT_TRUE(queue.empty());
        }
        EXPECT_EQ(world.sounds(), c.sounds);
        EXPECT_EQ(world.property(kLabel, "Position"), *c.position ? std::string(c.position) : layoutPlace);
        // A play's start puts the label back.
        world.post(PlayStarted());
        EXPECT_EQ(world.property(kLabel, "Position"), layoutPlace);
    }
}

TEST(HudNotices, AFairBallIsAnnouncedOnlyNearAFoulLineAndNeverAfterAnInfieldFly)
{
    struct Case {
        float x;
        float y;
        bool infieldFly;
        bool announced;
    };
    // The foul lines run along the two axes: 0.2 from one or 0.4 from the other is near enough,
    // while a ball at (10, 10) is far from both. The last case repeats the first position, so only
    // the infield fly can silence it.
    const Case cases[] = {
        {10.0f, 0.2f, false, true}, {10.0f, 10.0f, false, false}, {0.4f, 10.0f, false, true},
        {10.0f, 0.2f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.infieldFly ? " after an infield fly" : ""));
        HudTestWorld world;
        ASSERT_NE(world.root, nullptr);
        world.post(PlayStarted());
        if (c.infieldFly)
            world.post(InfieldFlyRuled());
        world.ball.setGroundPosition({c.x, c.y});
        world.post(FairBallRuled());
        const auto& queue = world.hud.getNotice().getQueue();
        // The infield fly leaves its own notice in the queue, so the last text is compared instead
        // of testing for an empty queue. The emptiness check comes first to keep back() valid.
        EXPECT_EQ(!queue.empty() && queue.back().mText == "FAIR BALL", c.announced);
    }
    EXPECT_TRUE(isNearFoulLine(10.0f, 0.2f));
    EXPECT_FALSE(isNearFoulLine(10.0f, 10.0f));
}

TEST(HudNotices, TheScoreReadsVisitorsFirstWhicheverSideScored)
{
    // The flag is true when the home side scored, and the scoring side's total comes before the
    // other's: home with 4 against 2 reads "2 - 4", visitors with 4 against 2 read "4 - 2".
    EXPECT_EQ(scoreNoticeText(true, 4, 2), "2 - 4");
    EXPECT_EQ(scoreNoticeText(false, 4, 2), "4 - 2");
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    world.root->getSituation().mAwayRuns = 5;
    // The home side's 1 is taken from the ruling, as the situation is given only the visitors' 5.
    world.post(RunScoredRuled(PlayerKey{}, 1, 0));
    EXPECT_EQ(world.hud.getNotice().getQueue().back().mText, "5 - 1");
}

TEST(HudNotices, ASoloHomeRunOf120MetresShowsHomerunAnd394FeetAndAGrandSlamItsName)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // 120 m is 393.7 feet, which is rounded to 394 and not cut to 393.
    world.post(HomerunRuled(1, 120.0f));
    EXPECT_EQ(world.text("InGameHUD/Homerun/Label"), "homerun!");
    EXPECT_EQ(world.text("InGameHUD/Homerun/Distance"), "394 FT");
    EXPECT_TRUE(world.story("Homerun")->isActive());
    world.post(HomerunRuled(4, 100.0f));
    EXPECT_EQ(world.text("InGameHUD/Homerun/Label"), "Grand Slam!");
}

} // namespace
} // namespace Vornak::dov
