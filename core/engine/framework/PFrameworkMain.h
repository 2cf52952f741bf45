#pragma once
// The process entry behind WinMain: start-up of the platform client, the engine, the window and the
// application, the message loop that runs a frame whenever no message is pending, and the shutdown.
// The Windows file implements it.
#include <cstdint>

namespace Plinth::PFramework {

// Answers the exit code.
int32_t frameworkMain();

} // namespace Plinth::PFramework
