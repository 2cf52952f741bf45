#pragma once
// How the game's process ends once the framework has shut everything down. Static destructors that
// ran while Wine tears the process down could still change its fate: one that closes a handle ends
// the process with 0, one that waits on a thread already gone has it killed, one that reaches the
// engine after its shutdown faults. So the process ends without them: the other threads end and the
// code is recorded for the process, as the first step of ExitProcess does, and the code then goes
// straight to the system.
namespace Vornak::Application {

[[noreturn]] void exitProcessWith(int result);

} // namespace Vornak::Application
