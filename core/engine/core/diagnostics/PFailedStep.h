#pragma once
// The report of a step that failed with a result code: the step's site, its text and the engine's
// text for the code, kept as the last-error text that the stage the failure ends quotes.
#include "engine/core/diagnostics/PError.h"

namespace Plinth {

// Reports "<text> with error <the code's text>" with the location an error site recorded, and
// answers `result`.
PResult reportFailedStep(PResult result, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Plinth

#define PLINTH_FAILED_STEP(result, ...) (PLINTH_SET_ERROR_LOCATION(), ::Plinth::reportFailedStep((result), __VA_ARGS__))
