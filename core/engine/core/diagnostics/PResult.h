#pragma once
// The engine's one result code: 0 is success, every other value names one kind of failure.
#include <cstdint>

namespace Plinth {

enum PResult : int32_t {
    PE_OK = 0,
    PE_NULL_POINTER = 1,
    PE_NEGATIVE_ARGUMENT = 2,
    PE_OUT_OF_RANGE = 3,
    PE_EMPTY_STRING = 4,
    PE_INVALID_ARGUMENT = 5,
    PE_CORRUPT_DATA = 6,
    PE_INSUFFICIENT_INFORMATION = 7,
    PE_OBSOLETE = 8,
    PE_UNKNOWN_ERROR = 9,
    PE_FILE_NOT_FOUND = 10,
    PE_ACCESS_DENIED = 11,
    PE_WRITE_PROTECTED = 12,
    PE_OUT_OF_MEMORY = 13,
    PE_RESOURCE_UNAVAILABLE = 14,
    PE_LIBRARY_NOT_LOADED = 15,
    PE_LIBRARY_WRONG_VERSION = 16,
    PE_INSUFFICIENT_DATA = 17,
    PE_DUPLICATE_NAME = 18,
    PE_NOT_FOUND = 19,
    PE_WRONG_TYPE = 20,
    PE_NOT_INITIALISED = 21,
    PE_ALREADY_SET = 22,
    PE_UNSUPPORTED = 23,
    PE_RESULT_COUNT = 24,
};

} // namespace Plinth
