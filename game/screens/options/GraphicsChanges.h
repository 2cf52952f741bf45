#pragma once
// The graphics tab's edits against the values in force: the tab keeps a copy of the options when
// it enters and after every kept change; Done applies the edits, keeps them at once when the
// resolution stayed, and otherwise waits for the player's answer, whose no (or the countdown's
// end) puts the copy back and applies it again. Leaving without Done drops the edits.
#include "game/screens/options/GraphicsOptions.h"

namespace Vornak::dov {

class OptionsHost;

class GraphicsChanges {
public:
    enum class Outcome { Unchanged, Committed, AwaitingAnswer };

    void takeSnapshot(const Application::GraphicsOptions& options) { mSnapshot = options.getValues(); }
    // The apply button shows while this holds.
    bool differs(const Application::GraphicsOptions& options) const { return options.getValues() != mSnapshot; }

    Outcome apply(Application::GraphicsOptions& options, OptionsHost& host);
    // Saved to "Config.ini"; the values become the copy.
    void commit(Application::GraphicsOptions& options, OptionsHost& host);
    // The copy back in the options, applied again.
    void revert(Application::GraphicsOptions& options, OptionsHost& host);
    // The copy back in the options, nothing applied.
    void discard(Application::GraphicsOptions& options) const { options.setValues(mSnapshot); }

    // Set by every apply until the screen stores its options.
    bool wasApplied() const { return mApplied; }
    void clearApplied() { mApplied = false; }

private:
    Application::GraphicsOptions::Values mSnapshot{};
    bool mApplied = false;
};

} // namespace Vornak::dov
