#pragma once
// The actors of players and their balls shown outside a match, made as the match makes its own:
// in the services' factory and wired into their world.
#include "game/match/setup/MatchEntities.h"

namespace Plinth {
class PWorld;
class PWorldMatrix;
} // namespace Plinth

namespace Vornak::dov {

class BaseballPlayerPreview;
class PreviewBall;
struct GameStateTeamRecord;
struct LineupEntry;

// A preview's actor: a character component with its controller, a database component (his rows
// of the services' save) and his logic, given the services' animation and world. Without an entry
// the preview stands for nobody in particular (nothing is read). Null when a step fails.
BaseballPlayerPreview* createPlayerPreviewActor(const MatchServices& services, LineupEntry* entry,
                                                GameStateTeamRecord* team);

// A ball's actor with an attachable component, its model drawn in `world` (none: nowhere) on the
// matrix it follows. Null when the factory's cluster cannot make it.
PreviewBall* createPreviewBallActor(ClusterObjectFactory& factory, Game::World& world, Plinth::PWorld* drawWorld,
                                    Plinth::PWorldMatrix* follow);

} // namespace Vornak::dov
