#pragma once
// The logic that writes what a match left behind into the save database, on the entity named
// "SaveSimulationState", and tells its listeners when that is done: true once it is saved. Its
// entity is on while it saves and goes off with the answer.
#include <memory>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/menus/ScreenEntityBuilder.h"
#include "game/menus/UISimulationLogic.h"

namespace Vornak::dov {

class SaveSimulationState : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(SaveSimulationState);

    static constexpr const char* kEntityName = "SaveSimulationState";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mDatabase = true,
    };

    // The answer source.
    void initialise() override;
    void release() override;
    // The entity goes off again with the answer.
    void activate() override;

    // Writes the finished match, then answers through the completed source.
    void save();

    // Null before initialise and after release.
    Event::ImmediateSource<bool>* getCompletedSource() { return mCompleted.get(); }

private:
    void deactivateOwnEntity(bool saved);

    std::unique_ptr<Event::ImmediateSource<bool>> mCompleted;
    Event::ConnectionHandle mSelfConnection;
};

} // namespace Vornak::dov
