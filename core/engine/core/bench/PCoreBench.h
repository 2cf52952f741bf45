#pragma once
// The parts of the core module's benchmark program; each prints its own section and answers
// the program's exit status.

namespace Plinth::PBench {

int runThreadPoolBench();
int runMemoryBench();
int runRingBufferBench();
int runTypeLookupBench();

} // namespace Plinth::PBench
