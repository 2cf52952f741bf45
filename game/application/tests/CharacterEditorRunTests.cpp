// The character editor in the game, reached from the title by CharacterEditorRun.txt at 1/20 s a
// step (a configuration created, its team screen's Appearance into the locker room) and read back
// in regions of the 1280 x 720 frames as its layouts place their windows: the browse page with the
// card and the arrows either side of the character, the edit page on the first locker's character
// with the rows' glyphs in their windows and the selection box on Body, the character standing in
// the room between the panels, the steps of head, hair and skin tone changing the character alone,
// and the run back on the team screen. Each shot is kept in the build folder for a look, and so is
// the save the game left, which this second process reads back with the season's own readers.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/application/tests/SeasonSaves.h"
#include "game/application/tests/StadiumCapture.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/teams/TeamConfigurations.h"
#include "game/sql/DbConnection.h"

namespace Harvo::Testing {
namespace {

using Vectormath::Scalar::Aos::Vector3;

constexpr uint32_t kRunPatience_ms = 10u * 60u * 1000u;
constexpr const char* kBrowseLayout = "customize/CharacterEditorBrowseCharacters.layout";
constexpr const char* kEditLayout = "customize/CharacterEditorMenu.layout";
constexpr const char* kOptions = "CharacterEditor/Background/Options/";

// The shots of CharacterEditorRun.txt, by its echoes.
enum Shot : size_t {
    kTeamScreen,
    kBrowsing,
    kTwoRight,
    kEditing,
    kHeadFramed,
    kHeadStepped,
    kHairStepped,
    kSkinFramed,
    kSkinStepped,
    kNameTyped,
    kAcceptAsked,
    kBrowsingAgain,
    kTeamScreenAgain,
    kShots
};

bool isWhiteText(const Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }
// The selection box's translucent gold over the rows' dark panel.
bool isSelectionGold(const Vector3& c) { return c.getX() > 90 && c.getY() > 70 && c.getZ() + 40 < c.getX(); }
// The card's dark navy.
bool isCardNavy(const Vector3& c) { return c.getX() < 60 && c.getY() < 60 && c.getZ() < 90 && c.getZ() > c.getX(); }
// The room's pale walls above the lockers.
bool isWall(const Vector3& c) { return c.getX() > 130 && std::abs(c.getX() - c.getZ()) < 25 && std::abs(c.getX() - c.getY()) < 25; }
// The character drawn before his blue locker: anything but the locker's blue or the walls.
bool isLockerBlue(const Vector3& c) { return c.getZ() > c.getX() + 80.0f && c.getZ() > c.getY() + 40.0f; }

FrameRegion region(const char* layout, const std::string& path)
{
    FrameRegion found{};
    EXPECT_TRUE(readLayoutRegion(layout, path, found)) << path;
    return found;
}

// The pixels one shot changed of another's, inside a region and outside it, with the mean colours
// before and after of the changed pixels inside that `keep` chooses.
struct ChangedPixels {
    uint32_t mInside = 0;
    uint32_t mOutside = 0;
    uint32_t mOutsideTotal = 0;
    uint32_t mKept = 0;
    Vector3 mBefore{0.0f};
    Vector3 mAfter{0.0f};

    float outsideShare() const { return mOutsideTotal ? float(mOutside) / float(mOutsideTotal) : 0.0f; }
};
using KeepChange = bool (*)(const Vector3& before, const Vector3& after);

// A step changes at least this many of the character's pixels, and next to none elsewhere; the
// colours it gives hold to the tolerance.
constexpr uint32_t kStepPixels = 200;
constexpr float kOutsideShare = 0.0005f;
constexpr float kColourTolerance = 0.03f;

bool changed(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return std::max({std::abs(d.getX()), std::abs(d.getY()), std::abs(d.getZ())}) > 24.0f;
}
// Skin's hue: red over green over blue, well apart (the shirt is purple, the locker blue).
bool isSkin(const Vector3& c) { return c.getX() > c.getY() && c.getY() > c.getZ() && c.getX() > c.getZ() + 30.0f; }
bool keepAny(const Vector3&, const Vector3&) { return true; }
bool keepSkin(const Vector3& before, const Vector3& after) { return isSkin(before) && isSkin(after); }
// The dark hair gone, the skin in its place.
bool keepHairToSkin(const Vector3& before, const Vector3& after)
{
    return std::max({before.getX(), before.getY(), before.getZ()}) < 90.0f && isSkin(after);
}

ChangedPixels changedPixels(const Frame& before, const Frame& after, const FrameRegion& where, KeepChange keep)
{
    ChangedPixels found;
    Vector3 sumBefore(0.0f), sumAfter(0.0f);
    for (int32_t y = 0; y < before.height; ++y) {
        for (int32_t x = 0; x < before.width; ++x) {
            const float u = float(x) / float(before.width), v = float(y) / float(before.height);
            const bool inside = u >= where.x0 && u < where.x1 && v >= where.y0 && v < where.y1;
            const Vector3 a = before.pixelAt(x, y), b = after.pixelAt(x, y);
            found.mOutsideTotal += inside ? 0 : 1;
            if (!changed(a, b))
                continue;
            (inside ? found.mInside : found.mOutside) += 1;
            if (inside && keep(a, b)) {
                ++found.mKept;
                sumBefore += a;
                sumAfter += b;
            }
        }
    }
    if (found.mKept) {
        found.mBefore = sumBefore / float(found.mKept);
        found.mAfter = sumAfter / float(found.mKept);
    }
    return found;
}

// The cell of a colour map in media/harvo/maps/indexed_material_sets.ags.yaml, 0 to 1.
Vector3 colourMapCell(const char* map, uint32_t cell)
{
    const YAML::Node maps = YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/maps/indexed_material_sets.ags.yaml");
    for (const YAML::Node& entry : maps["colour_maps"])
        if (entry["name"].as<std::string>() == map)
            return readVector(entry["colours"][cell]);
    ADD_FAILURE() << "no colour map " << map;
    return Vector3(0.0f);
}

// A player's row of a configuration by the season's own select: its columns by name, as texts.
using AppearanceRow = std::map<std::string, std::string>;
constexpr const char* kRowColumns[] = {
    "firstName", "lastName",  "headID",   "hairID",        "facialHairID",       "bodyID",       "skinTone",
    "hairColor", "eyeColor", "dispositionID", "playerJerseyNumber", "hairMeshName", "headMeshName"};

AppearanceRow readAppearanceRow(Vornak::Game::DbConnection& connection, int32_t configurationID, int32_t playerID)
{
    const Vornak::Game::DbQueryResult result =
        Vornak::dov::runQuery(connection, Vornak::dov::playerAppearanceQuery(configurationID, playerID));
    AppearanceRow row;
    EXPECT_EQ(result.mResult, Plinth::PE_OK);
    if (result.mResult != Plinth::PE_OK || result.getRowCount() != 1) {
        ADD_FAILURE() << "player " << playerID << " of configuration " << configurationID << ": "
                      << result.getRowCount() << " rows";
        return row;
    }
    for (const char* column : kRowColumns) {
        const Vornak::Game::DbValue& value = result.getValue(0, column);
        row[column] = value.getType() == Vornak::Game::DbValue::kText ? value.getText()
                                                                      : std::to_string(value.getInt64());
    }
    return row;
}

// The configuration the run created and the one player of it the editor changed, against the
// built-in configuration it was cloned from.
struct SavedEdit {
    std::string mFailure;
    std::string mConfigurationName;
    int32_t mTeamID = 0;
    uint32_t mChangedPlayers = 0;
    AppearanceRow mBefore;
    AppearanceRow mAfter;
};

SavedEdit readSavedEdit(const std::string& path)
{
    SavedEdit edit;
    Vornak::Game::DbConnection connection;
    if (connection.open(path.c_str()) != Plinth::PE_OK) {
        edit.mFailure = "the save could not be opened";
        return edit;
    }
    std::vector<Vornak::dov::CloneResult> failures;
    const Vornak::dov::TeamConfigurationListing::Configuration* created = nullptr;
    std::vector<Vornak::dov::TeamConfigurationListing::Team> teams =
        Vornak::dov::TeamConfigurationListing().run(connection, failures);
    std::string names;
    for (const auto& team : teams) {
        for (const auto& configuration : team.mConfigurations) {
            names += " '" + configuration.mName + "'";
            if (configuration.mID != team.mID && configuration.mName != Vornak::dov::kDefaultConfigurationName) {
                created = &configuration;
                edit.mTeamID = team.mID;
            }
        }
    }
    if (!created) {
        edit.mFailure = "no configuration but the built-in ones and 'default':" + names;
        return edit;
    }
    edit.mConfigurationName = created->mName;
    const Vornak::Game::DbQueryResult players =
        Vornak::dov::runQuery(connection, Vornak::dov::teamPlayersQuery(edit.mTeamID));
    for (uint32_t i = 0; i < players.getRowCount(); ++i) {
        const int32_t playerID = int32_t(players.getValueAt(i, 0).getInt64());
        AppearanceRow before = readAppearanceRow(connection, edit.mTeamID, playerID);
        AppearanceRow after = readAppearanceRow(connection, created->mID, playerID);
        if (before == after)
            continue;
        ++edit.mChangedPlayers;
        edit.mBefore = std::move(before);
        edit.mAfter = std::move(after);
    }
    return edit;
}

class CharacterEditorRun : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        const RemoteSaveInPlace save(std::nullopt);
        // Ungraded: the skin's check compares the screen's channel ratios with the colour map's, which
        // the room's grade bends.
        sShots = runReplayScript(save, "CharacterEditorRun.txt", "CharacterEditor", sReport, kRunPatience_ms,
                                 "-noposteffects");
        const std::string kept = std::string(HARVO_TEST_OUTPUT_FOLDER) + "/CharacterEditorRun.sav";
        sEdit.mFailure = save.copyTo(kept);
        if (sEdit.mFailure.empty())
            sEdit = readSavedEdit(kept);
        std::printf("The save the run left is kept as %s\n", kept.c_str());
    }
    static void TearDownTestSuite() { sShots.clear(); }

    void SetUp() override
    {
        EXPECT_EQ(sReport, "");
        ASSERT_EQ(sShots.size(), size_t(kShots)) << sReport;
    }

    static float share(Shot shot, const FrameRegion& where, bool (*passes)(const Vector3&))
    {
        return regionShare(sShots[shot], where, passes);
    }

    static std::vector<Frame> sShots;
    static std::string sReport;
    static SavedEdit sEdit;
};

std::vector<Frame> CharacterEditorRun::sShots;
std::string CharacterEditorRun::sReport;
SavedEdit CharacterEditorRun::sEdit;

TEST_F(CharacterEditorRun, TheBrowsePageShowsTheCardBesideTheCharacterInTheRoom)
{
    const FrameRegion card = region(kBrowseLayout, "CharacterEditor/Background/PlayerCardBack");
    EXPECT_GT(share(kBrowsing, card, isCardNavy), 0.3f) << "the card";
    EXPECT_GT(share(kBrowsing, card, isWhiteText), 0.02f) << "the card's names and ratings";
    // Between the arrows the first locker's character stands before his door, under the wall.
    const FrameRegion left = region(kBrowseLayout, "CharacterEditor/Background/GoLeftButton");
    const FrameRegion right = region(kBrowseLayout, "CharacterEditor/Background/GoRightButton");
    const FrameRegion middle{left.x1, 0.45f, right.x0, 0.75f};
    EXPECT_GT(share(kBrowsing, middle, isLockerBlue), 0.05f) << "the locker behind the character";
    EXPECT_GT(share(kBrowsing, FrameRegion{0.3f, 0.25f, 0.6f, 0.35f}, isWall), 0.5f) << "the room's wall";
}

TEST_F(CharacterEditorRun, TheEditPageShowsTheRowsWithTheSelectionBoxOnBodyAndTheCharacterBetweenThePanels)
{
    const FrameRegion body = region(kEditLayout, std::string(kOptions) + "Body");
    EXPECT_GT(share(kEditing, body, isSelectionGold), 0.3f) << "the selection box on Body";
    for (const char* row : {"Head", "Hair", "SkinTone", "FirstName", "JerseyNumber"}) {
        SCOPED_TRACE(row);
        const FrameRegion at = region(kEditLayout, std::string(kOptions) + row);
        EXPECT_GT(share(kEditing, at, isWhiteText), 0.03f) << "the row's glyphs";
        EXPECT_LT(share(kEditing, at, isSelectionGold), 0.1f) << "no box on the row";
    }
    // Down to Skin tone moves the box there and off Body.
    EXPECT_GT(share(kSkinStepped, region(kEditLayout, std::string(kOptions) + "SkinTone"), isSelectionGold), 0.3f);
    EXPECT_LT(share(kSkinStepped, body, isSelectionGold), 0.1f);
    // Between the rows and the card the character stands before his locker, the room's wall above.
    const FrameRegion options = region(kEditLayout, "CharacterEditor/Background/Options");
    const FrameRegion card = region(kEditLayout, "CharacterEditor/Background/PlayerCardBack");
    const FrameRegion character{options.x1 + 0.1f, 0.4f, card.x0 - 0.1f, 0.85f};
    const float blue = share(kEditing, character, isLockerBlue);
    EXPECT_GT(blue, 0.1f) << "the locker around the character";
    EXPECT_LT(blue, 0.9f) << "the character before it";
    EXPECT_GT(share(kEditing, FrameRegion{options.x1 + 0.02f, 0.16f, card.x0 - 0.02f, 0.3f}, isWall), 0.3f)
        << "the room above";
    EXPECT_GT(share(kEditing, card, isCardNavy), 0.3f) << "the card";
}

// The typed name's configuration holds the clone of its team's players with the one the run edited:
// his head stepped on, the new head's "Bald", the skin tone stepped on and the typed letters after
// his first name (the entry opens on it); the rest as cloned.
TEST_F(CharacterEditorRun, TheSaveHoldsTheNewConfigurationWithTheEditedPlayer)
{
    ASSERT_EQ(sEdit.mFailure, "");
    EXPECT_EQ(sEdit.mConfigurationName, "kip");
    ASSERT_EQ(sEdit.mChangedPlayers, 1u);
    AppearanceRow& before = sEdit.mBefore;
    AppearanceRow& after = sEdit.mAfter;
    EXPECT_EQ(after["firstName"], before["firstName"] + "jon");
    EXPECT_EQ(std::stoi(after["headID"]), std::stoi(before["headID"]) % 8 + 1);
    EXPECT_NE(after["headMeshName"], before["headMeshName"]);
    EXPECT_EQ(after["hairMeshName"], "Bald");
    EXPECT_EQ(std::stoi(after["skinTone"]), (std::stoi(before["skinTone"]) + 1) % 6);
    for (const char* kept : {"lastName", "bodyID", "hairColor", "eyeColor", "dispositionID", "playerJerseyNumber"})
        EXPECT_EQ(after[kept], before[kept]) << kept;
}

// The head and skin-tone steps are shot before and after in one framing: the character between the
// panels is the only thing that changes. The head step changes his head; the skin tone's step takes
// his skin from one cell of the skin tones' map to the next, by the cells' ratio under the room's
// light; the hair's step to "Bald" shows the head's skin, in the skin's hue, where the dark hair was.
TEST_F(CharacterEditorRun, EachStepChangesTheCharacterAloneAndHisSkinTakesTheColourMapsCell)
{
    ASSERT_EQ(sEdit.mFailure, "");
    const FrameRegion options = region(kEditLayout, "CharacterEditor/Background/Options");
    const FrameRegion card = region(kEditLayout, "CharacterEditor/Background/PlayerCardBack");
    const FrameRegion character{options.x1 + 0.05f, 0.3f, card.x0 - 0.05f, 1.0f};

    const ChangedPixels head = changedPixels(sShots[kHeadFramed], sShots[kHeadStepped], character, keepAny);
    EXPECT_GT(head.mInside, kStepPixels) << "the head";
    EXPECT_LT(head.outsideShare(), kOutsideShare) << "outside the character";

    const ChangedPixels skin = changedPixels(sShots[kSkinFramed], sShots[kSkinStepped], character, keepSkin);
    EXPECT_LT(skin.outsideShare(), kOutsideShare) << "outside the character";
    const int32_t tone = std::stoi(sEdit.mBefore["skinTone"]);
    const char* tones = "harvo/media/maps/indexed_material_sets.ags#CM_SkinTones";
    const Vector3 from = colourMapCell(tones, uint32_t(tone));
    const Vector3 to = colourMapCell(tones, uint32_t(tone + 1) % 6);
    // The head's skin and the body's (his arms, below the collar at the body's framing) each take it.
    const struct {
        const char* mPart;
        float mTop, mBottom;
    } parts[] = {{"the head", character.y0, 0.49f}, {"the arms", 0.49f, character.y1}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.mPart);
        const FrameRegion where{character.x0, part.mTop, character.x1, part.mBottom};
        const ChangedPixels stepped = changedPixels(sShots[kSkinFramed], sShots[kSkinStepped], where, keepSkin);
        EXPECT_GT(stepped.mKept, kStepPixels);
        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_NEAR(stepped.mAfter[channel] / stepped.mBefore[channel], to[channel] / from[channel],
                        kColourTolerance)
                << describeColour(stepped.mBefore) << " to " << describeColour(stepped.mAfter);
        }
    }

    // The room's light is the same at both framings: the bald head shows the hue of the skin before
    // its step, the same tone.
    const ChangedPixels bald = changedPixels(sShots[kHeadStepped], sShots[kHairStepped], character, keepHairToSkin);
    EXPECT_GT(bald.mKept, kStepPixels) << "the hair's place";
    const Vector3 hue = bald.mAfter / bald.mAfter.getX();
    const Vector3 skinHue = skin.mBefore / skin.mBefore.getX();
    EXPECT_NEAR(hue.getY(), skinHue.getY(), kColourTolerance) << describeColour(bald.mAfter);
    EXPECT_NEAR(hue.getZ(), skinHue.getZ(), kColourTolerance) << describeColour(bald.mAfter);
}

TEST_F(CharacterEditorRun, BackLeavesTheLockerRoomForTheTeamScreen)
{
    // The team screen's cards fill the middle of the frame again, as they did before Appearance.
    const FrameRegion middle{0.1f, 0.2f, 0.9f, 0.8f};
    EXPECT_LT(std::abs(share(kTeamScreenAgain, middle, isLockerBlue) - share(kTeamScreen, middle, isLockerBlue)),
              0.1f);
    EXPECT_LT(share(kTeamScreenAgain, FrameRegion{0.3f, 0.25f, 0.6f, 0.35f}, isWall), 0.5f) << "no room behind";
}

} // namespace
} // namespace Harvo::Testing
