#include "engine/core/world/PMainThreadFixups.h"

namespace Plinth {

namespace {

PFixupDeferral s_deferral = nullptr;
void* s_context = nullptr;

} // namespace

void setMainThreadFixupDeferral(PFixupDeferral deferral, void* context)
{
    s_deferral = deferral;
    s_context = context;
}

bool deferFixupToMainThread(PInstanceList& objects, const PClassDescriptor& classDescriptor)
{
    return s_deferral && s_deferral(s_context, objects, classDescriptor);
}

} // namespace Plinth
