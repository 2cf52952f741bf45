/*
 * Hands out a function-local static, which the language constructs exactly once, even when first
 * calls coincide.
 */
#include "application/StartupRecord.h"

namespace Vornak::Application {

const StartupRecord& getStartupRecord()
{
    // The default member initialisers supply every value, and const keeps them so.
    static const StartupRecord record;
    return record;
}

} // namespace Vornak::Application
