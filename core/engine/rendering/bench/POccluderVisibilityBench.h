#pragma once
// Culling 10,000 mesh instances with a full occluder set of four volumes against culling them
// without occluders; prints what each finds visible. Needs the rendering classes, the preprocess
// ring and the global job pool running. 0 on success.
int measureOccluderVisibility();
