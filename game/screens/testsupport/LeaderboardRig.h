#pragma once
// The leaderboard screens' world: the network interface over the platform client's stand-in,
// installed for the screens, with the game's boards found and Tester (7) signed in. His friends
// are Rival (8), Third (9), Quiet (10), Idle (11) and an account whose persona name is markup;
// Loner (12) is nobody's friend. Boards are filled through the interface's own uploads.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <CEGUI/widgets/MultiColumnList.h>

#include "application/network/NetworkAccess.h"
#include "application/network/testsupport/NetworkTestFixture.h"
#include "game/menus/testsupport/MenuTestHost.h"

namespace Vornak::dov::Testing {

inline constexpr const char* kMarkupName = "[colour='FFff0000']Mallory";

inline constexpr const char* kLeaderboardAccounts = "account = 7, Tester\n"
                                                    "account = 8, Rival\n"
                                                    "account = 9, Third\n"
                                                    "account = 10, Quiet\n"
                                                    "account = 11, Idle\n"
                                                    "account = 12, Loner\n"
                                                    "account = 13, [colour='FFff0000']Mallory\n"
                                                    "friends = 7, 8, 9, 10, 11, 13\n";

// What a row's game data holds.
struct PostedGame {
    uint8_t mLogo = 3;
    uint8_t mEgo = 50;
    int64_t mValue = 0;
};

// The overlay's "Leaderboards" layout in the menus' test widgets: the top bar's labels, the tab bar
// with its parts, the list with its message and page prompts, the lower bar's prompts. Every window
// names its contents, so that no call reads as the plain-window form.
inline std::string leaderboardsLayout()
{
    loadMenuTestsScheme();
    const auto button = [](const char* name, int left) {
        return window("MenuTests/Button", name,
                      "{{0," + std::to_string(left) + "},{0,0},{0," + std::to_string(left + 200) + "},{0,40}}", "");
    };
    const std::string bar = window(
        "MenuTests/Panel", "LeaderboardTab", "{{0,40},{0,120},{0,1240},{0,160}}",
        window("DefaultWindow", "_auto_labeltemplate", "{{0,0},{0,0},{0,100},{0,40}}", "") +
            window("DefaultWindow", "__auto_fence", "{{0,0},{0,0},{1,0},{1,0}}", "") +
            window("DefaultWindow", "__auto_background", "{{0,0},{0,0},{1,0},{1,0}}", "") +
            window("DefaultWindow", "__auto_container", "{{0,0},{0,0},{1,0},{1,0}}", "") +
            window("MenuTests/Panel", "__auto_selection", "{{0,0},{0,0},{0,10},{0,10}}", ""));
    const std::string grid =
        window("MenuTests/List", "Leaderboard", "{{0,40},{0,180},{0,1240},{0,560}}",
               window("MenuTests/Panel", "MessageLabel", "{{0,100},{0,100},{0,900},{0,140}}", "") + button("L1", 0) +
                   button("R1", 900));
    const std::string lower = window("DefaultWindow", "LowerBox_Container", "{{0,0},{0,640},{1,0},{0,680}}",
                                     button("ButtonProfile", 0) + button("ButtonBack", 250) +
                                         button("ButtonFilter", 500) + button("ButtonToggleLeaderboard", 750));
    const std::string top = window(
        "DefaultWindow", "Background", "{{0,0},{0,0},{1,0},{1,0}}",
        window("MenuTests/Panel", "BGTOPBAR", "{{0,0},{0,0},{1,0},{0,100}}",
               window("MenuTests/Panel", "Title", "{{0,0},{0,0},{1,0},{0,50}}", "") +
                   window("MenuTests/Panel", "HelpTicker", "{{0,0},{0,50},{1,0},{0,100}}", "")));
    return "<?xml version=\"1.0\" ?><GUILayout version=\"4\">" +
           window("DefaultWindow", "Leaderboards", "{{0,0},{0,0},{0,1280},{0,720}}",
                  top + window("DefaultWindow", "Content", "{{0,0},{0,0},{1,0},{1,0}}", bar + grid + lower)) +
           "</GUILayout>";
}

class LeaderboardRig : public Application::Network::Testing::NetworkFixture {
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        std::ofstream(mFolder + "/client.ini") << kLeaderboardAccounts;
        SteamRemoteStorage()->setFolder((mFolder + "/remote").c_str());
        SteamUser()->signIn(7, "Tester");
        initialise({"LdbExhibitionInnings1", "LdbExhibitionInnings9", "LdbExhibitionInnings10", "LdbSeasonSingleGame",
                    "LdbSeasonShort", "LdbStatsTotalStarpoints", "LdbStatsWins"});
        Application::Network::installNetworkInterface(&mNetwork);
    }
    void TearDown() override
    {
        Application::Network::installNetworkInterface(nullptr);
        NetworkFixture::TearDown();
    }

    // The score posted as that account through the interface; Tester is signed in again after.
    void post(uint64_t id, const char* name, const char* board, int32_t score, const PostedGame& game = {})
    {
        SteamUser()->signIn(id, name);
        uint8_t bytes[sizeof(int32_t) * Application::Network::LeaderboardEntry::kDetails] = {game.mLogo, game.mEgo, 0};
        for (int index = 0; index < 8; ++index)
            bytes[3 + index] = uint8_t(uint64_t(game.mValue) >> (8 * (7 - index)));
        Application::Network::LeaderboardUpload upload;
        upload.mScore = score;
        upload.mDetailCount = 3;
        std::memcpy(upload.mDetails, bytes, sizeof bytes);
        mNetwork.queueScoreUpload(0, board, upload);
        frames(3);
        SteamUser()->signIn(7, "Tester");
        frames(1);
    }

    // The list's texts, row by row, in column order.
    static std::vector<std::vector<std::string>> rows(const CEGUI::MultiColumnList& list)
    {
        std::vector<std::vector<std::string>> texts;
        for (uint32_t row = 0; row < list.getRowCount(); ++row) {
            std::vector<std::string>& cells = texts.emplace_back();
            for (uint32_t column = 0; column < list.getColumnCount(); ++column) {
                const CEGUI::ListboxItem* item = list.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
                cells.push_back(item ? item->getText().c_str() : "");
            }
        }
        return texts;
    }
    // The header names without their gold markup.
    static std::vector<std::string> headers(const CEGUI::MultiColumnList& list)
    {
        const std::string gold = "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']";
        std::vector<std::string> texts;
        for (uint32_t column = 0; column < list.getColumnCount(); ++column) {
            const std::string text = list.getHeaderSegmentForColumn(column).getText().c_str();
            texts.push_back(text.rfind(gold, 0) == 0 ? text.substr(gold.size()) : text);
        }
        return texts;
    }
};

} // namespace Vornak::dov::Testing
