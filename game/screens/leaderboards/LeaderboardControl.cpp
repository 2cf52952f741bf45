/*
 * Turns a leaderboard request into a queued download and the answer into a page of list rows. A
 * request shows the status text, records what was asked and then queues the download, keeping its
 * id; onRankingResult drops answers with another id and hands the entries to fill, which rebuilds
 * the grid and raises the loaded event. mMode decides which table an answer is read from and how
 * page moves. init comes first, since it finds the windows and connects the network events that
 * drive the rest.
 */
#include "game/screens/leaderboards/LeaderboardControl.h"

#include <algorithm>

#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Scrollbar.h>

#include "application/network/LeaderboardSteam.h"
#include "application/network/NetworkAccess.h"
#include "application/network/NetworkInterface.h"
#include "base/TextFormatting.h"
#include "engine/core/diagnostics/PError.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/season/platform/LeaderboardUtils.h"

namespace Vornak::dov {

using Application::Network::EventCode::kFriendsBoardDownloaded;
using Application::Network::EventCode::kFriendsBoardFailed;
using Application::Network::EventCode::kOwnEntryDownloaded;
using Application::Network::EventCode::kOwnEntryFailed;
using Application::Network::EventCode::kRangeDownloaded;
using Application::Network::EventCode::kRangeFailed;
using Application::Network::EventCode::kUnknownBoardCommandFailed;
using Application::Network::LeaderboardEntry;
using Application::Network::LeaderboardResult;
using Application::Network::NetworkInterface;

namespace {

// Platform answers the interface passes on as they came.
constexpr int32_t kNotSignedInCode = 44;
constexpr int32_t kConnectionFailedCode = 47;
constexpr int32_t kOtherFailureCode = 41;

// The widths are fractions of the list's width, and each set fills it: 0.1 + 0.325 + 0.375 + 0.1 +
// 0.1 = 1 without the optional column, and 0.07 + 0.235 + 0.285 + 0.09 + 0.07 = 0.75 plus
// kOptionalWidth with it. A change to one width has to be balanced within its set.
struct Column {
    const char* mName;
    float mWidth;
    float mWidthWithOptional;
};

// In column order; the optional column sits after "Score".
constexpr Column kColumns[] = {
    {"#", 0.1f, 0.07f}, {"Name", 0.325f, 0.235f}, {"Score", 0.375f, 0.285f}, {"Team", 0.1f, 0.09f}, {"Ego", 0.1f, 0.07f}};
// The index of "Score" in kColumns. addEntryRow places the optional cell straight after the score,
// so the two must move together.
constexpr uint32_t kOptionalAfter = 2;
constexpr float kOptionalWidth = 0.25f;

const CEGUI::Colour kStripe(0.0f, 0.0f, 0.0f, 0.1f);
const CEGUI::Colour kEvenStripe(0.0f, 0.0f, 0.0f, 0.2f);

// "%s%d" of the prefix and the value, sorted by the value.
CountListboxItem* makeMarkedCount(const char* prefix, uint32_t value)
{
    return new CountListboxItem(value, (std::string(prefix) + std::to_string(value)).c_str());
}

// Only the user who carries the platform account has entries of his own.
uint64_t ownPlatformId(NetworkInterface* network, uint32_t userIndex)
{
    // 0 stands for no own entry: no network, another user index, or a non-zero answer from
    // getLocalUserId. fill tests for 0 before it compares ids, so an entry with id 0 is not marked
    // as the user's.
    uint64_t id = 0;
    if (!network || userIndex != 0 || network->getLocalUserId(id) != 0)
        return 0;
    return id;
}

} // namespace

uint32_t platformUserIndex(const Input::InputOwner* user)
{
    // The sign is tested before the cast, since -1 would otherwise become 4294967295.
    return user && user->mPlatformUserId > 0 ? uint32_t(user->mPlatformUserId) : 0;
}

void scrollRowIntoView(GridControl& grid, uint32_t row)
{
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    CEGUI::Scrollbar* scrollbar = list ? list->getVertScrollbar() : nullptr;
    if (!scrollbar || row >= list->getRowCount())
        return;
    float above = 0.0f;
    for (uint32_t index = 0; index < row; ++index)
        above += list->getHighestRowItemHeight(index);
    const float visible = list->getListRenderArea().getHeight();
    // The row's centre less half the visible height. With 20 rows of 10 units and 50 visible, row
    // 10 gives 100 + 5 - 25 = 80, and row 1 gives -10, which the clamp raises to 0.
    const float target = above + list->getHighestRowItemHeight(row) / 2.0f - visible / 2.0f;
    // The inner max keeps the upper bound at 0 when all rows fit, because std::clamp needs a low
    // bound that is not above the high one.
    scrollbar->setScrollPosition(std::clamp(target, 0.0f, std::max(list->getTotalRowsHeight() - visible, 0.0f)));
    updateScrollIndicators(grid);
}

// The connections were made with a pointer to this control, so they must not outlast it.
LeaderboardControl::~LeaderboardControl() { disconnect(); }

void LeaderboardControl::disconnect()
{
    mResultConnection = {};
    mUserConnection = {};
}

void LeaderboardControl::init(uint32_t pageSize, Gui::Layout& layout, const char* listWindow,
                              const char* messageWindow, uint32_t followUp, const char* titleWindow,
                              const char* filterWindow)
{
    mGrid.initialise(layout, listWindow, nullptr, nullptr, mGridConnections);
    mMessage = layout.findWindow(messageWindow);
    Gui::setText(mMessage, kNotConnectedText);
    mPageSize = pageSize;
    mFollowUp = followUp;
    mTitle = titleWindow ? layout.findWindow(titleWindow) : nullptr;
    mFilter = filterWindow ? layout.findWindow(filterWindow) : nullptr;
    mUserIndex = 0;
    mBoard.clear();
    mPending = false;
    disconnect();
    if (NetworkInterface* network = Application::Network::getNetworkInterface()) {
        mResultConnection = network->getLeaderboardSource().connect(&LeaderboardControl::onRankingResult, this);
        mUserConnection = network->getUserActorSource().connect(&LeaderboardControl::onUserChanged, this);
    }
}

void LeaderboardControl::setOptionalColumn(bool shown, const char* name)
{
    mOptionalColumn = shown;
    mOptionalColumnName = name ? name : "";
}

void LeaderboardControl::showMessage(const char* text) { Gui::setText(mMessage, text); }

void LeaderboardControl::resetRows()
{
    resetMultiColumnList(mGrid);
    mRowUsers.clear();
}

void LeaderboardControl::showStatus(uint32_t userIndex)
{
    resetRows();
    NetworkInterface* network = Application::Network::getNetworkInterface();
    if (!network) {
        showMessage(kNotConnectedText);
        return;
    }
    const int32_t status = network->getOnlineStatus(userIndex);
    showMessage(status == NetworkInterface::kOnline ? kFetchingText
                                                    : NetworkInterface::getOnlineStatusText(status, false));
}

// Clearing mShown holds page back until an answer has filled the list, and clearing mFollowedUp
// allows one follow-up again. requestRange does not come through here, so it keeps the board, user
// and kind of the last request.
void LeaderboardControl::beginRequest(uint32_t userIndex, const char* board, uint32_t kind, uint32_t mode)
{
    mUserIndex = userIndex;
    mBoard = board ? board : "";
    mKind = kind;
    mMode = mode;
    mStartRank = 1;
    mOffset = 0;
    mPending = true;
    mShown = false;
    mFollowedUp = false;
}

void LeaderboardControl::request(uint32_t kind, uint32_t userIndex, const char* board, bool refresh)
{
    if (kind == kFriends) {
        fetchFriends(userIndex, board, refresh);
        return;
    }
    showStatus(userIndex);
    beginRequest(userIndex, board, kind, kind == kAroundUser ? kModeAroundUser : kModeRange);
    // The stored name is passed instead of the pointer, because beginRequest has turned a null
    // board into an empty string.
    issue(kind, userIndex, mBoard, refresh);
}

void LeaderboardControl::fetchFriends(uint32_t userIndex, const char* board, bool refresh)
{
    showStatus(userIndex);
    beginRequest(userIndex, board, kFriends, kModeFriendsList);
    issue(kFriends, userIndex, mBoard, refresh);
}

// The download of the kind; the friends first asked of the friend cache, so that friends without
// a score join the list.
void LeaderboardControl::issue(uint32_t kind, uint32_t userIndex, const std::string& board, bool refresh)
{
    NetworkInterface* network = Application::Network::getNetworkInterface();
    if (!network)
        return;
    // Each branch replaces mRequestId, so the answer to an earlier download still under way is
    // ignored.
    switch (kind) {
    case kAroundUser:
        mRequestId = network->queueAroundUserDownload(userIndex, board.c_str(), int32_t(mPageSize), refresh);
        break;
    case kOverall:
        mRequestId = network->queueRangeDownload(userIndex, board.c_str(), mStartRank, int32_t(mPageSize), refresh);
        break;
    default:
        if (!network->getFriendCache().findEntry(userIndex))
            network->getFriendCache().requestFriends(*network, userIndex);
        mRequestId = network->queueFriendsDownload(userIndex, board.c_str(), refresh);
        break;
    }
}

void LeaderboardControl::requestRange(int32_t startRank)
{
    showStatus(mUserIndex);
    // Ranks count from 1, so a lower start is raised to it.
    mStartRank = std::max(startRank, 1);
    mMode = kModeRange;
    mShown = false;
    if (NetworkInterface* network = Application::Network::getNetworkInterface())
        mRequestId = network->queueRangeDownload(mUserIndex, mBoard.c_str(), mStartRank, int32_t(mPageSize), false);
}

bool LeaderboardControl::page(bool forward)
{
    if (!mShown || mPageSize == 0)
        return false;
    if (mMode == kModeFriendsList) {
        // With 25 friends and pages of 10 the offsets run 0, 10, 20; at 20 the sum of 30 passes 25
        // and the step is refused.
        if (forward ? mOffset + mPageSize >= mFriends.size() : mOffset == 0)
            return false;
        // After centring, the offset need not be a multiple of the page size: from 7 with pages of
        // 10 the min takes off 7, where a plain unsigned subtraction would wrap.
        mOffset = forward ? mOffset + mPageSize : mOffset - std::min(mOffset, mPageSize);
        showFriendsPage(false);
        return true;
    }
    if (forward) {
        // A short page is the board's end.
        if (getRowCount() < mPageSize)
            return false;
        requestRange(mStartRank + int32_t(mPageSize));
        return true;
    }
    if (mStartRank <= 1)
        return false;
    // From rank 6 with pages of 10 the plain step would give -4, so the page starts at 1.
    requestRange(std::max(mStartRank - int32_t(mPageSize), 1));
    return true;
}

void LeaderboardControl::onRankingResult(const LeaderboardResult* result)
{
    if (!result || result->mCommand.mRequestId != mRequestId || mRequestId == 0 || result->mCancelled)
        return;
    if (result->mHeader.mOnlineStatus != NetworkInterface::kOnline) {
        resetRows();
        showMessage(NetworkInterface::getOnlineStatusText(result->mHeader.mOnlineStatus, false));
        return;
    }
    NetworkInterface* network = Application::Network::getNetworkInterface();
    const Application::Network::LeaderboardSteam* board =
        network ? network->findLeaderboard(result->mCommand.mLeaderboardName.c_str()) : nullptr;
    switch (result->mHeader.mEventCode) {
    case kRangeDownloaded:
    case kFriendsBoardDownloaded:
    case kOwnEntryDownloaded: {
        if (!board) {
            // The empty fill shows the no-scores text and still raises mLoaded, which the failure
            // branches below do not.
            fill({}, mUserIndex, false, false);
            break;
        }
        switch (mMode) {
        case kModeAroundUser:
        case kModeRange: fill(board->getRangeTable().mEntries, mUserIndex, false, false); break;
        case kModeFriendsList:
        case kModeFriendsDownload:
            mFriends = board->getFriendsTable().mEntries;
            mOffset = 0;
            showFriendsPage(true);
            break;
        default:
            Plinth::PError::report(Plinth::PChannel::Error, "Unknown leaderboard display mode requested! \n");
            break;
        }
        break;
    }
    case kRangeFailed:
    case kUnknownBoardCommandFailed:
    case kOtherFailureCode:
    case kOwnEntryFailed:
        resetRows();
        showMessage(kNoScoresText);
        break;
    case kFriendsBoardFailed:
        // Asked again once per request: a download that keeps failing ends with the no-scores text.
        if (mFollowedUp || mFollowUp > kFollowUpAroundUser) {
            resetRows();
            showMessage(kNoScoresText);
            break;
        }
        // The flag is set and issue called directly: request would go through beginRequest, which
        // clears the flag, and a failing download could then repeat without end.
        mFollowedUp = true;
        if (mFollowUp == kFollowUpFriends) {
            Gui::setText(mFilter, kKindLabels[kFriends]);
            mMode = kModeFriendsDownload;
            issue(kFriends, mUserIndex, mBoard, false);
        } else {
            Gui::setText(mFilter, kKindLabels[kAroundUser]);
            // The mode changes with the download, since this answer is read from the range table
            // and no longer from the friends table.
            mMode = kModeAroundUser;
            issue(kAroundUser, mUserIndex, mBoard, false);
        }
        break;
    case kNotSignedInCode:
        resetRows();
        showMessage("Leaderboards not avaiable when not signed in to Steam");
        break;
    case kConnectionFailedCode:
        resetRows();
        showMessage("Failed to connect to Steam");
        break;
    default:
        resetRows();
        showMessage(kNoScoresText);
        Plinth::PError::report(Plinth::PChannel::Error,
                               "NetworkInterface: Unkown status received in RankingCallBack %d\n ",
                               result->mHeader.mEventCode);
        break;
    }
}

void LeaderboardControl::showFriendsPage(bool centreOnUser)
{
    fill(mFriends, mUserIndex, true, centreOnUser);
}

void LeaderboardControl::onUserChanged(Input::InputOwner* user)
{
    if (!mPending || !user || user->mPlatformUserId != int32_t(mUserIndex))
        return;
    // Copied because beginRequest assigns mBoard from the pointer passed on here, which would
    // otherwise point into mBoard itself.
    const std::string board = mBoard;
    request(mKind, mUserIndex, board.c_str(), false);
}

void LeaderboardControl::fill(const std::vector<LeaderboardEntry>& entries, uint32_t userIndex, bool ranksByPosition,
                              bool centreOnUser)
{
    resetRows();
    showMessage("");
    CEGUI::MultiColumnList* list = mGrid.getMultiColumnList();
    if (list) {
        // The optional column is read here and again in addEntryRow, so a change to it shows from
        // the next fill on, not in rows already placed.
        for (uint32_t column = 0; column < std::size(kColumns); ++column) {
            const Column& row = kColumns[column];
            addGoldColumn(mGrid, row.mName, CEGUI::UDim(mOptionalColumn ? row.mWidthWithOptional : row.mWidth, 0.0f));
            if (mOptionalColumn && column == kOptionalAfter)
                addGoldColumn(mGrid, mOptionalColumnName.c_str(), CEGUI::UDim(kOptionalWidth, 0.0f));
        }
    }
    NetworkInterface* network = Application::Network::getNetworkInterface();
    const uint64_t ownId = ownPlatformId(network, userIndex);
    // Centred, the user's entry sits in the page's middle once it is past the first half page.
    size_t start = mOffset;
    if (centreOnUser) {
        start = 0;
        for (size_t position = 0; position < entries.size(); ++position) {
            if (ownId != 0 && entries[position].mUserId == ownId) {
                // With pages of 10, an own entry at position 12 gives start 7 and becomes the
                // sixth row; at position 5 or lower the page starts at 0, as it does when the user
                // has no entry.
                if (position > mPageSize / 2)
                    start = position - mPageSize / 2;
                break;
            }
        }
        // Kept so that page steps on from the centred start.
        mOffset = uint32_t(start);
    }
    // When start lies at or past the end, as with an empty list, end equals start and no row is
    // added.
    const size_t end = start < entries.size() ? std::min(entries.size(), start + mPageSize) : start;
    for (size_t position = start; position < end; ++position) {
        const LeaderboardEntry& entry = entries[position];
        char name[NetworkInterface::kNameRecordSize] = {};
        if (network)
            network->getUserName(entry.mUserId, name);
        // Friends are numbered by their place in the list, position 0 as rank 1; the other lists
        // show the entry's global rank.
        const uint32_t rank = ranksByPosition ? uint32_t(position + 1) : uint32_t(entry.mGlobalRank);
        addEntryRow(entry, name, rank, ownId != 0 && entry.mUserId == ownId);
    }
    tintRows();
    // This also holds when the grid has no list, because addEntryRow then returns before it
    // records a user.
    if (mRowUsers.empty()) {
        resetRows();
        showMessage(kNoScoresText);
    }
    mShown = true;
    // Raised last, so that a listener finds the rows, the message and hasData already up to date.
    mLoaded.raise(true);
}

void LeaderboardControl::addEntryRow(const LeaderboardEntry& entry, const char* name, uint32_t rank, bool own)
{
    CEGUI::MultiColumnList* list = mGrid.getMultiColumnList();
    if (!list)
        return;
    const uint32_t row = addListRow(mGrid);
    const char* prefix = own ? kOwnRowMarkup : "";
    uint32_t column = 0;
    // The counter fills the row from left to right, so both branches must place one cell for each
    // column that fill added and in the same order: five, or six with the optional one.
    auto place = [&](CEGUI::ListboxItem* cell) { placeCell(*list, cell, column++, row); };
    if (!entry.mHasScore) {
        place(makePrefixedText(prefix, "-"));
        place(makePrefixedText(prefix, name));
        place(makePrefixedText(prefix, "-"));
        if (mOptionalColumn)
            place(makePrefixedText(prefix, "-"));
        place(makeSpacedText("-", prefix));
        place(makePrefixedText(prefix, "-"));
    } else {
        const EntryGameData data = readEntryGameData(entry);
        place(makeMarkedCount(prefix, rank));
        place(makePrefixedText(prefix, name));
        Plinth::PString score;
        formatIntegerWithSeparators(score, entry.mScore);
        place(new WideListboxItem(entry.mScore, (std::string(prefix) + score.getText()).c_str()));
        if (mOptionalColumn)
            place(makeWideCountItem(data.mTotal, prefix));
        place(makePrefixedText(("[vert-alignment='centre']" + microLogoMarkup(int32_t(data.mLogo))).c_str(), ""));
        place(makeMarkedCount(prefix, data.mEgo));
    }
    // Recorded once for each row added, which keeps the index here equal to the grid's row; a row
    // added without it would make getRowUserId answer with the wrong user.
    mRowUsers.push_back(entry.mUserId);
}

void LeaderboardControl::tintRows()
{
    // The count comes from mRowUsers, so the stripes are set once the rows are in.
    for (uint32_t row = 0; row < getRowCount(); ++row)
        tintRow(mGrid, row, row % 2 == 0 ? kEvenStripe : kStripe);
}

} // namespace Vornak::dov
