// The jumbotron's sequence on the menus' test entities over CEGUI's null renderer, its screen a
// stand-in, the clock stepped by the tests and the presentation's counter fixed: the batter card at
// each play's start and the advertisements after 15 s without a pitch, the advertisement cycle's
// draws, the celebration clips through their transitions, the screen out of view, a display
// change, and a screen that cannot be made.
#include <gtest/gtest.h>

#include <CEGUI/System.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/hud/jumbotron/Jumbotron.h"
#include "game/hud/jumbotron/JumbotronContent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/presentation/CrowdCounters.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {
namespace {

using Testing::kWhole;
using Testing::win;

constexpr const char* kCard = "Ads_Jumbotron_PlayerStats";
constexpr const char* kStatic = "Ads_Jumbotron_StaticTransition";
constexpr const char* kHypnotic = "Ads_Jumbotron_HypnoticTransition";
constexpr float kStory_s = 0.5f;
constexpr float kHypnoticStory_s = 1.5f;

// The presentation counter's n-th draw (from 1) since its reset, which hashes 256 first, and that
// draw as a fraction.
uint32_t presentationDraw(uint32_t n) { return counterHash(256 + n - 1); }
float presentationFraction(uint32_t n) { return crowdFraction(presentationDraw(n)); }

// The screen as the tests see it: whether it was made, the sizes it was given and whether the
// camera sees it.
class StandInScreen final : public JumbotronScreen {
public:
    Plinth::PResult create(const Plinth::PSharray<Gui::Layout*>& layouts, uint32_t width, uint32_t height) override
    {
        mLayoutCount = layouts.getCount();
        mSizes.push_back({width, height});
        return mCreateResult;
    }
    void resize(uint32_t width, uint32_t height) override { mSizes.push_back({width, height}); }
    bool isInView() const override { return mInView; }
    void release() override { ++mReleases; }

    Plinth::PResult mCreateResult = Plinth::PE_OK;
    uint32_t mLayoutCount = 0;
    std::vector<std::pair<uint32_t, uint32_t>> mSizes;
    bool mInView = true;
    int mReleases = 0;
};

class TestJumbotron final : public Jumbotron {
public:
    explicit TestJumbotron(Plinth::PResult createResult) : mCreateResult(createResult) {}
    StandInScreen* mScreenSeen = nullptr;

protected:
    std::unique_ptr<JumbotronScreen> makeScreen() override
    {
        auto screen = std::make_unique<StandInScreen>();
        screen->mCreateResult = mCreateResult;
        mScreenSeen = screen.get();
        return screen;
    }

private:
    Plinth::PResult mCreateResult;
};

std::string cardLayout()
{
    return Testing::layoutFile(win(
        "DefaultWindow", "PlayerStats", kWhole.c_str(),
        win("DefaultWindow", "Content", kWhole.c_str(),
            win("DefaultWindow", "NameContainer", kWhole.c_str(), win("DefaultWindow", "Name", kWhole.c_str())))));
}

// Every clip the screen shows: the card, the four celebrations, the seven advertisements and the
// two transitions, each a window of its own name.
std::vector<std::string> clipNames()
{
    std::vector<std::string> names;
    for (int32_t kind = 1; kind <= 4; ++kind)
        names.push_back(jumbotronContentLayout(kind));
    for (uint32_t index = 0; index < kJumbotronAdvertisementCount; ++index)
        names.push_back(jumbotronAdvertisementLayout(index));
    names.push_back(kStatic);
    names.push_back(kHypnotic);
    return names;
}

Testing::MenuEntity::LayoutText clipLayout(const std::string& name)
{
    return {name + ".layout", Testing::layoutFile(win("DefaultWindow", name.c_str(), kWhole.c_str()))};
}

struct JumbotronRig {
    explicit JumbotronRig(Plinth::PResult createResult = Plinth::PE_OK) : jumbotron(createResult)
    {
        resetGlobalRandomState(0);
        resetCrowdCounters();
    }
    ~JumbotronRig()
    {
        resetGlobalRandomState(0);
        resetCrowdCounters();
    }

    // The entity with every layout and a story of kStory_s for each clip's enter and exit (the
    // hypnotic one's enter lasts kHypnoticStory_s), the jumbotron on it.
    void start()
    {
        const std::vector<std::string> n = clipNames();
        entity.reset(new Testing::MenuEntity(
            Jumbotron::kEntityName,
            {{std::string(kCard) + ".layout", cardLayout()}, clipLayout(n[0]), clipLayout(n[1]), clipLayout(n[2]),
             clipLayout(n[3]), clipLayout(n[4]), clipLayout(n[5]), clipLayout(n[6]), clipLayout(n[7]),
             clipLayout(n[8]), clipLayout(n[9]), clipLayout(n[10]), clipLayout(n[11]), clipLayout(n[12])}));
        entity->addTimedStory("Ads_Jumbotron_PlayerStats_Enter", "PlayerStats", kStory_s);
        for (const std::string& name : n) {
            const float enter = name == kHypnotic ? kHypnoticStory_s : kStory_s;
            entity->addTimedStory((name + "_Enter").c_str(), name.c_str(), enter);
            entity->addTimedStory((name + "_Exit").c_str(), name.c_str(), kStory_s);
        }
        entity->start(jumbotron);
        // Switched on, as the match's actor is once added: its every-frame step runs.
        entity->simulation().activateSimulation();
    }

    // The one layout shown, by its clip name; "" when none or several are.
    std::string shown() const
    {
        std::string found;
        std::vector<std::string> names = clipNames();
        names.push_back(kCard);
        for (const std::string& name : names) {
            if (entity->isShown((name + ".layout").c_str())) {
                if (!found.empty())
                    return "";
                found = name;
            }
        }
        return found;
    }
    // Frames as the game runs them for that long.
    void play(float seconds) { Testing::playFrames(int(seconds / Testing::kFrame_s + 0.5f), {entity.get()}); }

    Testing::MenuTestHost host;
    TestJumbotron jumbotron;
    std::unique_ptr<Testing::MenuEntity> entity;
};

TEST(JumbotronContent, RulingsAndCinematicsChooseTheirClips)
{
    using C = JumbotronContent;
    const struct {
        int32_t cinematic;
        int32_t outsOnPlay;
        bool grandSlam;
        std::optional<C> content;
    } cases[] = {
        {0, 0, false, C::Advertisements}, {1, 0, false, C::Advertisements}, {10, 2, true, C::Advertisements},
        {2, 0, false, C::BatterCard},     {2, 1, true, C::BatterCard},       {2, 2, false, C::DoublePlay},
        {2, 3, false, C::TriplePlay},     {7, 0, false, C::HomeRun},         {7, 0, true, C::GrandSlam},
        {3, 0, false, std::nullopt},      {11, 2, true, std::nullopt},       {-1, 0, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cinematic " << c.cinematic << ", outs " << c.outsOnPlay);
        EXPECT_EQ(contentForCinematic(c.cinematic, c.outsOnPlay, c.grandSlam), c.content);
    }
    EXPECT_EQ(contentForOut(1), std::nullopt);
    EXPECT_EQ(contentForOut(2), C::DoublePlay);
    EXPECT_EQ(contentForOut(3), C::TriplePlay);
    EXPECT_EQ(jumbotronContentLayout(5), nullptr);
    EXPECT_EQ(jumbotronAdvertisementLayout(7), nullptr);
    EXPECT_EQ(jumbotronStoryName("Ads_Jumbotron_HomeRun", false), "Ads_Jumbotron_HomeRun_Exit");
}

TEST(Jumbotron, EachPlayStartsOnTheBatterCardAndFifteenSecondsWithoutAPitchStartTheAdvertisements)
{
    JumbotronRig rig;
    rig.start();
    ASSERT_TRUE(rig.jumbotron.isLive());
    // Made at the display's size with all fourteen layouts drawing into it.
    EXPECT_EQ(rig.jumbotron.mScreenSeen->mLayoutCount, 14u);
    EXPECT_EQ(rig.jumbotron.mScreenSeen->mSizes, (std::vector<std::pair<uint32_t, uint32_t>>{{1280, 720}}));
    EXPECT_EQ(rig.shown(), "");

    rig.jumbotron.onPlayStarting(PlayStarting());
    EXPECT_EQ(rig.shown(), kCard);
    rig.play(Jumbotron::kIdle_s - 0.1f);
    EXPECT_EQ(rig.shown(), kCard);
    rig.play(0.2f);
    // The first draw of the counter picks the advertisement, at once.
    const uint32_t first = presentationDraw(1) % kJumbotronAdvertisementCount;
    EXPECT_TRUE(rig.jumbotron.isCyclingAdvertisements());
    EXPECT_EQ(rig.jumbotron.getAdvertisementIndex(), first);
    EXPECT_EQ(rig.shown(), jumbotronAdvertisementLayout(first));

    // A pitch within the 15 s keeps the card up.
    rig.jumbotron.onPlayStarting(PlayStarting());
    EXPECT_EQ(rig.shown(), kCard);
    EXPECT_FALSE(rig.jumbotron.isCyclingAdvertisements());
    rig.play(5.0f);
    rig.jumbotron.onBallPitched(BallPitched());
    rig.play(Jumbotron::kIdle_s);
    EXPECT_EQ(rig.shown(), kCard);
}

// Drawn from the presentation's counter: the game's shared counter is never touched, so the match
// plays the same with the screen or without it.
TEST(Jumbotron, AdvertisementsFollowOneAnotherThroughTransitionsDrawnFromThePresentationCounter)
{
    JumbotronRig rig;
    rig.start();
    rig.jumbotron.onCinematicStarting(CinematicStarting(0, false));
    // The opening cinematic: a static transition of 0.6 s plus up to 0.6 s (draw 1), then the
    // advertisement of draw 2, which enters, stays 0.2 s plus up to 2.8 s (draw 3) and leaves; the
    // fourth draw chooses the transition before the next advertisement (draw 5 or 6).
    EXPECT_EQ(rig.shown(), kStatic);
    const float transition = 0.6f + 0.6f * presentationFraction(1);
    rig.play(transition - 0.05f);
    EXPECT_EQ(rig.shown(), kStatic);
    rig.play(0.1f);
    const uint32_t first = presentationDraw(2) % kJumbotronAdvertisementCount;
    EXPECT_EQ(rig.shown(), jumbotronAdvertisementLayout(first));
    const float stay = 0.2f + 2.8f * presentationFraction(3);
    rig.play(kStory_s + stay - 0.1f);
    EXPECT_EQ(rig.shown(), jumbotronAdvertisementLayout(first));
    // The exit plays on the same layout, and only its end brings the transition.
    rig.play(0.2f);
    EXPECT_EQ(rig.shown(), jumbotronAdvertisementLayout(first));
    rig.play(kStory_s);
    const bool hypnotic = presentationFraction(4) < 0.2f;
    EXPECT_EQ(rig.shown(), hypnotic ? kHypnotic : kStatic);
    const float next = hypnotic ? kHypnoticStory_s : 0.6f + 0.6f * presentationFraction(5);
    rig.play(next + 0.1f);
    const uint32_t second = presentationDraw(hypnotic ? 5 : 6) % kJumbotronAdvertisementCount;
    EXPECT_EQ(rig.shown(), jumbotronAdvertisementLayout(second));
    EXPECT_EQ(rig.jumbotron.getAdvertisementIndex(), second);
    EXPECT_EQ(getGlobalRandomState().mCounter, 0u);
}

TEST(Jumbotron, ADoublePlayShowsItsClipAtTheSecondOutAndAgainAtTheNewBatter)
{
    JumbotronRig rig;
    rig.start();
    rig.jumbotron.onPlayStarting(PlayStarting());
    rig.jumbotron.onOutRuled(OutRuled(PlayerKey{}, 1, 1, 0));
    EXPECT_EQ(rig.shown(), kCard);
    rig.jumbotron.onOutRuled(OutRuled(PlayerKey{}, 2, 2, 0));
    EXPECT_EQ(rig.shown(), kStatic);
    rig.play(1.25f);
    EXPECT_EQ(rig.shown(), "Ads_Jumbotron_DoublePlay");
    // The new batter's cinematic shows the double play again, not the card.
    rig.jumbotron.onCinematicStarting(CinematicStarting(2, false));
    rig.play(1.25f);
    EXPECT_EQ(rig.shown(), "Ads_Jumbotron_DoublePlay");
    // A third out on the play is a triple play; the next play's new batter gets his card.
    rig.jumbotron.onOutRuled(OutRuled(PlayerKey{}, 3, 3, 0));
    rig.play(1.25f);
    EXPECT_EQ(rig.shown(), "Ads_Jumbotron_TriplePlay");
    rig.jumbotron.onPlayStarting(PlayStarting());
    rig.jumbotron.onCinematicStarting(CinematicStarting(2, false));
    rig.play(1.25f);
    EXPECT_EQ(rig.shown(), kCard);
}

TEST(Jumbotron, AGrandSlamShowsItsClipAndTheNextPlayClearsIt)
{
    JumbotronRig rig;
    rig.start();
    const struct {
        int32_t runs;
        const char* clip;
    } plays[] = {{4, "Ads_Jumbotron_GrandSlam"}, {2, "Ads_Jumbotron_HomeRun"}, {1, "Ads_Jumbotron_HomeRun"}};
    for (const auto& play : plays) {
        SCOPED_TRACE(play.runs);
        rig.jumbotron.onPlayStarting(PlayStarting());
        EXPECT_FALSE(rig.jumbotron.isGrandSlam());
        rig.jumbotron.onHomerunRuled(HomerunRuled(play.runs, 120.0f));
        rig.jumbotron.onCinematicStarting(CinematicStarting(7, false));
        rig.play(1.25f);
        EXPECT_EQ(rig.shown(), play.clip);
    }
}

TEST(Jumbotron, ACelebrationDuringAnAdvertisementEndsTheCycleBeforeTheAdvertisementLeaves)
{
    JumbotronRig rig;
    rig.start();
    rig.jumbotron.onPlayStarting(PlayStarting());
    rig.play(Jumbotron::kIdle_s + 0.1f);
    ASSERT_TRUE(rig.jumbotron.isCyclingAdvertisements());
    // Entered and waiting to leave, the advertisement is cut by a home run's clip.
    rig.play(kStory_s + 0.05f);
    rig.jumbotron.onCinematicStarting(CinematicStarting(7, false));
    rig.play(1.25f);
    EXPECT_EQ(rig.shown(), "Ads_Jumbotron_HomeRun");
    EXPECT_FALSE(rig.jumbotron.isCyclingAdvertisements());
    // No exit and no next advertisement follow.
    rig.play(10.0f);
    EXPECT_EQ(rig.shown(), "Ads_Jumbotron_HomeRun");
}

TEST(Jumbotron, OutOfViewTheLayoutHidesAndItsStoriesWaitUntilTheScreenIsSeenAgain)
{
    JumbotronRig rig;
    rig.start();
    rig.jumbotron.onPlayStarting(PlayStarting());
    rig.play(Jumbotron::kIdle_s + 0.05f);
    const std::string advertisement = rig.shown();
    ASSERT_FALSE(advertisement.empty());
    rig.jumbotron.mScreenSeen->mInView = false;
    rig.play(0.1f);
    EXPECT_EQ(rig.shown(), "");
    // The celebration's transition does not start its story while blocked; seen again, the
    // clip's layout shows.
    rig.jumbotron.onCinematicStarting(CinematicStarting(7, false));
    Gui::AnimationStoryInstance* transition = rig.entity->gui().getAnimationStoryInstance("Ads_Jumbotron_StaticTransition_Enter");
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->isBlocked());
    EXPECT_FALSE(transition->isActive());
    rig.jumbotron.mScreenSeen->mInView = true;
    rig.play(1.25f);
    EXPECT_EQ(rig.shown(), "Ads_Jumbotron_HomeRun");
    EXPECT_FALSE(transition->isBlocked());
}

TEST(Jumbotron, ADisplayChangeHandsTheScreenTheDisplaysNewSize)
{
    JumbotronRig rig;
    rig.start();
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    renderer.setDisplaySize({1920.0f, 1080.0f});
    rig.host.mDisplayResized.raise(true);
    renderer.setDisplaySize({1280.0f, 720.0f});
    EXPECT_EQ(rig.jumbotron.mScreenSeen->mSizes,
              (std::vector<std::pair<uint32_t, uint32_t>>{{1280, 720}, {1920, 1080}}));
    rig.jumbotron.release();
    EXPECT_EQ(rig.jumbotron.getScreen(), nullptr);
    rig.host.mDisplayResized.raise(true);
}

// The match's state root in a test application, whose events the world delivers.
struct LiveRoot {
    LiveRoot()
    {
        resetMatchSetup();
        root = static_cast<GameStateRoot*>(
            buildScreenEntity({}, Plinth::getClassDescriptorFor<GameStateRoot>(),
                              [](void* place) -> Game::SimulationLogic* { return new (place) GameStateRoot(); }));
    }
    ~LiveRoot() { resetMatchSetup(); }
    void post(const auto& event)
    {
        root->post(event);
        application.getGameWorld().getGameEventQueue().dispatchAll();
    }

    Testing::TestMenuApplication application;
    GameStateRoot* root = nullptr;
};

TEST(Jumbotron, AScreenThatCannotBeMadeLeavesTheJumbotronDeafAndBlank)
{
    for (const Plinth::PResult result : {Plinth::PE_OK, Plinth::PE_NOT_FOUND, Plinth::PE_OUT_OF_MEMORY}) {
        SCOPED_TRACE(Plinth::PError::getErrorString(result));
        LiveRoot match;
        ASSERT_NE(match.root, nullptr);
        JumbotronRig rig(result);
        rig.start();
        EXPECT_EQ(rig.jumbotron.isLive(), result == Plinth::PE_OK);
        EXPECT_EQ(rig.jumbotron.getScreen() != nullptr, result == Plinth::PE_OK);
        match.post(PlayStarting());
        EXPECT_EQ(rig.shown(), result == Plinth::PE_OK ? kCard : "");
    }
}

TEST(Jumbotron, TheBatterCardNamesTheBatterOfTheSideAtBatShowingHisNameLiterally)
{
    LiveRoot match;
    ASSERT_NE(match.root, nullptr);
    Lineup& away = getMatchSetup().mAwayTeam->mLineup;
    LineupEntry& batter = away.getEntries()[0];
    batter.mPlayerID = 7;
    batter.mBattingOrder = 1;
    batter.mFirstName = "Ray";
    batter.mLastName = "[Boom]";
    away.rebuildBattingTable();
    JumbotronRig rig;
    rig.start();
    rig.jumbotron.onPlayStarting(PlayStarting());
    Gui::Window* name = rig.entity->layout("Ads_Jumbotron_PlayerStats.layout")->getWindow(Jumbotron::kNameWindow);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->getText()), "Ray \\[Boom]");
}

} // namespace
} // namespace Vornak::dov
