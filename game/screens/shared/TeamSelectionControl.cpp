/*
 * Keeps the carousel's position, the team list and the child windows in step. The centre team is
 * not stored but worked out from the scroll position, so labels, team key and card image requests
 * all read the same source. Code that changes the position or a selection must therefore do so
 * before it refreshes the labels or raises the key.
 */
#include "game/screens/shared/TeamSelectionControl.h"

#include <algorithm>
#include <cstdio>

#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {

namespace {

constexpr const char* kGlyphParts[4] = {"__auto_LeftShoulder", "__auto_RightShoulder", "__auto_LeftTrigger",
                                        "__auto_RightTrigger"};
constexpr const char* kArrowParts[2] = {"__auto_TeamConfigArrowLeft", "__auto_TeamConfigArrowRight"};

} // namespace

void TeamSelectionControl::addConfiguration(std::vector<Configuration>& list, const Configuration& configuration)
{
    // ID and owner must both match, so the same ID under two owners gives two entries.
    const bool known = std::any_of(list.begin(), list.end(), [&](const Configuration& entry) {
        return entry.mID == configuration.mID && entry.mOwner == configuration.mOwner;
    });
    if (known)
        return;
    // Keeps the ID 0 entry last: adding 5 to the IDs 3, 0 gives 3, 5, 0.
    if (!list.empty() && list.back().mID == 0)
        list.insert(list.end() - 1, configuration);
    else
        list.push_back(configuration);
}

Plinth::PResult TeamSelectionControl::build(Gui::Layout* layout, const char* windowName,
                                            const std::vector<TeamConfigurationListing::Team>& teams, uint32_t index,
                                            uint32_t centreItem, bool newEntry, Event::ConnectionManager& connections)
{
    if (!layout || !layout->findWindow(windowName))
        return Plinth::PE_NOT_FOUND;
    mItems.clear();
    for (uint32_t logo = 1; logo <= kLogoCount; ++logo) {
        char image[48];
        std::snprintf(image, sizeof image, "set:TeamLogos image:%u", logo);
        CarouselItem item;
        item.mImage.set(image);
        mItems.add(item);
    }
    if (const Plinth::PResult result = initialise(*layout, windowName, connections, kGlowOffset, kGlowAmplitude))
        return result;
    // The inverse of centreIndex. Adding kLogoCount first keeps the unsigned subtraction from
    // wrapping: if the middle slot were 2, centre item 0 would give (0 + 12 - 2) % 12 = 10, and
    // centreIndex would turn 10 back into 0.
    mCurrentIndex = (centreItem + kLogoCount - kMiddleSlot) % kLogoCount;
    updateSlots(kAllSlotParts);
    mBuilt = true;
    // Set before the labels are refreshed, which would otherwise hide the arrows and blank the
    // configuration name.
    mBrowsing = true;
    mIndex = index;
    for (uint32_t glyph = 0; glyph < 4; ++glyph)
        mGlyphs[glyph] = findWidgetPart(*layout, windowName, "%s", kGlyphParts[glyph]);
    for (uint32_t arrow = 0; arrow < 2; ++arrow)
        mConfigurationArrows[arrow] = findWidgetPart(*layout, windowName, "%s", kArrowParts[arrow]);
    mOwnerName = findWidgetPart(*layout, windowName, "__auto_TeamConfigOwnerName");
    mConfigurationName = findWidgetPart(*layout, windowName, "__auto_TeamConfigName");
    mTeamName = findWidgetPart(*layout, windowName, "__auto_TeamDescriptionLabel");
    // An empty list makes mergeTeams fill it afresh, and mNewEntry must be set by then because the
    // merge reads it.
    mTeams.clear();
    mNewEntry = newEntry;
    mergeTeams(teams);
    Gui::Window* godRays = findWidgetPart(*layout, windowName, "__auto_GodRays");
    Gui::Animation* rays = godRays ? godRays->getAnimation("GodRays") : nullptr;
    if (!rays)
        return Plinth::PE_NOT_FOUND;
    rays->setSpeed(2.0f);
    rays->start();
    showCentreName();
    refreshCentreLabels();
    mConfigurationButtons[0].initialise(mConfigurationArrows[0], connections, &TeamSelectionControl::onPreviousConfiguration,
                                        this, false, false);
    mConfigurationButtons[1].initialise(mConfigurationArrows[1], connections, &TeamSelectionControl::onNextConfiguration,
                                        this, false, false);
    return Plinth::PE_OK;
}

void TeamSelectionControl::mergeTeams(const std::vector<TeamConfigurationListing::Team>& teams)
{
    // Read once before the loop, since the first team added makes the list non-empty. Later merges
    // match teams by position and not by ID, so they rely on the same team order; teams beyond the
    // first list's length are ignored.
    const bool fresh = mTeams.empty();
    for (size_t k = 0; k < teams.size(); ++k) {
        if (!fresh && k >= mTeams.size())
            break;
        Item& item = fresh ? mTeams.emplace_back() : mTeams[k];
        if (fresh) {
            item.mTeamID = teams[k].mID;
            item.mName = teams[k].mName;
        }
        for (const TeamConfigurationListing::Configuration& configuration : teams[k].mConfigurations)
            addConfiguration(item.mConfigurations, {configuration.mID, configuration.mName, configuration.mUserIndex});
        // Added only on the first fill and after the real configurations, so it starts out last
        // and addConfiguration keeps it there. It takes the first configuration's owner, or 0 when
        // the team has none.
        if (fresh && mNewEntry) {
            const uint32_t owner = item.mConfigurations.empty() ? 0 : item.mConfigurations.front().mOwner;
            item.mConfigurations.push_back({0, kNewEntryName, owner});
        }
    }
    refreshCentreLabels();
}

void TeamSelectionControl::removeConfiguration(int32_t configurationID)
{
    for (Item& item : mTeams) {
        std::erase_if(item.mConfigurations,
                      [configurationID](const Configuration& entry) { return entry.mID == configurationID; });
        // With three entries and the last one selected, removing one leaves index 2 against a size
        // of 2, so the selection returns to 0.
        if (item.mSelected >= item.mConfigurations.size())
            item.mSelected = 0;
    }
    refreshCentreLabels();
}

const TeamSelectionControl::Item* TeamSelectionControl::centreItem() const
{
    const uint32_t centre = centreIndex();
    // There are always twelve logos but there may be fewer teams, so a logo without a team can
    // stand in the middle.
    return centre < mTeams.size() ? &mTeams[centre] : nullptr;
}

const TeamSelectionControl::Configuration* TeamSelectionControl::centreConfiguration() const
{
    const Item* item = centreItem();
    return item && item->mSelected < item->mConfigurations.size() ? &item->mConfigurations[item->mSelected] : nullptr;
}

TeamKey TeamSelectionControl::centreKey() const
{
    // Fields stay 0 for whatever the centre lacks: a team without configurations still gives its
    // team ID.
    TeamKey key;
    if (const Item* item = centreItem())
        key.mTeamID = item->mTeamID;
    if (const Configuration* configuration = centreConfiguration()) {
        key.mOwner = configuration->mOwner;
        key.mConfigurationID = configuration->mID;
    }
    return key;
}

void TeamSelectionControl::selectConfiguration(int32_t teamID, int32_t configurationID)
{
    const auto item = std::find_if(mTeams.begin(), mTeams.end(), [teamID](const Item& team) { return team.mTeamID == teamID; });
    if (item == mTeams.end())
        return;
    for (uint32_t k = 0; k < item->mConfigurations.size(); ++k)
        if (item->mConfigurations[k].mID == configurationID)
            item->mSelected = k;
    // A team's place in the list is also its logo's item index. The move comes before the key is
    // raised, because centreKey reads the new centre.
    placeCentre(uint32_t(item - mTeams.begin()));
    refreshCentreLabels();
    mTeamKey.raise(centreKey());
}

void TeamSelectionControl::selectAdjacentConfiguration(int32_t step)
{
    const uint32_t centre = centreIndex();
    if (centre >= mTeams.size() || mTeams[centre].mConfigurations.empty())
        return;
    Item& item = mTeams[centre];
    const uint32_t count = uint32_t(item.mConfigurations.size());
    // Going back adds count - 1, which avoids an unsigned wrap below 0: with three entries, back
    // from 0 gives (0 + 2) % 3 = 2, and forward from 2 gives 0. Only the sign of the step counts,
    // so it never moves further than one entry.
    item.mSelected = (item.mSelected + (step < 0 ? count - 1 : 1)) % count;
    refreshCentreLabels();
    mTeamKey.raise(centreKey());
}

void TeamSelectionControl::refreshCentreLabels()
{
    const Item* item = centreItem();
    // With mNewEntry set, even a single entry shows its name and arrows.
    const bool browse = mBrowsing && item && (item->mConfigurations.size() > 1 || mNewEntry);
    for (Gui::Window* arrow : mConfigurationArrows)
        if (arrow)
            arrow->setVisibility(browse);
    if (mConfigurationName) {
        const Configuration* configuration = browse ? centreConfiguration() : nullptr;
        if (!configuration)
            mConfigurationName->setText("");
        else
            setPlainText(mConfigurationName, configuration->mName.empty() ? kUnnamedConfiguration : configuration->mName);
    }
    if (mOwnerName)
        mOwnerName->setText("");
}

void TeamSelectionControl::setGlyphs(uint32_t glyphs)
{
    // The first two glyphs follow the shoulder bit and the last two the trigger bit, so 3 shows
    // all four and 0 hides them.
    for (uint32_t glyph = 0; glyph < 4; ++glyph)
        if (mGlyphs[glyph])
            mGlyphs[glyph]->setVisibility((glyphs & (glyph < 2 ? kShoulderGlyphs : kTriggerGlyphs)) != 0);
}

void TeamSelectionControl::requestCentreCardImages()
{
    const Item* item = centreItem();
    const Configuration* configuration = centreConfiguration();
    if (!item || !configuration || configuration->mID == 0)
        return;
    Input::InputOwner* owner = findSlotUser(configuration->mOwner);
    if (!owner)
        return;
    // Both the renderer's key and the event are made from this one request, so they name the same
    // images. It is a local: listeners may use the pointer only during the raise.
    const CardImageRequest request{configuration->mOwner, configuration->mID, item->mTeamID, mIndex, 0, owner};
    MugShotRenderer::getInstance().requestCardImages(
        MugShotKey(request.mOwner, request.mConfigurationID, request.mTeamID, request.mIndex, request.mReserved != 0));
    mCardImagesRequested.raise(&request);
}

void TeamSelectionControl::onScrollStarted()
{
    playAnimationFor(mTeamName, "AlphaFade10", kNameFade);
    requestCentreCardImages();
}

void TeamSelectionControl::onScrollFinished()
{
    // The name and labels are brought up to the new centre before the key is raised, so listeners
    // find the control already settled.
    showCentreName();
    refreshCentreLabels();
    requestCentreCardImages();
    mTeamKey.raise(centreKey());
}

void TeamSelectionControl::placeCentre(uint32_t item)
{
    const uint32_t count = mItems.getCount();
    // An empty carousel would otherwise divide by zero below.
    if (count == 0)
        return;
    // Adding a whole count for each step of the middle slot keeps the subtraction from going below
    // 0 for any count of at least 1, even one smaller than the slot number.
    mCurrentIndex = (item + count * kMiddleSlot - kMiddleSlot) % count;
    updateSlots(kAllSlotParts);
    showCentreName();
}

void TeamSelectionControl::showCentreName()
{
    const Item* item = centreItem();
    // A logo without a team clears the name, so the previous team's does not linger.
    setPlainText(mTeamName, item ? item->mName : std::string());
    playAnimationFor(mTeamName, "AlphaFade01", kNameFade);
}

} // namespace Vornak::dov
