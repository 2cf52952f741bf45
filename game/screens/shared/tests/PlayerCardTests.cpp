// Trading cards and modifier tiles: what each side shows, the flips and their sound, the colour
// correction's missing table, and the tiles' stars.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "game/graphics/ColorMap.h"
#include "game/gui/Animation.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/SelectableGrid.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/screens/shared/SelectableModifierGroup.h"
#include "game/screens/shared/SelectablePlayerCard.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::dov {
namespace {

using Testing::property;
using Testing::window;

// Names every property the back look declares: two name fields, six skill rows of five and seven
// modifier slots of two, 2 + 30 + 14 = 46 in total. A property the back's checks read or the card
// writes belongs in this list.
std::vector<const char*> backProperties()
{
    // The strings are static because the function returns bare pointers into them; with a local
    // vector those pointers would dangle on return. They are filled on the first call and not
    // changed afterwards, so pointers from earlier calls stay valid too.
    static std::vector<std::string> names;
    if (names.empty()) {
        names = {"PlayerNameFirst", "PlayerName"};
        for (int row = 1; row <= 6; ++row)
            for (const char* part : {"Name", "Level", "Baseline", "BaselineVisible", "Preview"})
                names.push_back("Skill" + std::to_string(row) + part);
        for (int slot = 1; slot <= 7; ++slot) {
            names.push_back("Mod" + std::to_string(slot) + "Icon");
            names.push_back("Mod" + std::to_string(slot) + "Stars");
        }
    }
    // Pointers are taken only once the list is complete, since growing the vector could move the
    // strings and their characters.
    std::vector<const char*> pointers;
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    return pointers;
}

// Plain strings, but the picture is an image, as on the real card: an undefined one is reported.
std::string lookWith(const char* name, const std::vector<const char*>& properties)
{
    // Builds one look as XML text. The names go in unescaped, so they must not hold quotes or
    // angle brackets. Each property starts as an empty string, which lets a test tell a value the
    // card wrote from one it left alone.
    std::string look = std::string("<WidgetLook name=\"") + name + "\">";
    for (const char* property : properties)
        look += std::string("<PropertyDefinition name=\"") + property + "\" initialValue=\"\" type=\"" +
                (std::string(property) == "PlayerImage" ? "Image" : "String") + "\"/>";
    return look + "<StateImagery name=\"Enabled\"/><StateImagery name=\"Disabled\"/></WidgetLook>";
}

// The card and tile looks with their properties as plain strings, the card animations (a second
// each), and the team colours: club 2 is light in its first row and dark in its alternate one.
class CardMedia {
public:
    // Order matters here: the look file is published before the scheme that names it, and both
    // before the scheme is created, because creation reads them through CEGUI's resource loading.
    CardMedia()
    {
        mFiles.publish("CardTests.looknfeel",
                       "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
                           lookWith("CardTests/Front", {"BackgroundImage", "PlayerImage", "TeamLogo", "PlayerNameFirst",
                                                        "PlayerName", "PlayerNumber", "PlayerPositions",
                                                        "SecondaryTeamColor", "PlayerNameFontColor"}) +
                           lookWith("CardTests/Back", backProperties()) + lookWith("CardTests/Tile", {"Icon", "Stars"}) +
                           "</Falagard>");
        mFiles.publish("CardTests.scheme",
                       "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"CardTests\">"
                       "<LookNFeel filename=\"CardTests.looknfeel\"/>"
                       "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                           Testing::falagardMapping("CardTests/Front", "DefaultWindow", "Core/Default") +
                           Testing::falagardMapping("CardTests/Back", "DefaultWindow", "Core/Default") +
                           Testing::falagardMapping("CardTests/Tile", "DefaultWindow", "Core/Default") +
                           "</GUIScheme>");
        CEGUI::SchemeManager::getSingleton().createFromFile("CardTests.scheme", "", CEGUI::XREA_RETURN);
        CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
        // Images and animation definitions live in CEGUI's global managers, not in this object, so
        // a name that is already there is kept. Defining it a second time would clash.
        if (!images.isDefined("PlayerPhotos/15"))
            images.create("BasicImage", "PlayerPhotos/15");
        CEGUI::AnimationManager& animations = CEGUI::AnimationManager::getSingleton();
        std::string definitions;
        // With a duration of one second, the speed set on an instance is the inverse of its
        // running time. The tests use this: a speed of 1 / 0.15 means the flip takes 0.15 seconds.
        for (const char* name : {"RotatePlayerCardOut", "RotatePlayerCardIn", "ModifierIconPulse"}) {
            if (!animations.isAnimationPresent(name))
                definitions += std::string("<AnimationDefinition name=\"") + name +
                               "\" duration=\"1\" replayMode=\"once\"><Affector property=\"Alpha\" "
                               "interpolator=\"float\"><KeyFrame position=\"0\" value=\"1\"/><KeyFrame "
                               "position=\"1\" value=\"0\"/></Affector></AnimationDefinition>";
        }
        if (!definitions.empty())
            animations.loadAnimationsFromString("<?xml version=\"1.0\" ?><Animations>" + definitions + "</Animations>");
        // The half-transparent alpha is deliberate input: the front is expected to show this
        // colour with alpha 1.0, so the map's alpha must not reach the card.
        const Graphics::ColorRgba light(0.8f, 0.9f, 1.0f, 0.5f);
        const Graphics::ColorRgba dark(0.1f, 0.2f, 0.4f, 1.0f);
        // Three columns by five rows, stored row after row, so a cell's index is row * 3 + column.
        // The width and height are set by hand to match, since resizing the array takes only the
        // total.
        EXPECT_EQ(mTeamColours.mMap.resize(3 * 5), Plinth::PE_OK);
        mTeamColours.mWidth = 3;
        mTeamColours.mHeight = 5;
        // Column 1 is where club 2 is looked up. Row 1 gives index 4 for the normal colours and
        // row 4 gives index 13 for the alternate ones.
        mTeamColours.mMap[1 * 3 + 1] = light;
        mTeamColours.mMap[4 * 3 + 1] = dark;
        // The map is registered by address, not handed over: it is a member of this object. Being
        // declared before the cluster, it is destroyed after it.
        Plinth::PAssetReference::create("harvo/media/maps/indexed_material_sets.ags#CM_TeamColors", &mTeamColours,
                                        Plinth::getClassDescriptorFor<Graphics::ColorMap>(), mCluster);
    }

private:
    // Members are destroyed in reverse order, so the published files outlast the colour map and
    // the cluster.
    Gui::Testing::GuiFiles mFiles;
    Graphics::ColorMap mTeamColours;
    Plinth::PCluster mCluster;
};

std::string cardWindows()
{
    // Front and Back both fill the same 200 by 300 cell, so they lie on top of each other as the
    // two sides of one card. The tile stands apart to the right, with the label that tells whether
    // it is locked.
    return window("DefaultWindow", "Cell", "{{0,100},{0,100},{0,300},{0,400}}",
                  window("CardTests/Front", "Front", "{{0,0},{0,0},{1,0},{1,0}}") +
                      window("CardTests/Back", "Back", "{{0,0},{0,0},{1,0},{1,0}}")) +
           window("CardTests/Tile", "Tile", "{{0,400},{0,100},{0,500},{0,200}}",
                  window("DefaultWindow", "LockedLabel", "{{0,0},{0,0},{1,0},{1,0}}"));
}

// Holds one player and one set of windows for a test. Cards write into these shared windows when
// they are built, so the windows show whatever the last card wrote, even after that card is gone.
// A change to the player shows only once another card is built.
class PlayerCardTest : public ::testing::Test {
protected:
    PlayerCardTest()
    {
        const PositionAbbreviations* names = &mNames;
        LineupEntry& entry = mPlayer.mEntry;
        // The ID picks the portrait: 15 matches the image PlayerPhotos/15 that the media defines.
        entry.mPlayerID = 15;
        entry.mFirstName = "Kim";
        entry.mLastName = "Oduya";
        entry.mJerseyNumber = 42;
        // The position IDs index the abbreviation list, whose entry 0 is blank: 6 is SS and 4 is
        // 2B, which the front joins as "SS/2B".
        entry.mPrimaryPositionID = 6;
        entry.mSecondaryPositionID = 4;
        // Current and base ratings start equal, rising by 0.1 per index, so a rating shown in the
        // wrong row gives a different number.
        for (uint32_t rating = 0; rating < kSkillCount; ++rating) {
            entry.mSkills.mBaseSkills[rating] = 0.1f * float(rating);
            entry.mSkills.mCurrentSkills[rating] = 0.1f * float(rating);
        }
        // The one rating that departs from its base, 0.01 against 0.0. The test of the back finds
        // it as a fielder's power, where the baseline is expected to be visible; mojo, with equal
        // values, hides its own.
        entry.mSkills.mCurrentSkills[0] = 0.01f;
        // The player keeps a pointer to the fixture's list. That list is declared before the
        // player and so outlives it.
        mPlayer.mPositionAbbreviations = names;
    }
    Gui::Window& front() { return *mMenu.layout().getWindow("Menu/Cell/Front"); }
    Gui::Window& back() { return *mMenu.layout().getWindow("Menu/Cell/Back"); }
    Gui::Window& tile() { return *mMenu.layout().getWindow("Menu/Tile"); }
    static std::string value(const Gui::Window& window, const char* name)
    {
        // The property is copied into the returned std::string before the local CEGUI string,
        // which may own the characters, is destroyed.
        CEGUI::String text;
        return window.getProperty(text, name).c_str();
    }
    SelectablePlayerCard makeCard(bool alternateColours = false, bool questionMarks = false)
    {
        // The 2 is the club, whose light and dark colours the media sets up. Every card made here
        // uses the same front and back, so a second call overwrites what the first one showed.
        return SelectablePlayerCard(mPlayer, 2, alternateColours, mMenu.layout().getWindow("Menu/Cell"), &front(),
                                    &back(), nullptr, "PlayerPhotos", questionMarks);
    }

    // Members are built in this order and depend on it: the media already calls CEGUI's singletons
    // in its constructor, and the layout uses window types that the media's scheme maps.
    Testing::MenuTestHost mHost;
    CardMedia mMedia;
    Testing::MenuLayout mMenu{cardWindows()};
    PositionAbbreviations mNames{"", "P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};
    PlayerRecord mPlayer;
};

TEST_F(PlayerCardTest, TheFrontShowsThePlayerHisTeamAndOneOfEightBackgrounds)
{
    SelectablePlayerCard card = makeCard();
    // Filling happens in the constructor, so the values can be read without showing or selecting
    // the card.
    const struct {
        const char* property;
        const char* value;
    } expected[] = {
        {"PlayerImage", "PlayerPhotos/15"},      {"PlayerNameFirst", "Kim"},
        {"PlayerName", "Oduya"},                 {"PlayerNumber", "42"},
        {"PlayerPositions", "SS/2B"},            {"TeamLogo", "TeamLogosMicro/2"},
        {"BackgroundImage", "TradingCardBackgrounds/BG_08"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(value(front(), e.property), e.value) << e.property;
    EXPECT_TRUE(card.mFrontShown);
    EXPECT_TRUE(card.mRotationEnabled);
    EXPECT_TRUE(card.mFront.isSubscribed());
    EXPECT_TRUE(front().getWindow()->isUsingAutoRenderingSurface());

    // The light colour on top, the same hue at 0.4 of its lumination below, names in dark grey.
    const auto colours = [this](const char* name) {
        // Reads the window afresh on each call, so the same helper serves for the second card
        // further down.
        return CEGUI::PropertyHelper<CEGUI::ColourRect>::fromString(value(front(), name));
    };
    CEGUI::ColourRect team = colours("SecondaryTeamColor");
    // The map holds alpha 0.5 for this colour; the expected 1.0 shows that the card makes it
    // opaque.
    EXPECT_EQ(team.d_top_left.getARGB(), CEGUI::Colour(0.8f, 0.9f, 1.0f, 1.0f).getARGB());
    EXPECT_EQ(team.d_top_right.getARGB(), team.d_top_left.getARGB());
    // CEGUI's lumination is the mean of the largest and smallest channel: (1.0 + 0.8) / 2 = 0.9 on
    // top, so about 0.36 at the bottom. The tolerance covers rounding in the property's text form.
    EXPECT_NEAR(team.d_bottom_left.getLumination(), 0.4f * team.d_top_left.getLumination(), 0.01f);
    EXPECT_NEAR(team.d_bottom_right.getHue(), team.d_top_left.getHue(), 0.01f);
    const CEGUI::ColourRect names = colours("PlayerNameFontColor");
    EXPECT_NEAR(names.d_top_left.getLumination(), 0.1f, 0.01f);
    // Zero saturation means a pure grey, so the names take no tint from the team colour.
    EXPECT_EQ(names.d_bottom_right.getSaturation(), 0.0f);
    EXPECT_EQ(names.d_bottom_right.getAlpha(), 1.0f);

    // The alternate colours are dark: light names.
    SelectablePlayerCard alternate = makeCard(true);
    // The dark colour has a lumination of (0.4 + 0.1) / 2 = 0.25, against 0.9 for the light one,
    // and the names switch from 0.1 to 0.9 to stay readable.
    EXPECT_NEAR(colours("PlayerNameFontColor").d_top_left.getLumination(), 0.9f, 0.01f);
    team = colours("SecondaryTeamColor");
    EXPECT_EQ(team.d_top_left.getARGB(), CEGUI::Colour(0.1f, 0.2f, 0.4f, 1.0f).getARGB());
}

TEST_F(PlayerCardTest, AFrontWithoutPortraitsLeavesItsPictureEmptyAndReportsNothing)
{
    // This card is dropped at once, but its picture stays in the window. Without it, the empty
    // value checked below could simply be the property's initial one.
    makeCard();
    ASSERT_EQ(value(front(), "PlayerImage"), "PlayerPhotos/15");
    // The cast gives both entries the type const char*, which the braced list needs to deduce its
    // element type.
    for (const char* imageset : {static_cast<const char*>(nullptr), ""}) {
        // A new sink for each round, created before the card, so that reports raised during
        // construction are caught and the two cases don't mix.
        Gui::Testing::ErrorSink reports;
        SelectablePlayerCard(mPlayer, 2, false, mMenu.layout().getWindow("Menu/Cell"), &front(), &back(), nullptr,
                             imageset, false);
        EXPECT_EQ(value(front(), "PlayerImage"), "") << (imageset ? "empty" : "null");
        EXPECT_EQ(reports.all(), "");
        EXPECT_EQ(value(front(), "PlayerName"), "Oduya");
    }
}

TEST_F(PlayerCardTest, AFrontDrawnWithTheColourCorrectionButNoTableIsReportedAndNotRedrawn)
{
    // The effect has to be registered and applied before the card is made, because the constructor
    // is where the front looks for the correction and its table.
    Gui::ShaderEffect effect;
    effect.setEffectName("LUTColorCorrect");
    effect.registerEffect();
    front().getWindow()->setUsingAutoRenderingSurface(true);
    ASSERT_TRUE(Gui::applyShaderEffect(*front().getWindow(), "LUTColorCorrect"));
    Gui::Testing::ErrorSink reports;
    SelectablePlayerCard card = makeCard();
    // Exactly one report, and no subscription: without the table there is nothing to redraw on the
    // signal.
    EXPECT_EQ(reports.count("Failed to find LUT texture to perform color correction on player cards! \n"), 1u);
    EXPECT_FALSE(card.mFront.isSubscribed());
    // The rest of the front is filled all the same.
    EXPECT_EQ(value(front(), "PlayerName"), "Oduya");
    // The effect is a local and is destroyed before the fixture's windows, so the window lets go
    // of it while it still exists.
    front().clearShaderEffect();
}

TEST_F(PlayerCardTest, CopiedFrontsSubscribeForThemselves)
{
    // Two default cards; the second is never assigned and serves as the control that a card
    // without windows does not subscribe.
    std::vector<SelectablePlayerCard> cards(2);
    cards[0] = makeCard();
    // Growing the vector may also relocate the existing cards, so the checks below cover the
    // original after such a move as well as its copy.
    cards.push_back(cards[0]);
    EXPECT_TRUE(cards[0].mFront.isSubscribed());
    EXPECT_TRUE(cards[2].mFront.isSubscribed());
    EXPECT_FALSE(cards[1].mFront.isSubscribed());
    // Erasing the first element shifts the others down by assignment: the copy moves from index 2
    // to index 1, where it is checked after the signal is raised.
    cards.erase(cards.begin());
    // The copy's subscription outlives the original.
    cardRedrawSignal().raise(true);
    EXPECT_TRUE(cards[1].mFront.isSubscribed());
}

TEST_F(PlayerCardTest, TheBackShowsSixRatingsByRoleAndTheModifierSlots)
{
    // The last number selects the stars, here Star3, and the name selects the icon.
    const ModifierRecord bat{2, "Bat", 3};
    // Covers a filled slot, two empty slots whose type has a picture of its own, and a type
    // outside the named ones, which gives a blank icon. Slots 5 to 7 lie past the end of the list
    // and must be blank too.
    mPlayer.mModifierSlots = {{ModifierSlotType::Gear, &bat},
                              {ModifierSlotType::Training, nullptr},
                              {ModifierSlotType::Vanity, nullptr},
                              {ModifierSlotType(5), nullptr}};
    makeCard();
    // A fielder: mojo, power, contact, arm, fielding, speed; power's level at least 0.035.
    const struct {
        const char* property;
        const char* value;
    } fielder[] = {
        {"Skill1Name", "moj"},          {"Skill2Name", "pow"},          {"Skill3Name", "con"},
        {"Skill4Name", "arm"},          {"Skill5Name", "fld"},          {"Skill6Name", "spd"},
        {"Skill2Level", "0.035000"},    {"Skill2Baseline", "0.000000"}, {"Skill2BaselineVisible", "True"},
        {"Skill1Level", "0.500000"},    {"Skill1BaselineVisible", "False"}, {"Skill6Preview", "0"},
        {"Mod1Icon", "Modifiers/Bat"},  {"Mod1Stars", "ModifiersCommon/Star3"},
        {"Mod2Icon", "Modifiers/EmptySlotTraining"}, {"Mod2Stars", ""},
        {"Mod3Icon", "Modifiers/EmptySlotVanity"},   {"Mod4Icon", ""},
        {"Mod5Icon", ""},               {"Mod7Stars", ""},              {"PlayerName", "Oduya"},
    };
    for (const auto& e : fielder)
        EXPECT_EQ(value(back(), e.property), e.value) << e.property;

    // Position 1 turns the player into a pitcher, which changes the names of the six rows and
    // their order.
    mPlayer.mEntry.mPrimaryPositionID = 1;
    mPlayer.mEntry.mSecondaryPositionID = 2;
    // The windows still show the first card's icons in slots 2 and 3. With the list cut to one
    // entry, the next card has to blank them.
    mPlayer.mModifierSlots.resize(1);
    // The second argument asks for question marks: slot 1 still holds the bat, yet it must show
    // the question picture and no stars.
    makeCard(false, true);
    const struct {
        const char* property;
        const char* value;
    } pitcher[] = {{"Skill1Name", "moj"}, {"Skill2Name", "vel"}, {"Skill3Name", "jnk"},
                   {"Skill4Name", "acc"}, {"Skill5Name", "pow"}, {"Skill6Name", "con"},
                   {"Mod1Icon", "Modifiers/EmptySlotQuestion"}, {"Mod1Stars", ""},
                   {"Mod2Icon", ""}, {"Mod3Icon", ""}};
    for (const auto& e : pitcher)
        EXPECT_EQ(value(back(), e.property), e.value) << e.property;
    // For a pitcher the second ID is not looked up in the abbreviations: 1 and 2 give "RP", not
    // "P/C".
    EXPECT_EQ(value(front(), "PlayerPositions"), "RP");
}

TEST_F(PlayerCardTest, AFlipTurnsBackWhenAskedBeforeItEndsAndSoundsOnlyToTheBack)
{
    // The test lets no time pass between the calls, so each flip is still running when the next
    // one is asked for.
    SelectablePlayerCard card = makeCard();
    card.showCardBack();
    EXPECT_FALSE(card.mFrontShown);
    // Taking the sounds also empties the list, so every later check sees just what was played
    // since the previous one.
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>({21}));
    // The animation is fetched by the flip itself, so the pointer is checked before it is used.
    ASSERT_NE(card.mFrontOutAnimation, nullptr);
    EXPECT_TRUE(card.mFrontOutAnimation->isRunning());
    EXPECT_FLOAT_EQ(card.mFrontOutAnimation->getSpeed(), 1.0f / 0.15f);
    // Both sides move at once: the front turns out while the back turns in.
    EXPECT_TRUE(back().getAnimation("RotatePlayerCardIn")->isRunning());
    // Again: nothing.
    card.showCardBack();
    EXPECT_TRUE(mHost.takeSounds().empty());

    // Back to the front before the flip ends: the flip out stops and the way back starts.
    card.showCardFront();
    EXPECT_TRUE(card.mFrontShown);
    EXPECT_TRUE(mHost.takeSounds().empty());
    EXPECT_FALSE(card.mFrontOutAnimation->isRunning());
    // The way back has an instance of its own, so stopping one direction and starting the other do
    // not interfere.
    ASSERT_NE(card.mBackOutAnimation, nullptr);
    EXPECT_TRUE(card.mBackOutAnimation->isRunning());
    EXPECT_TRUE(front().getAnimation("RotatePlayerCardIn")->isRunning());

    // And to the back again: the way back stops, the flip out starts over.
    card.showCardBack();
    EXPECT_FALSE(card.mFrontShown);
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>({21}));
    EXPECT_FALSE(card.mBackOutAnimation->isRunning());
    EXPECT_TRUE(card.mFrontOutAnimation->isRunning());
}

TEST_F(PlayerCardTest, TheGridFlipsTheSelectedCardAndTurnsItBackWhenTheCursorLeaves)
{
    SelectionBox box;
    // The tile and the card share one selection box, as neighbours in a grid do.
    box.bind(mMenu.layout().getWindow("Menu/Tile"), mMenu.layout().getWindow("Menu/Tile"));
    SelectablePlayerCard card = makeCard();
    card.mHighlight = &box;
    GridSelectable other(&tile(), &box);
    SelectableGrid grid;
    grid.mVisibleRows = 1;
    grid.mVisibleColumns = 2;
    // The grid holds plain pointers. The card and the tile are declared before it, so they outlive
    // it.
    grid.mRows = {{&card, &other}};
    // Nothing is forced, but the cursor starts on the card, and selecting it is enough to turn it
    // to its back.
    grid.layoutCardRow(false);
    EXPECT_FALSE(card.mFrontShown);
    // A forced layout on the same card flips it again.
    grid.layoutCardRow(true);
    EXPECT_TRUE(card.mFrontShown);
    grid.layoutCardRow(true);
    EXPECT_FALSE(card.mFrontShown);
    // The arguments are row and column steps: one column to the right moves from the card to the
    // tile.
    grid.moveCursor(0, 1);
    EXPECT_TRUE(card.mFrontShown);
    EXPECT_FALSE(card.mSelected);

    // Without rotation the card stays as it is; enabling it turns an unselected card to its front.
    card.mRotationEnabled = false;
    grid.moveCursor(0, -1);
    EXPECT_TRUE(card.mFrontShown);
    // A direct call still flips the card while rotation is off; the flag holds back just the turns
    // that come with selection. The card therefore shows its back when the cursor leaves it, and
    // stays that way.
    card.showCardBack();
    grid.moveCursor(0, 1);
    EXPECT_FALSE(card.mFrontShown);
    card.enableCardRotation();
    EXPECT_TRUE(card.mRotationEnabled);
    EXPECT_TRUE(card.mFrontShown);
}

// Stores the address of the group rather than a copy, so a test can check that the very group it
// passed in comes back. The group must outlive the listener's use of it.
class RecordingListener final : public ModifierGroupListener {
public:
    void onModifierGroupSelected(const ModifierGroupRecord& group, int32_t level) override
    {
        mGroup = &group;
        mLevel = level;
    }
    const ModifierGroupRecord* mGroup = nullptr;
    int32_t mLevel = 0;
};

TEST_F(PlayerCardTest, ATileShowsTheStarsOfTheLastTierReachedAndPulsesWhenSelected)
{
    const ModifierRecord glove{1, "Glove", 1};
    const ModifierRecord better{2, "Glove2", 2};
    const ModifierRecord best{3, "Glove3", 3};
    // Each tier pairs a modifier with the level that reaches it, in rising order: 2, 5 and 9.
    const ModifierGroupRecord group{{{&glove, 2}, {&better, 5}, {&best, 9}}};
    const ModifierGroupRecord none;
    // Level 8 has passed 5 but not 9, so it shows the second tier's two stars. Level 1 is below
    // the first tier: the tile falls back to one star and is marked locked. The icon comes from
    // the first tier at each level, and a group without tiers has none.
    const struct {
        const ModifierGroupRecord& group;
        int32_t level;
        const char* stars;
        const char* locked;
        const char* icon;
    } cases[] = {
        {group, 1, "ModifiersCommon/Star1", "x", "ModifiersInactive/Glove"},
        {group, 2, "ModifiersCommon/Star1", "", "ModifiersInactive/Glove"},
        {group, 8, "ModifiersCommon/Star2", "", "ModifiersInactive/Glove"},
        {group, 9, "ModifiersCommon/Star3", "", "ModifiersInactive/Glove"},
        {none, 5, "ModifiersCommon/Star1", "x", ""},
    };
    Gui::Window& locked = *mMenu.layout().getWindow("Menu/Tile/LockedLabel");
    // The cases share one tile, so their order tests clearing as well: the "x" left by level 1 has
    // to be gone at level 2.
    for (const auto& c : cases) {
        const SelectableModifierGroup filled(c.group, &tile(), &tile(), nullptr, c.level);
        EXPECT_EQ(value(tile(), "Stars"), c.stars) << c.level;
        EXPECT_STREQ(locked.getText(), c.locked) << c.level;
        EXPECT_EQ(value(tile(), "Icon"), c.icon) << c.level;
    }

    SelectableModifierGroup selectable(group, &tile(), &tile(), nullptr, 8);
    RecordingListener listener;
    selectable.mListener = &listener;
    // Selection does three things, checked in turn: it tells the listener the group and level,
    // swaps the inactive icon for the active one, and starts the pulse.
    selectable.onSelected();
    EXPECT_EQ(listener.mGroup, &group);
    EXPECT_EQ(listener.mLevel, 8);
    EXPECT_EQ(value(tile(), "Icon"), "Modifiers/Glove");
    Gui::Animation* pulse = tile().getAnimation("ModifierIconPulse");
    EXPECT_TRUE(pulse->isRunning());
    // With the one-second definition, this speed makes a pulse of 0.12 seconds.
    EXPECT_FLOAT_EQ(pulse->getSpeed(), 1.0f / 0.12f);
    selectable.onDeselected();
    EXPECT_EQ(value(tile(), "Icon"), "ModifiersInactive/Glove");
    // A default tile starts at level 1, not 0.
    EXPECT_EQ(SelectableModifierGroup().mLevel, 1);
}

} // namespace
} // namespace Vornak::dov
