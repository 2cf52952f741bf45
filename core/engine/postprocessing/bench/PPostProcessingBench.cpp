// The post-processing module's benchmarks: one device for all of them, at the anti-aliasing frame's size.
#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/postprocessing/bench/PPostProcessingBenches.h"

int main()
{
    return Plinth::PRendering::runOnBenchDevice(1280, 720, 1u << 20, 1u << 18, [] {
        return measureCompression() | measureAntiAliasing() | measureCelShadingAndReflection();
    });
}
