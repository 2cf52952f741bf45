#pragma once
// The report of a step that failed with a result code: the step's site, its text and the engine's
// text for the code, kept as the last-error text that the stage the failure ends quotes. A step
// that fails again every frame while the frame goes on reports through a latch instead.
#include <cstdint>

#include "engine/core/diagnostics/PError.h"

namespace Plinth {

// Reports "<text> with error <the code's text>" with the location an error site recorded, and
// answers `result`.
PResult reportFailedStep(PResult result, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One step of a frame that the frame goes on without when it fails: its owner keeps the latch for
// as long as it draws frames, so that a failure that comes back every frame is reported once.
class PFailureLatch {
public:
    // The first failure of each code goes to the error channel as "<step> failed with error:
    // "<the code's text>" (<code>)"; PE_OK and a code reported before report nothing. Answers
    // `result`.
    PResult report(PResult result, const char* step);

private:
    uint32_t m_reportedCodes = 0;
};

} // namespace Plinth

#define PLINTH_FAILED_STEP(result, ...) (PLINTH_SET_ERROR_LOCATION(), ::Plinth::reportFailedStep((result), __VA_ARGS__))
