#pragma once
// The graphics layer's part in a world's life: an adopted cluster's light probes are copied into
// the cluster they were loaded from, where the viewport finds them among the world's objects.
#include "game/world/WorldServices.h"

namespace Vornak::Graphics {

class GraphicsWorldEffects : public Game::WorldEffects {
public:
    void copySphericalHarmonics(Plinth::PCluster& sourceCluster) override;
};

} // namespace Vornak::Graphics
