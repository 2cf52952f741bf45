#pragma once
// 200 meshes of 2,000 vertices drawn in a frame whose vertices modifier networks compute on the
// render thread's job pool (4 workers) while it executes the recorded frame, through "Skin" (four bones a vertex) and
// through "Morph33" (three targets), each against a plain loop doing the same arithmetic; prints
// each frame's time as a multiple of its loop's. Needs the device made with a vertex ring of at
// least 16 MiB and the rendering classes registered; the loaders and the render thread it starts
// and stops itself. 0 on success.
int measureDynamicMeshes();
