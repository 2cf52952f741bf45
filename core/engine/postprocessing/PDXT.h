#pragma once
// The effect classes beside the block compressor: they hold nothing of their own and keep every
// operation of the base; the compressor's calls (PDXTCompressor.h) do the work.
#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth::PPostProcessing {

class PDXTBase : public PPostEffectBase {
public:
    ~PDXTBase() override = default;
};

class PDXTD3D11 : public PDXTBase {
public:
    ~PDXTD3D11() override = default;
};

} // namespace Plinth::PPostProcessing
