#pragma once
// A budget block of 64 emitter instances near capacity stepped at 1/60 s on the global pool's two
// workers, against the same arithmetic in a plain loop on one thread. Starts the global pool
// itself, so it runs before anything else makes the pool; needs the particle types. 0 on success.
int measureSimulation();
