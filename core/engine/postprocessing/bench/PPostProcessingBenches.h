#pragma once
// The module's measurements, each run on the bench device the program's main makes; each prints its
// figures and answers 0, or 1 with what failed on stderr.

int measureCompression();
int measureAntiAliasing();
int measureCelShadingAndReflection();
