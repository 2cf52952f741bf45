#include "game/application/BrindlecastApplication.h"

namespace Vornak::Application {

using Plinth::PResult;
using Plinth::PRendering::PRenderer;

namespace {

// Built at static initialisation, which makes it the current application before the entry runs.
BrindlecastApplication g_application;

} // namespace

BrindlecastApplication::BrindlecastApplication() = default;

PResult BrindlecastApplication::configure()
{
    const PResult result = PApplication::configure();
    return result != Plinth::PE_OK ? result : setName(kName);
}

PResult BrindlecastApplication::render()
{
    PRenderer& renderer = getRenderer();
    PResult result = renderer.setClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
    if (result == Plinth::PE_OK)
        result = renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth);
    return result != Plinth::PE_OK ? result : renderer.endScene();
}

} // namespace Vornak::Application
