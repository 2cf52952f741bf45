#pragma once
// The minimal Direct3D 11 program the stadium frame is measured against. While a recording runs,
// every draw the context issues is recorded with the device state it reads: input layout, vertex,
// index and instance buffers, shader programs with their constant buffers, views and samplers, the
// rasterizer, blend and depth states, the targets, the viewport and the draw's arguments. Buffers
// the engine may rewrite are copied, so that the replay draws the recorded frame whatever the engine
// writes later: constant buffers as they stood at each draw, vertex, index and instance buffers as
// the frame left them. The replay binds each draw's state straight on the immediate context, only
// what differs from the draw before, and draws. The target operations between draws (clears,
// resolves, mip generation, copies) are recorded too and performed at their places.
#include <cstddef>
#include <cstdint>

namespace Harvo::Bench {

// Starts recording the draws (dropping an earlier recording); the draws then issued on the render
// thread are recorded until `stopRecording`.
void startRecording();
// Ends the recording; false when a buffer copy could not be made.
bool stopRecording();
size_t getRecordedDrawCount();
// Clears the back buffer to the colour and its depth target to 1, replays the recorded draws and
// presents; with `pixels`, reads the back buffer (rows of red, green and blue, bottom row first)
// before presenting. The caller holds the context lock.
void drawDirectFrame(const float (&clear)[4], uint8_t* pixels = nullptr);
// Releases the recording's references and copies.
void releaseDirectFrame();

} // namespace Harvo::Bench
