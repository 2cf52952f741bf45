// The core module's benchmark program: the job pool, the allocator's small blocks, the preprocess
// ring and type lookup by name, one section each.
#include <cstdio>
#include <initializer_list>

#include "engine/core/bench/PCoreBench.h"

int main()
{
    using namespace Plinth::PBench;
    int status = 0;
    for (int (*part)() : {runThreadPoolBench, runMemoryBench, runRingBufferBench, runTypeLookupBench}) {
        status |= part();
        printf("\n");
    }
    return status;
}
