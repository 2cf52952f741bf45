/*
 * Builds the preview actors in two steps: the logic object is constructed in the factory, then
 * `createLogicEntity` wraps it in an entity, with callbacks that configure it and add its
 * components. A null from either creator means there is no usable actor, so callers must check.
 */
#include "game/players/preview/PlayerPreviewActors.h"

#include "game/match/ball/PreviewBall.h"
#include "game/match/setup/LogicEntityBuilder.h"
#include "game/players/preview/BaseballPlayerPreview.h"

namespace Vornak::dov {

BaseballPlayerPreview* createPlayerPreviewActor(const MatchServices& services, LineupEntry* entry,
                                                GameStateTeamRecord* team)
{
    // Only the factory and the world are required; the save and the animation services are passed
    // on as they are.
    if (!services.mFactory || !services.mWorld)
        return nullptr;
    auto* preview = constructInFactory<BaseballPlayerPreview>(*services.mFactory);
    if (!preview)
        return nullptr;
    Game::World& world = *services.mWorld;
    return createLogicEntity<BaseballPlayerPreview>(
        *services.mFactory, world, "BaseballPlayerPreview",
        [&services, entry, team](BaseballPlayerPreview& made) {
            // Both are needed: an entry without a team, or a team without an entry, leaves the
            // preview without a roster entry.
            if (entry && team)
                made.setRosterEntry(*entry, *team);
            made.setDatabase(services.mSave);
            made.setAnimationServices(services.mFactory, services.mAnimation);
            made.setGameWorld(services.mWorld);
        },
        [&world](ClusterObjectFactory& objects, Plinth::PEntity& entity) {
            // The character component comes first, and if it fails the database component is not
            // attempted.
            return addCharacterComponent(objects, world, entity) && addDatabaseComponent(objects, entity);
        },
        preview);
}

PreviewBall* createPreviewBallActor(ClusterObjectFactory& factory, Game::World& world, Plinth::PWorld* drawWorld,
                                    Plinth::PWorldMatrix* follow)
{
    auto* ball = constructInFactory<PreviewBall>(factory, drawWorld, follow);
    if (!ball)
        return nullptr;
    // The configuring callback is empty because the draw world and the matrix to follow already
    // went in through the constructor.
    return createLogicEntity<PreviewBall>(factory, world, "PreviewBall", [](PreviewBall&) {}, addAttachableComponent,
                                          ball);
}

} // namespace Vornak::dov
