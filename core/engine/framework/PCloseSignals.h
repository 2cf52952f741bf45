#pragma once
// The requests to end the program that reach it as the host's signals: SIGINT (Ctrl-C in the
// terminal), SIGTERM, and SIGHUP when the terminal closes. Under Wine a windowed program gets no
// console control event for them, so the program catches them itself. The handler only records
// that one came (nothing else is safe inside it); the main loop reads that and closes the game as
// for any close, which ends it with its normal exit code.
namespace Plinth::PFramework {

class PCloseSignals {
public:
    // Replaces the process's handlers of the three signals.
    static void install();
    static bool isRaised();
    // Forgets a signal that came.
    static void reset();
};

} // namespace Plinth::PFramework
