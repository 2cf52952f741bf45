#pragma once
// The portraits' one-time set-up at start-up: the game's studio (targets and shared character)
// made over the running application and installed in the portrait service. The intro screen runs
// it from its first frame that finds no cluster load pending.
namespace Vornak::dov {

// Once per process; false when it could not be done (no application, or the studio failed, which
// is reported), and it is not tried again.
bool setUpPortraits();
bool arePortraitsSetUp();
// At the application's exit, while its world still stands: every request and the studio go.
void releasePortraits();

// A screen's frames until the set-up has run: each frame asks whether a cluster load is pending,
// and the first that finds none runs the set-up.
class PortraitSetUpTrigger {
public:
    using SetUp = bool (*)();

    explicit PortraitSetUpTrigger(SetUp setUp = &setUpPortraits) : mSetUp(setUp) {}
    // True once the set-up has run (by this frame or an earlier one).
    bool onFrame(bool clusterLoadPending);
    bool isDone() const { return mDone; }

private:
    SetUp mSetUp;
    bool mDone = false;
};

} // namespace Vornak::dov
