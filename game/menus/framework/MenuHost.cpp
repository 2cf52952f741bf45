/*
 * Connects the menus to the running game through one replaceable host object. The default host
 * looks the application up again on every call and answers null, false, nothing or an error code
 * while there is none. The free functions below it go through the installed host, so a replacement
 * also changes input layers, sounds and the choice of the click user. That choice is made from the
 * active users at the moment of the call and is not remembered.
 */
#include "game/menus/framework/MenuHost.h"

#include "application/Application.h"
#include "game/world/WorldServices.h"

namespace Vornak::dov {

namespace {

// Keeps no state of its own: the application pointer is fetched in each method and never stored,
// so the host can exist before the application does and after it has gone.
class ApplicationMenuHost final : public MenuHost {
public:
    Game::WorldAudio* getAudio() override
    {
        Application::Application* application = Application::getApplication();
        return application ? &application->getAudioSystem() : nullptr;
    }
    void getActiveUsers(Input::InputOwnerList::Users& out) override
    {
        if (Application::Application* application = Application::getApplication())
            application->getLocalUsers().getActiveLocalUsers(out);
    }
    // Unlike getActiveUsers, this copies the whole list by index, so users who are still waiting
    // for a pad are included.
    void getLocalUsers(Input::InputOwnerList::Users& out) override
    {
        Application::Application* application = Application::getApplication();
        if (!application)
            return;
        const Input::InputOwnerList& users = application->getLocalUsers();
        for (uint32_t index = 0; index < users.getUserCount(); ++index)
            out.add(users.getUser(index));
    }
    Event::ImmediateSource<Input::InputOwner*>* getLocalUserSource(LocalUserChange change) override
    {
        Application::Application* application = Application::getApplication();
        return application ? &localUserSource(application->getLocalUsers(), change) : nullptr;
    }
    bool isKeyHeld(int32_t keyCode, uint32_t keyboard) override
    {
        Application::Application* application = Application::getApplication();
        return application && application->getInputMapper().isKeyDown(keyCode, keyboard);
    }
    bool isPadButtonDown(int32_t button, uint32_t device) override
    {
        Application::Application* application = Application::getApplication();
        return application && application->getInputMapper().isButtonDown(button, device);
    }
    // A null user stands for the click user of the installed host. When nobody is active either,
    // the answer is false.
    bool isKeyboardUser(const Input::InputOwner* user) override
    {
        Application::Application* application = Application::getApplication();
        const Input::InputOwner* player = user ? user : getClickUser();
        if (!application || !player)
            return false;
        // The player whose index is the keyboard-and-mouse one needs no look at the pads.
        if (player->mPadIndex == Input::InputOwner::kKeyboardAndMouse)
            return true;
        // Both values must be 0 or more before the pad is looked up; the check on the index also
        // keeps a negative number from turning into a huge one in the unsigned cast. A user with
        // slot 0 and pad 1 counts as a keyboard user just as long as pad 1 is disconnected.
        return player->mPlatformUserSlot >= 0 && player->mPadIndex >= 0 &&
               !application->getInputMapper().isPadConnected(uint32_t(player->mPadIndex));
    }
    Event::ImmediateSource<Game::World::LoadingScreenUnloadedEventArgs*>* getLoadingScreenUnloadedSource() override
    {
        Application::Application* application = Application::getApplication();
        return application ? &application->getGameWorld().getLoadingScreenUnloadedSource() : nullptr;
    }
    Game::InputLayerStack* getInputLayers() override
    {
        Application::Application* application = Application::getApplication();
        return application ? application->getInputLayers() : nullptr;
    }
    Event::ImmediateSource<bool>* getDisplayResizedSource() override
    {
        Application::Application* application = Application::getApplication();
        return application ? &application->getResizedSource() : nullptr;
    }
    Plinth::PCluster* getObjectCluster() override
    {
        Application::Application* application = Application::getApplication();
        return application ? &application->getGameWorld().getWorldCluster() : nullptr;
    }
    void requestSaveDataLoad(uint32_t tag) override
    {
        if (Application::Application* application = Application::getApplication())
            application->getGameWorld().requestSaveDataLoad(tag);
    }
    Plinth::PResult requestDatabaseSave() override
    {
        Application::Application* application = Application::getApplication();
        return application ? application->requestSaveDatabaseSave() : Plinth::PE_UNSUPPORTED;
    }
    Event::ImmediateSource<bool>* getSaveFinishedSource() override
    {
        Application::Application* application = Application::getApplication();
        return application ? application->getSaveFinishedSource() : nullptr;
    }
    const Game::DbDescriptor* getSaveDatabase() override
    {
        Application::Application* application = Application::getApplication();
        return application ? application->getLoadedSaveDatabase() : nullptr;
    }
};

ApplicationMenuHost sApplicationHost;
// Never null: it starts at the application's host and installMenuHost falls back to the same one,
// so the functions below use it unchecked.
MenuHost* sHost = &sApplicationHost;

} // namespace

// The list keeps a joined and a left source for each kind of user: kind 0 serves the unclaimed
// users, kMenuClaimedKind the claimed ones. Removed and ControllerLost are thus the same event
// seen for different kinds.
Event::ImmediateSource<Input::InputOwner*>& localUserSource(Input::InputOwnerList& users, LocalUserChange change)
{
    switch (change) {
    case LocalUserChange::Added:
        return users.getJoinedSource(0);
    case LocalUserChange::Removed:
        return users.getLeftSource(0);
    case LocalUserChange::ControllerLost:
        return users.getLeftSource(kMenuClaimedKind);
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case LocalUserChange::ControllerRestored:
        break;
    }
    return users.getJoinedSource(kMenuClaimedKind);
}

MenuHost& getMenuHost()
{
    return *sHost;
}

// The pointer is kept and not owned: an installed host has to live until another one, or null, is
// installed. Connections made through the previous host are not moved over.
void installMenuHost(MenuHost* host)
{
    sHost = host ? host : &sApplicationHost;
}

void holdInputLayer(Game::InputLayerHandle& layer, const Plinth::PEntity* owner, int32_t kind)
{
    // A handle that already holds a layer is left alone, so repeated calls push one layer and need
    // one release.
    if (layer != Game::kNoInputLayer)
        return;
    if (Game::InputLayerStack* layers = sHost->getInputLayers())
        layer = layers->pushLayer(owner, kind);
}

void releaseInputLayer(Game::InputLayerHandle& layer)
{
    if (layer == Game::kNoInputLayer)
        return;
    if (Game::InputLayerStack* layers = sHost->getInputLayers())
        layers->removeLayer(layer);
    // The handle is forgotten even when the host has no input layers any more, so a later hold can
    // push a new layer instead of taking the old one for still held.
    Game::nullWindowHandle(layer);
}

void playInterfaceSound(int32_t index)
{
    if (Game::WorldAudio* audio = sHost->getAudio())
        audio->playSoundEvent(index);
}

Input::InputOwner* findClickUser(const Input::InputOwnerList::Users& activeUsers)
{
    const uint32_t count = activeUsers.getCount();
    // The order of this list is the priority. With active users on pad 2, pad 0 and the keyboard,
    // the one on pad 0 is returned; without him the keyboard user; with pads 2 and 3 alone, the
    // first in the list.
    for (const int32_t pad : {0, Input::InputOwner::kKeyboardAndMouse}) {
        if (Input::InputOwner* user = Input::InputOwnerList::findByKey(activeUsers, pad))
            return user;
    }
    return count > 0 ? activeUsers[0] : nullptr;
}

Input::InputOwner* getClickUser()
{
    return findClickUser(getActiveLocalUsers());
}

// Returns a list of its own, filled at the moment of the call: later joins and leaves do not show
// in it, so callers ask again instead of keeping it.
Input::InputOwnerList::Users getActiveLocalUsers()
{
    Input::InputOwnerList::Users users;
    sHost->getActiveUsers(users);
    return users;
}

} // namespace Vornak::dov
