#pragma once
// The Windows side of running the game's application inside the benchmark's process: its working
// folder, the messages of its window, and the close that ends it as a player's close does.
namespace Harvo::Bench {

// False when the folder cannot be entered.
bool enterFolder(const char* folder);
// Dispatches the pending messages; false once the quit message has come.
bool pumpGameMessages();
// Asks the game's window to close and dispatches its messages until the game has quit.
void closeGameWindow();

} // namespace Harvo::Bench
