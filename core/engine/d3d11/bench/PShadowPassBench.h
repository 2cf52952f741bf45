#pragma once
// The shadow pass of a sun's four-split combined cascade over 1,000 boxes against the opaque pass
// of the same boxes in the same frames, recorded and executed; prints the time per split as a
// multiple of the opaque pass's. Needs the device made and the rendering classes registered; the
// loaders, the preprocess ring, the job pool and the render thread it starts and stops itself.
// 0 on success.
int measureShadowPass();
