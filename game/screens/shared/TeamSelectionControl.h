#pragma once
// A side's team carousel: the twelve team logos ("set:TeamLogos image:1" to 12), the k-th team of
// the list shown with logo k, each team with its configurations and the one selected. The centre
// team's name, its configuration's name (with arrows to the neighbouring configurations when there
// is more than one to choose) and the controller glyphs are child windows of the carousel window.
// When a scroll stops the carousel tells its team key (owner, configuration, team); when one starts
// or stops it asks for the card images of a custom configuration its local owner made.
#include <cstdint>
#include <string>
#include <vector>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/widgets/ImageButton.h"
#include "game/menus/widgets/ImageCarousel.h"
#include "game/season/teams/TeamConfigurations.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

struct TeamKey {
    uint32_t mOwner = 0;
    int32_t mConfigurationID = 0;
    int32_t mTeamID = 0;
};

// A request for the card images of a custom team configuration, for the local user who owns it:
// the key the images are kept under (owner, configuration, team, the carousel's index, a word 0)
// and that user.
struct CardImageRequest {
    uint32_t mOwner = 0;
    int32_t mConfigurationID = 0;
    int32_t mTeamID = 0;
    uint32_t mIndex = 0;
    uint32_t mReserved = 0;
    Input::InputOwner* mUser = nullptr;
};

class TeamSelectionControl : public ImageCarousel<5> {
public:
    static constexpr uint32_t kLogoCount = 12;
    static constexpr float kGlowOffset = 1.5f;
    static constexpr float kGlowAmplitude = 0.3f;
    static constexpr float kNameFade = 0.2f;
    static constexpr const char* kNewEntryName = "new";
    static constexpr const char* kUnnamedConfiguration = "Default";
    // setGlyphs: the shoulder glyphs (a side with a player) and the trigger glyphs (the computer's
    // side while the other has a player).
    static constexpr uint32_t kShoulderGlyphs = 1;
    static constexpr uint32_t kTriggerGlyphs = 2;

    struct Configuration {
        int32_t mID = 0;
        std::string mName;
        uint32_t mOwner = 0;
    };
    struct Item {
        int32_t mTeamID = 0;
        std::string mName;
        std::vector<Configuration> mConfigurations;
        uint32_t mSelected = 0;
    };

    // A configuration joins the list unless one of the same ID and owner is there; it goes before a
    // last entry of ID 0 (the "new" entry), else at the end.
    static void addConfiguration(std::vector<Configuration>& list, const Configuration& configuration);

    // The carousel on the layout's window with the list, `centreItem` in the middle. PE_NOT_FOUND
    // (19) for a missing layout, carousel window or god-rays decoration; the carousel stays as far
    // as it was built.
    Plinth::PResult build(Gui::Layout* layout, const char* windowName, const std::vector<TeamConfigurationListing::Team>& teams,
                          uint32_t index, uint32_t centreItem, bool newEntry, Event::ConnectionManager& connections);
    // A deleted configuration leaves every team's list; a team whose selection fell beyond its
    // list selects its first entry. The centre's labels follow.
    void removeConfiguration(int32_t configurationID);
    // A first list fills the items; a later one merges team k into item k.
    void mergeTeams(const std::vector<TeamConfigurationListing::Team>& teams);
    Plinth::PResult queueScrollRight() { return queueScroll(kForward); }
    Plinth::PResult queueScrollLeft() { return queueScroll(kBackward); }
    void clearQueuedScrolls() { mQueueLength = 0; }
    // The team's configuration of that ID selected and the team put in the middle; an unknown team
    // or configuration changes nothing of it.
    void selectConfiguration(int32_t teamID, int32_t configurationID);
    // The centre team's previous (-1) or next (+1) configuration, round its list.
    void selectAdjacentConfiguration(int32_t step);
    // The configuration arrows and names for the centre team.
    void refreshCentreLabels();
    void setGlyphs(uint32_t glyphs);
    // Asks for the centre configuration's card images when it is a custom one (ID not 0) whose
    // owner is a joined local user; nothing otherwise.
    void requestCentreCardImages();

    uint32_t centreIndex() const { return mItems.getCount() ? (mCurrentIndex + kMiddleSlot) % mItems.getCount() : 0; }
    // Null while no team fills the middle.
    const Item* centreItem() const;
    const Configuration* centreConfiguration() const;
    TeamKey centreKey() const;
    bool isBuilt() const { return mBuilt; }

    void onScrollStarted() override;
    void onScrollFinished() override;
    void onPreviousConfiguration(const ButtonEvent*) { selectAdjacentConfiguration(-1); }
    void onNextConfiguration(const ButtonEvent*) { selectAdjacentConfiguration(1); }

    std::vector<Item> mTeams;
    Event::ImmediateSource<TeamKey> mTeamKey;
    // Heard by whatever draws the players' card images.
    Event::ImmediateSource<const CardImageRequest*> mCardImagesRequested;
    Gui::Window* mTeamName = nullptr;
    Gui::Window* mConfigurationName = nullptr;
    Gui::Window* mOwnerName = nullptr;
    Gui::Window* mConfigurationArrows[2] = {};
    Gui::Window* mGlyphs[4] = {};
    ImageButton mConfigurationButtons[2];
    uint32_t mIndex = 0;
    bool mNewEntry = false;
    bool mBrowsing = false;
    // No player on the side: the carousel is the computer's.
    bool mInactive = false;

private:
    void placeCentre(uint32_t item);
    void showCentreName();

    bool mBuilt = false;
};

} // namespace Vornak::dov
