/*
 * Passes the application straight to the engine's viewport and keeps nothing itself.
 */
#include "application/Viewport.h"

#include "application/Application.h"

namespace Vornak::Application {

Viewport::Viewport(Application* application) : PApplicationViewport(application) {}

} // namespace Vornak::Application
