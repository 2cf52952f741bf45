/*
 * Builds the portrait studio once, lends it to the portrait service as a plain pointer and takes
 * it back at exit. One function-local state owns the studio and remembers whether set-up was tried
 * and whether it succeeded.
 */
#include "game/portraits/PortraitSetUp.h"

#include <memory>

#include "application/Application.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/portraits/PortraitStage.h"

namespace Vornak::dov {

namespace {

struct SetUpState {
    bool mTried = false;
    bool mDone = false;
    std::unique_ptr<PortraitStage> mStage;
};

SetUpState& state()
{
    // The service is made first, so that it outlives the studio it holds.
    MugShotRenderer::getInstance();
    static SetUpState instance;
    return instance;
}

} // namespace

bool setUpPortraits()
{
    SetUpState& setUp = state();
    if (setUp.mTried)
        return setUp.mDone;
    // Set before the attempt, so a missing application also uses up the one try.
    setUp.mTried = true;
    Application::Application* application = Application::getApplication();
    if (!application)
        return false;
    setUp.mStage = std::make_unique<PortraitStage>();
    if (const Plinth::PResult result = setUp.mStage->setUp(*application); result != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "The portrait studio could not be set up (%d)\n",
                               int32_t(result));
        return false;
    }
    MugShotRenderer::getInstance().setStudio(setUp.mStage.get());
    setUp.mDone = true;
    return true;
}

bool arePortraitsSetUp() { return state().mDone; }

void releasePortraits()
{
    SetUpState& setUp = state();
    MugShotRenderer& service = MugShotRenderer::getInstance();
    // The service drops its requests and then its pointer before the studio is destroyed, so it is
    // never left pointing at a dead one. mTried stays set, so a later setUpPortraits returns
    // false.
    service.reset();
    service.setStudio(nullptr);
    setUp.mStage.reset();
    setUp.mDone = false;
}

bool PortraitSetUpTrigger::onFrame(bool clusterLoadPending)
{
    if (mDone || clusterLoadPending)
        return mDone;
    // The result is dropped: a failed set-up also ends the waiting.
    mSetUp();
    mDone = true;
    return true;
}

} // namespace Vornak::dov
