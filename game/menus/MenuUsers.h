#pragma once
// The local users as the menus see them: the application's joined users, their joining and
// leaving, and the claim a menu puts on a user. A claimed user's kind is 1, so the loss and the
// return of its pad reach the mapping's second pair of notifications (controller lost and
// restored) instead of the users' leaving and joining.
#include <cstdint>

#include "base/ImmediateSource.h"
#include "game/input/ActorMapping.h"

namespace Vornak::dov {

inline constexpr uint8_t kMenuClaimedKind = 1;

inline bool isMenuClaimed(const Game::Actor& user) { return user.mKind == kMenuClaimedKind; }
inline void setMenuClaimed(Game::Actor& user, bool claimed) { user.mKind = claimed ? kMenuClaimedKind : 0; }

// Empty without an application.
Game::ActorMapping::Users getActiveLocalUsers();
// A user joined or left, outside any claim; null without an application.
Event::ImmediateSource<Game::Actor*>* getLocalUserAddedSource();
Event::ImmediateSource<Game::Actor*>* getLocalUserRemovedSource();

} // namespace Vornak::dov
