// The block compressor's texture call: a 512 x 512 "ARGB8" texture compressed into a "DXT1" and a
// "DXT5" texture of its size (the source read back through its staging copy, the blocks written
// into the destination's next buffer and uploaded), against the image walker over the same bytes
// already in memory. Best of several repetitions each; the figure is the texture call's time
// against the walker's.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PDXTCompressor.h"
#include "engine/postprocessing/bench/PPostProcessingBenches.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

constexpr uint32_t kSide = 512;
constexpr uint32_t kRepetitions = 8;

const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

// Smooth gradients with noise, so that the principal-axis fit has work in every block.
std::vector<uint8_t> makeTexels()
{
    PBench::PInputRandom random(0x5eed);
    std::vector<uint8_t> texels(kSide * kSide * 4);
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            uint8_t* texel = &texels[(y * kSide + x) * 4];
            const uint32_t noise = random.next();
            texel[0] = uint8_t(x / 2 + (noise & 15));
            texel[1] = uint8_t(y / 2 + (noise >> 4 & 15));
            texel[2] = uint8_t((x + y) / 4 + (noise >> 8 & 15));
            texel[3] = uint8_t(255 - (noise >> 12 & 63));
        }
    }
    return texels;
}

} // namespace

int measureCompression()
{
    PD3D11ContextLock lock;
    const std::vector<uint8_t> texels = makeTexels();
    PTexture2D source;
    source.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    if (source.setDimensions(kSide, kSide, format("ARGB8"), 0) != PE_OK ||
        source.createPlatformData(texels.data(), true, false, false) != PE_OK) {
        fprintf(stderr, "The source texture could not be made\n");
        return 1;
    }
    PBench::printTitle("Block compression: a 512 x 512 ARGB8 texture into a block texture of its size");
    for (const char* name : {"DXT1", "DXT5"}) {
        PTexture2D destination;
        destination.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        if (destination.setDimensions(kSide, kSide, format(name), 0) != PE_OK ||
            PPostProcessing::compressToDXT(destination, source) != PE_OK) {
            fprintf(stderr, "The %s texture could not be compressed\n", name);
            return 1;
        }
        // A byte a texel in "DXT5", half of one in "DXT1".
        std::vector<uint8_t> blocks(name[3] == '5' ? kSide * kSide : kSide * kSide / 2);
        bool ok = true;
        const std::string figure = std::string("compressToDXT into ") + name;
        PBench::printFiveRuns(figure.c_str(), "compressBlocks2D over the same bytes in memory",
                              PBench::PRatio::MultipleOfTime, [&] {
                                  PBench::PTimedPair run;
                                  run.m_seconds = PBench::bestOf(kRepetitions, [&] {
                                      ok = ok && PPostProcessing::compressToDXT(destination, source) == PE_OK;
                                  });
                                  run.m_baselineSeconds = PBench::bestOf(kRepetitions, [&] {
                                      ok = ok && PPostProcessing::compressBlocks2D(blocks.data(), texels.data(), kSide,
                                                                                   kSide, kSide * 4, format(name), 0.5f,
                                                                                   true) == PE_OK;
                                  });
                                  return run;
                              });
        if (!ok) {
            fprintf(stderr, "A %s compression failed\n", name);
            return 1;
        }
    }
    return 0;
}

