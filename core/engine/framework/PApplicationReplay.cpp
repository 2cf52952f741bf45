#include "engine/framework/PApplication.h"

namespace Plinth::PFramework {

// Replay scripts and the input log arrive with the recorded-input classes; until then the options
// "script=", "input=" and "log=" change nothing.
void PApplication::prepareReplayAndLog() {}

PResult PApplication::stepReplayScript() { return PE_OK; }

PResult PApplication::writeInputLog() { return m_logStream ? PE_OK : PE_NOT_FOUND; }

} // namespace Plinth::PFramework
