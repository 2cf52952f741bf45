#pragma once
// The diamond's little infield, made in a cluster of its own from the diamond shapes the media
// publish: the camera behind home plate, the four bases and their highlight twins, four runner
// icons with their twins and arrows, and the three command icons over the diamond's centre, each
// on a root node of the name the diamond looks for. The cluster never joins the engine world: only
// the diamond draws it. A shape that is not loaded leaves its node without a mesh (reported).
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PCluster.h"

namespace Vornak::dov {

class DiamondScene {
public:
    // The published name of a shape: "harvo/media/gui/scenes/export/Diamond/Diamond.DAE#<shape>".
    static constexpr const char* kShapePrefix = "harvo/media/gui/scenes/export/Diamond/Diamond.DAE#";

    DiamondScene() = default;
    ~DiamondScene() { mCluster.deleteAllInstances(); }
    DiamondScene(const DiamondScene&) = delete;
    DiamondScene& operator=(const DiamondScene&) = delete;

    // The first missing shape's code once every node is made (PE_OK when all were found); out of
    // memory stops at once.
    Plinth::PResult build();
    Plinth::PCluster& getCluster() { return mCluster; }

private:
    Plinth::PCluster mCluster;
};

} // namespace Vornak::dov
