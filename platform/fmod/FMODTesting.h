#pragma once
// What tests may ask of and tell the sound library beyond its calls: a fault plan (the next
// answers of a named call), the device it opens, the driver it reports, its clock and an event log
// of starts, stops and parameter values. Everything here is process-wide; reset() puts it all back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fmod/FMOD.h"

namespace FMOD::Testing {

// Restores every setting below and empties the plan and the log.
void reset();

// The next call of `call` answers `result` (and does nothing else); plans for one call are
// answered in the order made. Calls are named "Class::method" as in FMOD.h ("EventSystem::init",
// "System::createSound", "Event::start") and the two free functions by their own names.
void planAnswer(const char* call, FMOD_RESULT result);
// How often `call` was made since the last reset (planned answers included).
int countCalls(const char* call);

// The version getVersion reports (FMOD_VERSION until set).
void setVersion(uint32_t version);
// The device init and getNumDrivers open: null is OpenAL's default device; a name opens that
// device, which may not exist (then there is no driver).
void setDeviceName(const char* name);
// What driver 0 reports once a device is found: a null name keeps the device's own.
void setDriver(const char* name, FMOD_CAPS caps);

// The clock events are timed by. Real: the output device's clock, or the steady clock without one.
// Stepped: only advanceClock moves it.
void useSteppedClock(bool stepped);
void advanceClock(double seconds);
// Seconds on the event system's clock since its init.
double getClockSeconds();

// The event log is kept only while asked for (it would grow without end in a game).
void keepLog(bool keep);

// One entry of the event log.
struct LogEntry {
    // Stop: a fade-out begins; Kill: cut off at once; End: the event stopped sounding by itself or
    // at the end of its fade.
    enum class Kind { Start, Stop, Kill, End, Parameter };
    Kind kind;
    // Seconds on the event system's clock.
    double time;
    std::string event;
    // The parameter's name and value for Parameter entries.
    std::string parameter;
    float value;
};
// The entries since the last take, oldest first; the log is emptied.
std::vector<LogEntry> takeLog();

// Allocations made through the installed routines and not yet freed, and those made without them
// (while no routine was installed for the operation).
int64_t getLiveRoutineAllocations();
int64_t getOwnAllocations();

} // namespace FMOD::Testing
