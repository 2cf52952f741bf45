#pragma once
// Evaluates input sources and actions against the device states of the frame, and keeps the
// current input map. A source's value is the device value times its sign and scale; an action's
// is the value of its strongest source.
#include "engine/input/PInputDeviceStates.h"
#include "engine/input/PInputMap.h"

namespace Plinth::PInputs {
class PInputAction;
class PInputSource;
} // namespace Plinth::PInputs

namespace Plinth::PFramework {

class PInputMapper {
public:
    // The states are read at every evaluation, never copied.
    explicit PInputMapper(const PInputDeviceStates& devices) : m_devices(devices) {}

    float getSourceValue(const PInputs::PInputSource& source) const;
    // 0 for a null action or one without sources; otherwise the value of largest magnitude, the
    // earlier source kept on a tie.
    float getActionValue(const PInputs::PInputAction* action) const;
    // 0 when the current map has no action of that name.
    float getActionValue(const char* actionName) const;

    // Keeps a reference to the map as the current one (the previous one is released) and
    // normalises its sources.
    void setInputMap(PInputs::PInputMap* map);
    PInputs::PInputMap* getInputMap() const { return m_map.get(); }

private:
    const PInputDeviceStates& m_devices;
    PInputs::PInputMapReference m_map;
};

} // namespace Plinth::PFramework
