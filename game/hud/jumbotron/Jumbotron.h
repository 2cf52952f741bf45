#pragma once
// The stadium's big screen. Its layouts draw into a texture on the level's "Jumbotron" mesh
// (JumbotronScreen) and show the match: each play starts on the batter's card with the line score;
// 15 s without a pitch start the advertisements, one after another with a static or, about one
// time in five, a hypnotic clip between them; outs of a double or triple play, home runs and
// cinematics switch to their clip through a short transition clip. Random draws come from the
// crowd's counter that the presentation shares, never from the game's, so that the game plays the
// same with the screen or without it. While the mesh is out of view its layout is hidden and no
// story starts. A level without the mesh leaves the screen blank and the jumbotron deaf.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "events/GameEvents.h"
#include "game/hud/jumbotron/JumbotronContent.h"
#include "game/hud/jumbotron/JumbotronScreen.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/portraits/MugShotPair.h"
#include "game/screens/postgame/LineScoreBoard.h"

namespace Vornak::Gui {
class AnimationStoryInstance;
class Layout;
} // namespace Vornak::Gui

namespace Vornak::dov {

class Jumbotron : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Jumbotron);

    static constexpr const char* kEntityName = "JumbotronScreens";
    static constexpr const char* kNameWindow = "PlayerStats/Content/NameContainer/Name";
    static constexpr const char* kLogoWindow = "PlayerStats/Content/NameContainer/TeamLogo";
    static constexpr const char* kMugshotWindow = "PlayerStats/Content/BatterImage/Clipper/Mugshot";
    static constexpr const char* kScoreBoardPrefix = "PlayerStats/Content/ScoreBoard/ScoreBoxesContainer";
    static constexpr float kIdle_s = 15.0f;
    // A static transition lasts 0.6 s plus up to 0.6 s more; an advertisement stays 0.2 s plus up
    // to 2.8 s more once it has entered.
    static constexpr float kStaticTransition_s = 0.6f;
    static constexpr float kAdvertisementStay_s = 0.2f;
    static constexpr float kAdvertisementStayRange_s = 2.8f;
    static constexpr float kHypnoticChance = 0.2f;
    static constexpr int32_t kGrandSlamRuns = 4;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/InGameUI.ags#JumbotronLayouts",
        .mStories = "harvo/media/gui/animations/JumbotronAnimations.ags#Jumbotron_anim_stories",
        .mDatabase = true,
        .mActiveOnAdd = true,
    };

    Jumbotron();
    ~Jumbotron() override;

    void initialise() override;
    void release() override;

    void onPlayStarting(PlayStarting event);
    void onBallPitched(BallPitched event);
    void onHomerunRuled(HomerunRuled event);
    void onOutRuled(OutRuled event);
    void onCinematicStarting(CinematicStarting event);
    void onDisplayResized(bool resized);

    // Content of that kind: at once when immediate, else after the transition clip.
    void requestContent(JumbotronContent content, JumbotronTransition transition, bool immediate);

    // False when initialisation stopped: no texture or no screen mesh.
    bool isLive() const { return mLive; }
    JumbotronScreen* getScreen() const { return mScreen.get(); }
    bool isGrandSlam() const { return mGrandSlam; }
    bool isCyclingAdvertisements() const { return mAdCycle; }
    uint32_t getAdvertisementIndex() const { return mAdIndex; }

protected:
    // The screen the layouts draw on; tests stand in their own.
    virtual std::unique_ptr<JumbotronScreen> makeScreen();

private:
    void showContent();
    // The story-end connection dropped, the cycle's flag cleared and its pending step cancelled.
    void stopAdvertisements();
    void showBatterCard();
    void fillScoreBoard();
    // Stops the story playing (its waiting entries start first), hides every layout and shows
    // "<name>.layout".
    Gui::Layout* showLayout(const char* name);
    // The story of that name becomes the one playing, blocked while the screen is out of view;
    // null, silently, when the entity has none.
    Gui::AnimationStoryInstance* prepareStory(const std::string& name);
    // The layout's enter or exit story played.
    Gui::AnimationStoryInstance* playStory(Gui::Layout* layout, const char* name, bool entering);
    void startAdvertisement();
    void onAdvertisementEntered();
    void onAdvertisementStayed(float);
    void onAdvertisementLeft();
    void onIdle(float);
    void onTransitionDone(float);
    void onFrame(float);

    std::unique_ptr<JumbotronScreen> mScreen;
    LineScoreBoard mScoreBoard;
    // The batter card's mug shots, both sides held until release.
    MugShotPair mMugShots;
    Gui::Layout* mShown = nullptr;
    Gui::AnimationStoryInstance* mStory = nullptr;
    Event::ConnectionHandle mStoryEnd;
    int32_t mContentKind = 0;
    int32_t mOutsOnPlay = 0;
    bool mGrandSlam = false;
    bool mAdCycle = false;
    uint32_t mAdIndex = 0;
    bool mLive = false;
    bool mInView = true;
    Event::ConnectionManager mEventConnections;
    Event::ConnectionHandle mDisplayConnection;
};

// The jumbotron's actor beside the match's menus and overlays, unless the level has one.
void makeJumbotron();

} // namespace Vornak::dov
