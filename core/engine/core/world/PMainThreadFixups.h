#pragma once
// Fix-ups that call a library living on the main thread ask the installed deferral first: the
// cluster loading service, met off the main thread, queues the objects and runs their class's
// fix-up there later. Without a deferral (a program that loads on the main thread) nothing is
// deferred and the fix-up runs where it is. The service installs itself before its thread starts
// and withdraws after it has ended, so the loading thread never sees the deferral change.
namespace Plinth {

class PClassDescriptor;
class PInstanceList;

// True when the objects were queued for the main thread.
using PFixupDeferral = bool (*)(void* context, PInstanceList& objects, const PClassDescriptor& classDescriptor);

// A null deferral withdraws it.
void setMainThreadFixupDeferral(PFixupDeferral deferral, void* context);
// True when the fix-up was deferred: the caller then answers PE_OK and does nothing now.
bool deferFixupToMainThread(PInstanceList& objects, const PClassDescriptor& classDescriptor);

} // namespace Plinth
