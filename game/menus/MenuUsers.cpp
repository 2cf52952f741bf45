#include "game/menus/MenuUsers.h"

#include "application/Application.h"

namespace Vornak::dov {

namespace {

Game::ActorMapping* localUsers()
{
    Application::Application* application = Application::getApplication();
    return application ? &application->getLocalUsers() : nullptr;
}

} // namespace

Game::ActorMapping::Users getActiveLocalUsers()
{
    Game::ActorMapping::Users users;
    if (const Game::ActorMapping* mapping = localUsers())
        mapping->getActiveLocalUsers(users);
    return users;
}

Event::ImmediateSource<Game::Actor*>* getLocalUserAddedSource()
{
    Game::ActorMapping* mapping = localUsers();
    return mapping ? &mapping->getJoinedSource(0) : nullptr;
}

Event::ImmediateSource<Game::Actor*>* getLocalUserRemovedSource()
{
    Game::ActorMapping* mapping = localUsers();
    return mapping ? &mapping->getLeftSource(0) : nullptr;
}

} // namespace Vornak::dov
