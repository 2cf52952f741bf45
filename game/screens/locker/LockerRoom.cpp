/*
 * Builds the level's root logic in three steps that depend on one another. Loading makes the
 * helper entities, puts one shared team record into the match set-up and creates the player
 * previews; starting places those previews; releasing drops what was held. The previews are made
 * through the room's own factory and are handed the address of its team member, so both must
 * outlast their use. The free functions at the end let other screens reach the room and its
 * previews without its class definition.
 */
#include "game/screens/locker/LockerRoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/graphics/ColorCorrection.h"
#include "game/match/camera/LockerRoomCamera.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/screens/locker/OpenLockerRoom.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/session/ControllerDisconnectedOverlay.h"
#include "game/screens/shared/session/SaveSimulationState.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sLockerRoomClass,
                        Plinth::PCompiledClassDescriptor<LockerRoom, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("LockerRoom"));

namespace {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

// The camera turns and zooms for the room's screens: its entity places it through a camera
// controller, and is on from the start.
constexpr ScreenEntityRow kCameraRow{
    .mEntityName = "LockerRoomCamera",
    .mActiveOnAdd = true,
    .mCameraController = true,
};

// The builder supplies the storage and the lambda constructs the camera in it with placement new,
// so the lambda itself allocates nothing.
Game::SimulationLogic* createCamera()
{
    return buildScreenEntity(kCameraRow, Plinth::getClassDescriptorFor<LockerRoomCamera>(),
                             [](void* place) -> Game::SimulationLogic* { return new (place) LockerRoomCamera(); });
}

// Gives each entity type a plain function of one signature, so that it can stand in the table
// below beside createCamera.
template <class T>
Game::SimulationLogic* createShared()
{
    return createEntity<T>();
}

// The shared logics the room's screens find by name, in the order they are made. The save overlay
// is the game's own and comes with the level.
constexpr Game::SimulationLogic* (*kSharedLogics[])() = {
    &createShared<LoadingTransition>,
    &createCamera,
    &createShared<ConfirmationDialog>,
    &createShared<ControllerDisconnectedOverlay>,
    &createShared<SaveSimulationState>,
    &createShared<SteamKeyboardEntryDialog>,
};

} // namespace

// Takes x and y from the camera's ring point and sets the height to zero, which puts the locker on
// the floor whatever height the camera uses.
Vector3 LockerRoom::lockerPosition(uint32_t entry)
{
    const Vector3 point = LockerRoomCamera::ringPointPosition(entry);
    return Vector3(point.getX(), point.getY(), 0.0f);
}

// The middle of the room is the origin, so the negated position points there, and dividing by its
// length makes it a unit vector. A locker at (3, 4) faces (-3, -4) / 5 = (-0.6, -0.8). The
// position must not be the origin itself, where the length is zero.
Vector2 LockerRoom::lockerFacing(uint32_t entry)
{
    const Vector3 point = lockerPosition(entry);
    const Vector2 towardsMiddle(-point.getX(), -point.getY());
    return towardsMiddle / std::sqrt(lengthSqr(towardsMiddle));
}

LockerRoom::LockerRoom() { mPreviewTeam.mIsHome = true; }

LockerRoom::~LockerRoom() = default;

void LockerRoom::loadResources()
{
    Application::Application* application = Application::getApplication();
    if (application) {
        if (Plinth::PPostProcessing::PPostEffectManager* manager =
                Graphics::PostProcessing::findLastPostEffectManager(application->getGameWorld().getEngineWorld()))
            Graphics::PostProcessing::selectPlainColorCorrection(*manager);
    }
    createSharedLogics();
    CustomizeTeamInfo* data = getSharedMenuData().get();
    MatchTeamRef side = createDefaultSide(data);
    MatchSetup& setup = getMatchSetup();
    // Both sides hold the same record, so a change made through one is seen through the other.
    setup.mHomeTeam = side;
    setup.mAwayTeam = side;
    // The factory needs the world's cluster before anything is made through it. Without an
    // application or a cluster the room keeps its shared logics and set-up but gets no game-state
    // root and no previews.
    if (!application || mFactory.setCluster(&application->getGameWorld().getWorldCluster()) != Plinth::PE_OK)
        return;
    createGameStateRootEntity(mFactory, application->getGameWorld());
    if (data)
        createPreviews(*data, std::move(side));
}

void LockerRoom::createSharedLogics()
{
    Game::SimulationComponent* owner = getOwner();
    for (Game::SimulationLogic* (*create)() : kSharedLogics) {
        Game::SimulationLogic* logic = create();
        // A logic that could not be made, or has no actor, is passed over and the rest are still
        // created.
        if (logic && owner && logic->getOwner())
            owner->addChild(*logic->getOwner());
    }
}

MatchTeamRef LockerRoom::createDefaultSide(const CustomizeTeamInfo* data)
{
    // Both user slots empty with the default egos, flagged as a season's side.
    const MatchTeamRef side(new MatchTeam());
    side->mSeasonSide = true;
    // Without menu data the record still exists, flagged as a season side but with no team set, so
    // the set-up gets a record either way.
    if (data)
        side->setTeam(data->mLineup.getUserIndex(), data->mLineup.getConfigurationID(), data->mLineup.getTeamID());
    return side;
}

// Relies on the check in loadResources that an application exists, and on the factory already
// having its cluster.
void LockerRoom::createPreviews(CustomizeTeamInfo& data, MatchTeamRef side)
{
    std::vector<LineupEntry>& players = data.mLineup.getEntries();
    // With 18 lockers and 20 players the warning counts 2 as not shown, and the loop below stops
    // at 18.
    if (players.size() > kLockerCount)
        Plinth::PError::report(Plinth::PChannel::Warning,
                               "The locker room has %u lockers: %u of its %u players are not shown\n",
                               kLockerCount, unsigned(players.size() - kLockerCount), unsigned(players.size()));
    // The side names the team and the configuration whose looks the previews read.
    mPreviewTeam.mTeam = std::move(side);
    Application::Application& application = *Application::getApplication();
    // The previews read their looks from the save the game has loaded.
    const MatchServices services{&application.getGameWorld(), &mFactory, getMenuHost().getSaveDatabase(),
                                 &application.getAnimationUpdater()};
    const size_t count = std::min<size_t>(players.size(), kLockerCount);
    mPreviews.reserve(count);
    Game::SimulationComponent* owner = getOwner();
    for (size_t i = 0; i < count; ++i) {
        // The preview is given the addresses of the lineup entry and of the room's team member,
        // not copies made here.
        BaseballPlayerPreview* preview = createPlayerPreviewActor(services, &players[i], &mPreviewTeam);
        // A player without a preview leaves no gap in the list: if the one at index 2 fails,
        // player 3 becomes preview 2 and stands at locker 2. An index into the previews therefore
        // need not match the lineup's.
        if (!preview)
            continue;
        if (owner)
            owner->addChild(*preview->getOwner());
        mPreviews.push_back(preview);
    }
}

void LockerRoom::initialise()
{
    // The index is the locker number, and stays in range because createPreviews never makes more
    // than kLockerCount previews.
    for (uint32_t i = 0; i < mPreviews.size(); ++i) {
        BaseballPlayerPreview& preview = *mPreviews[i];
        preview.warpTo(lockerPosition(i), lockerFacing(i));
        preview.setHandItems(false, false);
        preview.setDrawn(true);
    }
}

// The list holds plain pointers, so clearing it destroys no preview; it only stops the room
// handing them out. The factory they were made through is terminated last.
void LockerRoom::release()
{
    mPreviews.clear();
    mPreviewTeam.mUniform.reset();
    mPreviewTeam.mTeam = nullptr;
    mFactory.terminate();
}

LockerRoom* findLockerRoom() { return Application::findLogicByEntityName<LockerRoom>(LockerRoom::kEntityName); }

// The span looks into the room's own list, so it must not be kept past the room's release.
std::span<BaseballPlayerPreview* const> getLockerRoomPreviews(const LockerRoom& room) { return room.getPreviews(); }

} // namespace Vornak::dov
