#pragma once
// The move tracker and the vision tracker: tracking devices this platform does not have. The
// classes keep their place in the hierarchy and one zeroed word of platform state; every
// operation reports that the feature is not supported.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"

namespace Plinth::PVision {

// The state word and the operations both tracker families share.
class PTrackerPlaceholder : public PBase {
public:
    PResult initialise() { return PE_UNSUPPORTED; }
    PResult update() { return PE_UNSUPPORTED; }
    PResult terminate() { return PE_UNSUPPORTED; }

    uint32_t m_platformState = 0;
};

class PVisionMoveTrackerBase : public PTrackerPlaceholder {};
class PVisionMoveTrackerWin32 : public PVisionMoveTrackerBase {};
class PVisionMoveTracker : public PVisionMoveTrackerWin32 {};

class PVisionTrackerBase : public PTrackerPlaceholder {};
class PVisionTrackerWin32 : public PVisionTrackerBase {};
class PVisionTracker : public PVisionTrackerWin32 {};

} // namespace Plinth::PVision
