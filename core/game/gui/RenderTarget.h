#pragma once
// Where CEGUI draws a surface: the screen (the renderer's default target). Activating a target
// sets up the engine renderer for GUI drawing: a camera whose projection maps the target's area to
// pixels (top-left at the area's origin, depth 0 on the GUI plane), a scene begun, and the
// "GuiWindow" pass.
#include <CEGUI/Rect.h>
#include <CEGUI/RenderTarget.h>

#include "engine/core/memory/PMemory.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Vornak::Gui {

class Renderer;

// The camera of a target's area; `flipVertically` turns rows upside down (y' = h - y).
Plinth::PRendering::PViewRecord makeGuiCamera(const CEGUI::Rectf& area, bool flipVertically);
// Stores the area and tells CEGUI (its GUI contexts follow their target's size).
void changeTargetArea(CEGUI::RenderTarget& target, CEGUI::Rectf& stored, const CEGUI::Rectf& area);
// Camera, scene and pass of a GUI target on the engine renderer.
void beginGuiScene(Renderer& owner, const Plinth::PRendering::PViewRecord& camera, uint32_t clearFlags);

class RenderTarget : public CEGUI::RenderTarget, public Plinth::PMemoryBase {
public:
    explicit RenderTarget(Renderer& owner) : mOwner(owner) {}

    void draw(const CEGUI::GeometryBuffer& buffer) override;
    void draw(const CEGUI::RenderQueue& queue) override;
    void setArea(const CEGUI::Rectf& area) override { changeTargetArea(*this, mArea, area); }
    const CEGUI::Rectf& getArea() const override { return mArea; }
    bool isImageryCache() const override { return false; }
    void activate() override;
    void deactivate() override;
    void unprojectPoint(const CEGUI::GeometryBuffer& buffer, const CEGUI::Vector2f& pointIn,
                        CEGUI::Vector2f& pointOut) const override;

    const Plinth::PRendering::PViewRecord& getCamera() const { return mCamera; }

private:
    Renderer& mOwner;
    CEGUI::Rectf mArea{0.0f, 0.0f, 0.0f, 0.0f};
    Plinth::PRendering::PViewRecord mCamera;
};

} // namespace Vornak::Gui
