#pragma once
// The fielding services answered with no play anywhere: nobody chases, nobody keeps a bag, no close
// play. Installed for a test, a state's own rules show without the defence's table deciding.
#include "game/players/defense/FieldingServices.h"

namespace Vornak::dov::Testing {

class NoPlayAnywhere : public FieldingServices {
public:
    NoPlayAnywhere() { installFieldingServices(this); }
    ~NoPlayAnywhere() override { installFieldingServices(nullptr); }
    NoPlayAnywhere(const NoPlayAnywhere&) = delete;
    NoPlayAnywhere& operator=(const NoPlayAnywhere&) = delete;

    bool closePlayAt(BaseId) const override { return false; }
    bool shouldChaseBall(int32_t) const override { return false; }
    bool keepTendingBase(int32_t, BaseId) const override { return false; }
};

} // namespace Vornak::dov::Testing
