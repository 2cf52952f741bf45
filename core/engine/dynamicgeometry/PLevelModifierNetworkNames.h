#pragma once
// The names under which a level publishes what drives a mesh instance through a modifier network,
// after the name of the node that places the instance: its PModifierNetworkInstance, and per network
// input the PDynamicDataBlock whose one stream feeds it. The media tools publish them; the game looks
// them up once the level is up and builds the instance's modifier-network dynamic mesh.
#include <cstdint>
#include <string>

namespace Plinth::PDynamicGeometry {

inline std::string getLevelNetworkInstanceName(const std::string& node) { return node + ".Network"; }
inline std::string getLevelNetworkSourceName(const std::string& node, uint32_t input)
{
    return node + ".Input" + std::to_string(input);
}

} // namespace Plinth::PDynamicGeometry
