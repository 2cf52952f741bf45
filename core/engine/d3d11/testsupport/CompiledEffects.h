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
class PEffect;
class PEffectVariant;
class PMaterial;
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

// A vertex program that places its POSITION stream by the Model, then the ViewProj matrix.
extern const char* const kPlacedPositionVertexSource;

// A new effect of those passes, first given what else it supports by `describe` when given, with one
// variant described as describeEffect does and a material of it, all made in `cluster`. Null with
// the first failure in `result` and its reason in `error`.
PRendering::PMaterial* createEffectMaterial(PCluster& cluster, std::initializer_list<PassSources> passes,
                                           std::string& error, PResult& result,
                                           PResult (*describe)(PRendering::PEffect&) = nullptr);

} // namespace Plinth::Testing
