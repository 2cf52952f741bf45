#pragma once
// The Direct3D 11 objects of a loaded cluster: buffers of its data blocks from the cluster's shared
// index and vertex data, textures from their stored mip chains, and the samplers, pass states and
// programs that need nothing of the file. The objects own what is made, so the cluster releases it
// as it deletes them.
#include "engine/serialization/PPlatformDataD3D11.h"

namespace Plinth::PRendering {

// Makes these the resources the cluster reader hands its platform data to.
void installD3D11ClusterResources();

} // namespace Plinth::PRendering
