/*
 * Runs the graphics page as six spinner rows working on the shared GraphicsOptions, with mChanges
 * holding a snapshot to compare with and fall back on. setUp ties windows, option fields and
 * labels together; entering the page takes the snapshot, and a changed option shows or hides the
 * Done button by comparing against it. confirm hands the choice to mChanges, which either settles
 * it at once or waits for a timed answer that ends in commit or revert. Leaving the page discards
 * what is still pending.
 */
#include <iterator>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/screens/options/OptionsHost.h"
#include "game/screens/options/OptionsMenu.h"

namespace Vornak::dov {

using Application::GraphicsOptions;
using Graphics = OptionsMenu::OptionsMenuStateGraphics;

namespace {

struct GraphicsRow {
    const char* mLabel;
    const char* mSpinner;
    // The texts a spinner asks for; the resolution's come from the list.
    uint32_t mTextCount;
};

// Row i is also used as GraphicsOptions::Field(i), so the order here has to follow that
// enumeration; swapping two rows would put a spinner on another option's value.
constexpr GraphicsRow kGraphicsRows[Graphics::kRowCount] = {
    {"OptionsMenu/Content/Graphics/OptionsBox/ResolutionLabel",
     "OptionsMenu/Content/Graphics/OptionsBox/ResolutionSpinner", 0},
    {"OptionsMenu/Content/Graphics/OptionsBox/DisplayModeLabel",
     "OptionsMenu/Content/Graphics/OptionsBox/DisplayModeSpinner", 3},
    {"OptionsMenu/Content/Graphics/OptionsBox/VsyncLabel", "OptionsMenu/Content/Graphics/OptionsBox/VsyncSpinner", 2},
    {"OptionsMenu/Content/Graphics/OptionsBox/AnisotropyLabel",
     "OptionsMenu/Content/Graphics/OptionsBox/AnisotropySpinner", 5},
    {"OptionsMenu/Content/Graphics/OptionsBox/AntiAliasingLabel",
     "OptionsMenu/Content/Graphics/OptionsBox/AntiAliasingSpinner", 5},
    {"OptionsMenu/Content/Graphics/OptionsBox/ShadowQualityLabel",
     "OptionsMenu/Content/Graphics/OptionsBox/ShadowQualitySpinner", 5},
};

constexpr const char* kLabelNames[Graphics::kRowCount] = {
    kGraphicsRows[0].mLabel, kGraphicsRows[1].mLabel, kGraphicsRows[2].mLabel,
    kGraphicsRows[3].mLabel, kGraphicsRows[4].mLabel, kGraphicsRows[5].mLabel,
};

} // namespace

void Graphics::setUp(Gui::Layout& layout)
{
    setUpButtons(layout);
    GraphicsOptions& options = GraphicsOptions::instance();
    for (uint32_t i = 0; i < kRowCount; ++i) {
        SpinnerControlOption<int32_t>& row = mRows[i];
        row.initialise(layout, kGraphicsRows[i].mSpinner, mStateConnections);
        row.mRowWindow = layout.getWindow(kGraphicsRows[i].mLabel);
        row.mLabelWindow = row.mSpinner.mWindow;
        row.mValue = options.getField(GraphicsOptions::Field(i));
        row.mGroup = this;
        // A ring, top to bottom.
        row.mNextOption = &mRows[(i + 1) % kRowCount];
        // Adding kRowCount before subtracting keeps the unsigned sum from wrapping. Row 0 gives (0
        // + 6 - 1) % 6 = 5, the last row, while a bare 0 - 1 would wrap and end up at row 3.
        row.mPreviousOption = &mRows[(i + kRowCount - 1) % kRowCount];
    }
    mLabels.initialise(layout, kLabelNames, &Graphics::onLabelPressed, this, mStateConnections);
    if (mArrow.setUp(layout.getWindow("OptionsMenu/Content/GraphicsArrow"), mLabels.mWindows[0]) == Plinth::PE_OK)
        mLabels.mHighlight = &mArrow;
    refreshRows();
    focusOption(&mRows[0]);
}

void Graphics::refreshRows()
{
    GraphicsOptions& options = GraphicsOptions::instance();
    for (uint32_t i = 0; i < kRowCount; ++i) {
        SpinnerControlOption<int32_t>& row = mRows[i];
        row.mLabels = i == GraphicsOptions::kResolution
                          ? options.getResolutionTexts()
                          : GraphicsOptions::optionTexts(GraphicsOptions::Field(i), kGraphicsRows[i].mTextCount);
        row.mValue = options.getField(GraphicsOptions::Field(i));
        // A row without texts has to leave here, because size() - 1 below would wrap on an empty
        // list.
        if (!row.mLabelWindow || row.mLabels.empty())
            continue;
        // Clamps what is displayed, not the stored option: with five texts a value of 7 shows text
        // 4 and a value of -1 shows text 0.
        const size_t shown = std::min<size_t>(size_t(std::max(*row.mValue, 0)), row.mLabels.size() - 1);
        row.mLabelWindow->setText(row.mLabels[shown].c_str());
    }
}

Plinth::PResult Graphics::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = OptionsMenuStateBase::enter(menu, time_s))
        return result;
    mChanges.takeSnapshot(GraphicsOptions::instance());
    showDone(false);
    mButtons[kDone].setLabel("Apply");
    refreshRows();
    return Plinth::PE_OK;
}

Plinth::PResult Graphics::exit(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::exit(menu, time_s);
    // Runs whatever State::exit returned, so a failed exit still drops the pending choices.
    mChanges.discard(GraphicsOptions::instance());
    return result;
}

void Graphics::onInputAction(NavigationDirection direction)
{
    if (!mFocusedOption)
        focusOption(&mRows[0]);
    // The handler may move the focus, so mFocusedOption is read again below to find the label to
    // highlight. Left and right keep the row and need no new highlight.
    mFocusedOption->handleDirection(*this, direction);
    if (direction == NavigationDirection::Up || direction == NavigationDirection::Down) {
        for (uint32_t i = 0; i < kRowCount; ++i) {
            if (mFocusedOption == &mRows[i])
                hover(mLabels.mWindows[i]);
        }
    }
}

void Graphics::onLabelPressed(const ButtonEvent* event)
{
    if (event && event->mIndex < kRowCount)
        focusOption(&mRows[event->mIndex]);
}

// Compares the whole set and ignores which option changed, so setting a value back by hand hides
// the button again, and restoreDefaults can pass null.
void Graphics::onOptionChanged(MenuOption*) { showDone(mChanges.differs(GraphicsOptions::instance())); }

void Graphics::confirm()
{
    GraphicsOptions& options = GraphicsOptions::instance();
    switch (mChanges.apply(options, getOptionsHost())) {
    case GraphicsChanges::Outcome::Unchanged:
        return;
    case GraphicsChanges::Outcome::Committed:
        showDone(false);
        return;
    case GraphicsChanges::Outcome::AwaitingAnswer:
        // When the question cannot be shown nobody could answer it, so that counts as a "no" and
        // the settings are reverted. Otherwise the Done button stays as it is until onKeepAnswered
        // runs.
        if (ConfirmationDialog::showTimed(OptionsMenu::kKeepSettingsSeconds, OptionsMenu::kKeepSettingsQuestion,
                                          &Graphics::onKeepAnswered, this, mMenu.getUser(),
                                          entityOf(mMenu)) != Plinth::PE_OK)
            onKeepAnswered(false);
        return;
    }
}

void Graphics::onKeepAnswered(bool keep)
{
    GraphicsOptions& options = GraphicsOptions::instance();
    if (keep)
        mChanges.commit(options, getOptionsHost());
    else
        mChanges.revert(options, getOptionsHost());
    // A revert can change the options under the rows, so their texts are read again after either
    // answer.
    refreshRows();
    showDone(false);
}

void Graphics::restoreDefaults()
{
    uint32_t width = 0;
    uint32_t height = 0;
    // A failed read may have left one of the two sizes written, so both go back to zero before
    // they are passed on.
    if (!getOptionsHost().getMonitorSize(width, height))
        width = height = 0;
    GraphicsOptions::instance().restoreDefaults(width, height);
    refreshRows();
    // The defaults are only chosen here, not applied: the Done button appears if they differ from
    // the snapshot, and confirm does the rest.
    onOptionChanged(nullptr);
}

void Graphics::goBack()
{
    mChanges.discard(GraphicsOptions::instance());
    OptionsMenuStateBase::goBack();
}

} // namespace Vornak::dov
