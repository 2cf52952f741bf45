#pragma once
// Effects written by hand for the draw tests and benchmarks: HLSL compiled and reflected at run
// time, one shader per context variant of each scene render pass, their blocks and locations
// assembled from what the programs declare, as the media tools assemble them.
#include <initializer_list>
#include <string>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
namespace PRendering {
class PEffectVariant;
} // namespace PRendering
} // namespace Plinth

namespace Plinth::Testing {

// The programs one scene render pass draws with; the pass type by its name.
struct PassSources {
    const char* m_passType;
    const char* m_vertexSource;
    const char* m_pixelSource;
};

// Gives the variant's effect its context keys and the variant one pass per entry, each with a
// one-pass shader for every key, compiled with that key's definitions; the programs are made in
// `cluster`. The first failure, with the compiler's or the assembly's reason in `error`.
PResult describeEffect(PRendering::PEffectVariant& variant, PCluster& cluster, std::initializer_list<PassSources> passes,
                       std::string& error);

} // namespace Plinth::Testing
