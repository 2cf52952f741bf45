/*
 * Spreads the runs of each half-inning over ten columns and writes them, with the team rows, into
 * the windows of a layout. The column layout is worked out apart from the windows, so the wrap
 * past the tenth inning can be followed without a screen. A board is set up once against a layout
 * and can then be filled repeatedly. It keeps plain window pointers, so it is usable only while
 * those windows exist.
 */
#include "game/screens/postgame/LineScoreBoard.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include <CEGUI/UDim.h>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/screens/postgame/PostGameTexts.h"

namespace Vornak::dov {

namespace {

std::string number(uint32_t value) { return std::to_string(value); }

} // namespace

LineScoreColumns lineScoreColumns(const std::vector<uint32_t>& homeRuns, const std::vector<uint32_t>& awayRuns,
                                  uint32_t scheduledInnings)
{
    LineScoreColumns columns;
    const uint32_t away = uint32_t(awayRuns.size());
    const uint32_t home = uint32_t(homeRuns.size());
    const uint32_t played = std::max(away, home);
    // Columns that no inning has reached still carry their own number, 1 to 10.
    for (uint32_t column = 0; column < kLineScoreColumns; ++column)
        columns.mHeaders[column] = number(column + 1);
    // Innings run in order, so a later one overwrites the column it wraps onto. After 12 innings
    // the first two columns read 11 and 12 and the rest still read 3 to 10.
    for (uint32_t inning = 0; inning < played; ++inning) {
        const uint32_t column = inning % kLineScoreColumns;
        columns.mHeaders[column] = number(inning + 1);
        // A side with no entry for this inning gets an empty cell, not a 0. The assignment also
        // wipes the runs left from ten innings before: with 11 away entries and 10 home ones, the
        // first column shows the away runs of the 11th and a blank home cell.
        columns.mAway[column] = inning < away ? number(awayRuns[inning]) : std::string();
        columns.mHome[column] = inning < home ? number(homeRuns[inning]) : std::string();
    }
    // Six scheduled and seven played show seven columns; twelve played are capped at ten.
    const uint32_t shownColumns = std::min(std::max(played, scheduledInnings), kLineScoreColumns);
    for (uint32_t column = 0; column < kLineScoreColumns; ++column)
        columns.mShown[column] = column < shownColumns;
    // With nothing played the unsigned subtraction would wrap round, so the column stays 0.
    const uint32_t last = played < 2 ? 0 : played - 1;
    columns.mCurrentColumn = last % kLineScoreColumns;
    // The away side bats first, so it has one entry more while its half is the latest; equal
    // counts mean the home half.
    columns.mCurrentIsAway = home < away;
    return columns;
}

void LineScoreBoard::setupRow(Gui::Layout& layout, const char* prefix, const char* side, Row& row)
{
    row.mTeam = layout.getWindowFormatted("%s/%s_Team", prefix, side);
    row.mTotal = layout.getWindowFormatted("%s/%s_Total", prefix, side);
    char first[256];
    char second[256];
    std::snprintf(first, sizeof first, "%s/%s_EgoControl_1", prefix, side);
    std::snprintf(second, sizeof second, "%s/%s_EgoControl_2", prefix, side);
    row.mHasLabels = layout.getWindow(first) && layout.getWindow(second);
    if (!row.mHasLabels)
        return;
    row.mLabels[0].setUp(layout, first, EgoLabelMode::Full, EgoLabelStyle::Plain, mConnections);
    row.mLabels[1].setUp(layout, second, EgoLabelMode::Full, EgoLabelStyle::Plain, mConnections);
    // The captured geometry is what fillRow restores before it places the labels again.
    for (EgoControl& label : row.mLabels)
        if (label.mLabelWindow)
            label.mLabelWindow->captureBaseSpatialData();
}

void LineScoreBoard::setup(Gui::Layout& layout, const char* prefix)
{
    setupRow(layout, prefix, "Home", mHome);
    setupRow(layout, prefix, "Away", mAway);
    for (uint32_t column = 0; column < kLineScoreColumns; ++column) {
        // Window names count from 1, the arrays from 0.
        mHeaders[column] = layout.getWindowFormatted("%s/%u", prefix, column + 1);
        mAwayCells[column] = layout.getWindowFormatted("%s/Away_Score_%u", prefix, column + 1);
        mHomeCells[column] = layout.getWindowFormatted("%s/Home_Score_%u", prefix, column + 1);
    }
}

void LineScoreBoard::fillRow(Row& row, const std::string& teamName, MatchTeam* team, uint32_t runs)
{
    setText(row.mTeam, postgame::literalName(teamName));
    if (row.mHasLabels) {
        uint32_t shown = 0;
        // Every label goes back to its captured place, empty and hidden, because an earlier fill
        // may have moved the first one or used both.
        for (uint32_t slot = 0; slot < MatchTeam::kSlotCount; ++slot) {
            EgoControl& label = row.mLabels[slot];
            label.mLabelWindow->restoreBaseSpatialData();
            label.setSlot(nullptr);
            label.mLabelWindow->hide();
        }
        // Filled slots are packed to the left: a lone player in the second slot still takes the
        // first label. A null team leaves both hidden.
        for (uint32_t slot = 0; team && slot < MatchTeam::kSlotCount; ++slot) {
            if (team->mSlots[slot].isEmpty())
                continue;
            EgoControl& label = row.mLabels[shown++];
            label.setSlot(&team->mSlots[slot]);
            label.mLabelWindow->setProperty("PlayerLabelFont", kLabelNameFont);
            label.mLabelWindow->show();
        }
        if (shown == 1 && row.mTeam) {
            CEGUI::URect name;
            CEGUI::URect area;
            row.mTeam->getArea(name);
            Gui::Window& label = *row.mLabels[0].mLabelWindow;
            label.getArea(area);
            // Half the difference in height centres the label on the name. A name at 0.20 with
            // height 0.10 and a label of height 0.06 give 0.22.
            const float scale = name.d_min.d_y.d_scale + (name.getHeight().d_scale - area.getHeight().d_scale) / 2.0f;
            label.setPosition(CEGUI::UVector2(area.d_min.d_x, CEGUI::UDim(scale, name.d_min.d_y.d_offset)));
        }
    }
    setText(row.mTotal, number(runs));
}

void LineScoreBoard::fillInnings(const std::vector<uint32_t>& homeRuns, const std::vector<uint32_t>& awayRuns,
                                 uint32_t scheduledInnings, Gui::Window** current)
{
    const LineScoreColumns columns = lineScoreColumns(homeRuns, awayRuns, scheduledInnings);
    for (uint32_t column = 0; column < kLineScoreColumns; ++column) {
        setText(mHeaders[column], columns.mHeaders[column]);
        setText(mAwayCells[column], columns.mAway[column]);
        setText(mHomeCells[column], columns.mHome[column]);
        if (mHeaders[column])
            mHeaders[column]->setProperty("TextColours", kGoldHeader);
        for (Gui::Window* window : {mHeaders[column], mAwayCells[column], mHomeCells[column]})
            if (window)
                window->setVisibility(columns.mShown[column]);
    }
    // With three away entries and two home ones this is the third away cell; it is null if the
    // layout lacks that window.
    if (current)
        *current = (columns.mCurrentIsAway ? mAwayCells : mHomeCells)[columns.mCurrentColumn];
}

} // namespace Vornak::dov
