#include "game/application/SaveOverlay.h"

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/application/DatabaseSaves.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

// The error record owns heap storage, so the overlay is never copied from a default image.
PLINTH_CLASS_DESCRIPTOR(sSaveOverlayClass,
                        Plinth::PCompiledClassDescriptor<SaveOverlay, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("SaveOverlay"));

Plinth::PResult SaveOverlay::SaveError::retry() { return mSaves.requestDatabaseSave(mDatabase); }

void SaveOverlay::initialise()
{
    const Plinth::PEntity* entity = getOwner() ? getOwner()->getEntity() : nullptr;
    mActivateable = entity ? Game::findComponent<Game::ActivateableComponent>(*entity) : nullptr;
    mInputLayers = Application::getInputLayers();
}

void SaveOverlay::postUpdateError(uint32_t status, Application::DatabaseSaves& saves,
                                  const Game::DbDescriptor& database)
{
    if (status == kLoggedOutStatus)
        mError = std::make_unique<LogOutUpdateError>(saves, database);
    else
        mError = std::make_unique<UpdateError>(saves, database, status);
}

void SaveOverlay::progressFinished()
{
    if (mTextWindow)
        mTextWindow->hide();
    close();
}

void SaveOverlay::close()
{
    if (mInputLayer != Game::kNoInputLayer && mInputLayers)
        mInputLayers->removeLayer(mInputLayer);
    Game::nullWindowHandle(mInputLayer);
    if (mActivateable)
        mActivateable->deactivate();
}

void showSaveOverlay(SaveOverlay& overlay, int32_t mode)
{
    for (Event::ConnectionHandle& connection : overlay.mConnections) {
        if (connection)
            connection->suspend();
    }
    if (overlay.mActivateable)
        overlay.mActivateable->activate();
    if (overlay.mTextWindow)
        overlay.mTextWindow->setText(mode == SaveOverlay::kSaveMode ? SaveOverlay::kSaveText : SaveOverlay::kLoadText);
    if (mode != SaveOverlay::kSaveMode && overlay.mInputLayer == Game::kNoInputLayer && overlay.mInputLayers) {
        const Plinth::PEntity* entity = overlay.getOwner() ? overlay.getOwner()->getEntity() : nullptr;
        overlay.mInputLayer = overlay.mInputLayers->pushLayer(entity, SaveOverlay::kInputLayerKind);
    }
    if (overlay.mBusyWindow)
        overlay.mBusyWindow->show();
    if (overlay.mIdleWindow)
        overlay.mIdleWindow->hide();
}

} // namespace Vornak::dov
