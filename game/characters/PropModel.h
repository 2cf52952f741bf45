#pragma once
// The models the characters and the match show (bats, balls, props): a copy of the mesh instance a
// loaded cluster published under the model's name, made in the user's cluster and placed by the
// user's matrix. The copy's materials are its own, so a colour given to one bat stays on it.
#include <memory>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/SceneLinkSet.h"

namespace Plinth {
class PCluster;
class PWorld;
} // namespace Plinth
namespace Plinth::PScene {
class PNode;
}
namespace Plinth::PRendering {
class PMeshInstance;
}
namespace Plinth::PGameplay {
class PAttachableComponent;
}
namespace Vornak::Game {
class SimulationLogic;
}

namespace Vornak::dov {

// PE_NOT_FOUND, reported with the name in a game that draws, when no such model is loaded; the
// copy's own result when it cannot be made (nothing is left behind then). `model` is null on
// failure.
Plinth::PResult instantiateModel(const char* modelName, Plinth::PCluster& cluster, Plinth::PWorldMatrix& placement,
                                 Plinth::PRendering::PMeshInstance*& model);

// The joint of a character's skeleton at which his right or left hand carries a prop.
const char* handPropJoint(bool right);

// The attachable component on the entity of the logic's simulation component, which carries the
// logic's model at a joint; null without one.
Plinth::PGameplay::PAttachableComponent* findAttachable(const Game::SimulationLogic& logic);

// One prop's model in a cluster of its own that joins the engine world: its node and matrix, and
// the link that shows it (a shown model is drawn, a hidden one stays loaded).
class PropModel {
public:
    PropModel();
    ~PropModel();
    PropModel(const PropModel&) = delete;
    PropModel& operator=(const PropModel&) = delete;

    // The cluster (in the world when one is given) with the node on the matrix, then the model
    // on the same matrix, hidden. The node is made even when the model is missing (its code is
    // returned, reported as instantiateModel reports it). Loading again changes nothing.
    Plinth::PResult load(const char* modelName, Plinth::PWorld* world);
    // The cluster leaves its world with everything in it; loading again makes it anew.
    void release();
    void show(bool shown) { mBinding.setEnabled(shown); }
    bool isShown() const { return !mBinding.isSuspended(); }

    Plinth::PRendering::PMeshInstance* getModel() const { return mModel; }
    Plinth::PScene::PNode* getNode() const { return mNode; }
    Plinth::PWorldMatrix& getMatrix() { return mMatrix; }
    Plinth::PCluster* getCluster() const { return mCluster.get(); }

private:
    std::unique_ptr<Plinth::PCluster> mCluster;
    Plinth::PWorld* mWorld = nullptr;
    Plinth::PScene::PNode* mNode = nullptr;
    Plinth::PRendering::PMeshInstance* mModel = nullptr;
    Plinth::PWorldMatrix mMatrix;
    Game::SceneLinkSet mBinding{1};
};

} // namespace Vornak::dov
