#pragma once
// Game code's own drawing inside the scene render, next to the mesh instances the scene draws by
// itself. The viewport calls every live user renderable at fixed points of its scene render:
// onPrepare before the scene's visible instances are gathered (to start work of its own, such as
// culling), then, once those are drawn, onFinishPrepare, onUpdate and onRender, in the order the
// renderables were made. Main thread only.
#include <span>

#include "engine/core/reflection/PBase.h"

namespace Plinth::PRendering {
class PRenderer;
}

namespace Vornak::Graphics {

class UserRenderable : public Plinth::PBase {
public:
    UserRenderable();
    virtual ~UserRenderable();
    UserRenderable(const UserRenderable&) = delete;
    UserRenderable& operator=(const UserRenderable&) = delete;

    virtual void onUpdate() {}
    virtual void onRender(Plinth::PRendering::PRenderer&) {}
    virtual void onPrepare(Plinth::PRendering::PRenderer&) {}
    virtual void onFinishPrepare() {}

    // Every live user renderable, oldest first.
    static std::span<UserRenderable* const> getAll();
};

} // namespace Vornak::Graphics
