/*
 * Holds one process-wide timing record, constructed on the first instance() call.
 */
#include "game/SimulationTiming.h"

namespace Vornak {

SimulationTiming& SimulationTiming::instance()
{
    static SimulationTiming timing;
    return timing;
}

} // namespace Vornak
