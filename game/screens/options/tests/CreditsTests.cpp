// The credits' way out on the one music record: leaving in the front end asks for the title's
// track, so a fade-in under way hands its share on to a short fade-out; leaving in a game stops
// the music.
#include <gtest/gtest.h>

#include "game/match/setup/MatchHost.h"
#include "game/presentation/MusicFade.h"
#include "game/screens/credits/CreditsScreen.h"

namespace Vornak::dov {
namespace {

// A host that keeps only the music, installed for its lifetime.
class MusicHost final : public MatchHost {
public:
    MusicHost() { setMatchHost(this); }
    ~MusicHost() { setMatchHost(nullptr); }
    MusicHost(const MusicHost&) = delete;
    MusicHost& operator=(const MusicHost&) = delete;

    Game::World* getGameWorld() override { return nullptr; }
    Input::InputService* getInputService() override { return nullptr; }
    const Plinth::PCameraProjection* getActiveCamera() const override { return nullptr; }
    void setActiveCamera(Plinth::PCameraProjection*) override {}
    Audio::AudioSystem* getAudioSystem() override { return nullptr; }
    MusicFade& getMusicFade() override { return mMusic; }

    MusicFade mMusic;
};

TEST(Credits, LeavingInTheFrontEndHandsAFadeInUnderWayOnToTheTitlesTrack)
{
    MusicHost host;
    // The credits' track fading in, 2 s into 4 s.
    host.mMusic.startChange(CreditsScreen::kCreditsMusic, 4.0f);
    host.mMusic.advance(4.0f);
    host.mMusic.advance(2.0f);
    ASSERT_EQ(host.mMusic.getState(), MusicFade::kFadingIn);

    CreditsScreen credits;
    credits.setReturn(nullptr, true);
    bool closeNow = false;
    EXPECT_EQ(credits.runOwnBackSteps(closeNow), Plinth::PE_OK);
    EXPECT_TRUE(closeNow);
    EXPECT_EQ(host.mMusic.getState(), MusicFade::kFadingOut);
    EXPECT_EQ(host.mMusic.getNextKind(), CreditsScreen::kFrontEndMusic);
    EXPECT_FLOAT_EQ(host.mMusic.getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(host.mMusic.getElapsed(), 0.25f);
}

TEST(Credits, LeavingInAGameStopsTheMusic)
{
    MusicHost host;
    host.mMusic.startChange(CreditsScreen::kCreditsMusic, 0.5f);
    host.mMusic.advance(0.5f);

    CreditsScreen credits;
    credits.setReturn(nullptr, false);
    bool closeNow = false;
    EXPECT_EQ(credits.runOwnBackSteps(closeNow), Plinth::PE_OK);
    EXPECT_EQ(host.mMusic.getCurrentKind(), MusicFade::kNoMusic);
    EXPECT_EQ(host.mMusic.getState(), MusicFade::kSteady);
}

} // namespace
} // namespace Vornak::dov
