#pragma once
// The client's side of the fault plan and the call log.
#include <optional>
#include <string>

#include "platform/client/ClientTesting.h"

namespace ClientTesting {

// The planned answer of this call of `call`, used up.
std::optional<Fault> takeFault(const char* call);
// Adds a line to the log while it is kept.
void log(const std::string& line);
bool isLogging();

} // namespace ClientTesting
