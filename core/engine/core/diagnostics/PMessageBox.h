#pragma once
// The one way the program shows a modal box (a fatal start-up error, a refused device, a crash).
// A box nobody can click blocks for ever, so tests install a handler that answers it, and a run
// started with HARVO_ANSWER_MESSAGE_BOXES in its environment answers every box itself: the box's
// caption and text then go to the error channel instead.

namespace Plinth::PMessageBox {

using Handler = void (*)(const char* caption, const char* text);

// An OK box without owner; returns once it is answered.
void show(const char* caption, const char* text);
// Null puts the platform's box back; answers the previous handler.
Handler setHandler(Handler handler);

} // namespace Plinth::PMessageBox
