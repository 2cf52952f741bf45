#pragma once
// One platform leaderboard shown a page at a time in a multi-column list: every leaderboard screen
// (the overlay, the post-game pages, the main menu's high-score window) asks the network interface
// through it and it turns the answer into rows. A request names the board, the user and the kind
// (around the user's own entry, the top of the board, the user's friends); only the answer to the
// control's last request is shown. Friends are paged locally over the downloaded list, the other
// kinds by asking for the next ranks. Persona names are escaped before they join the rows' markup.
#include <cstdint>
#include <string>
#include <vector>

#include "application/network/NetworkRecords.h"
#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "game/menus/widgets/GridControl.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

// The platform index of a local user: the account's user is 0; a user without one asks as 0 too,
// since the platform has only the one account.
uint32_t platformUserIndex(const Input::InputOwner* user);

// The grid scrolled so that the row sits in the middle of the visible rows, as far as the list
// goes, and its scroll indicators updated.
void scrollRowIntoView(GridControl& grid, uint32_t row);

class LeaderboardControl {
public:
    static constexpr const char* kNotConnectedText = "Not connected to Steam!";
    static constexpr const char* kFetchingText = "Fetching leaderboard data...";
    static constexpr const char* kNoScoresText = "No scores found.";
    static constexpr const char* kOwnRowMarkup = "[colour='FFffd200']";
    static constexpr const char* kRedRowMarkup = "[colour='FFff0000']";
    // The filter labels of the request kinds.
    static constexpr const char* kKindLabels[3] = {"Your score", "Overall", "Friends"};

    // The request kinds, as the screens' shared filter counts them.
    enum Kind : uint32_t { kAroundUser = 0, kOverall = 1, kFriends = 2 };
    // What the shown rows are: the friends list paged locally, the entries around the user, a range
    // of ranks, the friends list a failed friends download asked again for.
    enum Mode : uint32_t { kModeFriendsList = 0, kModeAroundUser = 1, kModeRange = 2, kModeFriendsDownload = 3 };
    // What a failed friends download asks instead, once per request.
    enum FollowUp : uint32_t { kFollowUpFriends = 0, kFollowUpAroundUser = 1 };

    LeaderboardControl() = default;
    ~LeaderboardControl();
    LeaderboardControl(const LeaderboardControl&) = delete;
    LeaderboardControl& operator=(const LeaderboardControl&) = delete;

    // The list (no arrows), the message window reading kNotConnectedText, the title and filter
    // labels (either may be null or missing) and the network interface's result and user events.
    void init(uint32_t pageSize, Gui::Layout& layout, const char* listWindow, const char* messageWindow,
              uint32_t followUp, const char* titleWindow, const char* filterWindow);
    void setOptionalColumn(bool shown, const char* name);

    // The rows cleared; the message reads kFetchingText while the user is signed in, else the
    // platform's status text.
    void showStatus(uint32_t userIndex);
    // By kind: around the user, the top from rank 1, or fetchFriends. `refresh` first cancels the
    // downloads still queued.
    void request(uint32_t kind, uint32_t userIndex, const char* board, bool refresh);
    // The friends' entries, paged locally, the first page half a page before the user's own entry.
    void fetchFriends(uint32_t userIndex, const char* board, bool refresh);
    // The page of the board from that rank.
    void requestRange(int32_t startRank);
    // One page on or back; true when it moved (a new request or a local page).
    bool page(bool forward);

    void onRankingResult(const Application::Network::LeaderboardResult* result);
    void onUserChanged(Input::InputOwner* user);

    // One page of the entries (see the source for its start); ranks by place in the list when asked.
    void fill(const std::vector<Application::Network::LeaderboardEntry>& entries, uint32_t userIndex,
              bool ranksByPosition, bool centreOnUser);
    void addEntryRow(const Application::Network::LeaderboardEntry& entry, const char* name, uint32_t rank,
                     bool own);
    // The rows' stripes: black at alpha 0.2 on even rows, 0.1 on odd ones.
    void tintRows();

    // The platform user of a shown row; 0 past the rows.
    uint64_t getRowUserId(uint32_t row) const { return row < mRowUsers.size() ? mRowUsers[row] : 0; }
    uint32_t getRowCount() const { return uint32_t(mRowUsers.size()); }
    // A result has been shown since the last request.
    bool hasData() const { return mShown; }
    uint32_t getMode() const { return mMode; }
    GridControl& getGrid() { return mGrid; }
    Gui::Window* getMessageWindow() const { return mMessage; }
    // Raised with true after every fill.
    Event::ImmediateSource<bool>& getLoadedSource() { return mLoaded; }
    // The result notification is dropped: a late answer no longer reaches the control.
    void disconnect();

private:
    void beginRequest(uint32_t userIndex, const char* board, uint32_t kind, uint32_t mode);
    void issue(uint32_t kind, uint32_t userIndex, const std::string& board, bool refresh);
    void showMessage(const char* text);
    // The list emptied and its columns laid out again.
    void resetRows();
    void showFriendsPage(bool centreOnUser);

    Event::ConnectionHandle mResultConnection;
    Event::ConnectionHandle mUserConnection;
    uint32_t mRequestId = 0;
    uint32_t mMode = kModeFriendsList;
    uint32_t mFollowUp = kFollowUpFriends;
    uint32_t mPageSize = 0;
    GridControl mGrid;
    Event::ConnectionManager mGridConnections;
    Gui::Window* mMessage = nullptr;
    Gui::Window* mTitle = nullptr;
    Gui::Window* mFilter = nullptr;
    Event::ImmediateSource<bool> mLoaded;
    std::vector<uint64_t> mRowUsers;
    bool mOptionalColumn = false;
    std::string mOptionalColumnName;
    uint32_t mUserIndex = 0;
    std::string mBoard;
    uint32_t mKind = kAroundUser;
    bool mPending = false;
    bool mShown = false;
    // A failed friends download has been followed up since the last request.
    bool mFollowedUp = false;
    int32_t mStartRank = 1;
    uint32_t mOffset = 0;
    // The friends list of the last friends answer, which local pages show.
    std::vector<Application::Network::LeaderboardEntry> mFriends;
};

} // namespace Vornak::dov
