/*
 * Sets up the engine renderer for drawing CEGUI's surfaces in pixel coordinates. activate builds
 * the camera from the current area and begins a scene; the draw calls then let CEGUI's buffers and
 * queues draw themselves, and deactivate ends the scene. The free functions take the target, area
 * or camera as arguments, so other kinds of target can use them too.
 */
#include "game/gui/RenderTarget.h"

#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/RenderQueue.h>

#include "engine/rendering/renderer/PRenderer.h"
#include "game/gui/GuiWindowPass.h"
#include "game/gui/Renderer.h"

namespace Vornak::Gui {
namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

// tan and cot of 15 degrees: a vertical field of view of 30 degrees.
constexpr float kTanHalfFov = 0.267949194f;
constexpr float kCotHalfFov = 3.732050896f;

} // namespace

// The area needs a width and height other than zero, as both end up as divisors. Only its size
// matters here, not its position.
Plinth::PRendering::PViewRecord makeGuiCamera(const CEGUI::Rectf& area, bool flipVertically)
{
    const float width = area.right() - area.left();
    const float height = area.bottom() - area.top();
    const float aspect = width / height;
    // The distance at which the field of view just spans the area's height. For 800 by 600 it is
    // 400 / (1.3333 * 0.26795), about 1119.6, the same as 300 / 0.26795.
    const float distance = (width * 0.5f) / (aspect * kTanHalfFov);
    const float nearPlane = distance * 0.5f;
    const float farPlane = distance * 2.0f;
    // Columns, in the engine's storage order.
    const Matrix4 projection(Vector4(kCotHalfFov / aspect, 0.0f, 0.0f, 0.0f), Vector4(0.0f, -kCotHalfFov, 0.0f, 0.0f),
                             Vector4(0.0f, 0.0f, (farPlane + nearPlane) / (farPlane - nearPlane), 1.0f),
                             Vector4(-distance, distance, 0.0f, distance));
    // On the plane z = 0 the projection gives w = distance, so x = 0 lands on -1 and x = width on
    // 1, while y = 0 lands on 1 and y = height on -1.
    const Matrix4 view = flipVertically ? Matrix4(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, -1.0f, 0.0f, 0.0f),
                                                  Vector4(0.0f, 0.0f, 1.0f, 0.0f), Vector4(0.0f, height, 0.0f, 1.0f))
                                        : Matrix4::identity();
    Plinth::PRendering::PViewRecord camera;
    camera.m_viewMatrix = Plinth::PMatrix4x3(view);
    camera.m_projectionMatrix = projection;
    camera.m_viewProjectionMatrix = projection * view;
    camera.m_nearPlane = nearPlane;
    camera.m_farPlane = farPlane;
    return camera;
}

void changeTargetArea(CEGUI::RenderTarget& target, CEGUI::Rectf& stored, const CEGUI::Rectf& area)
{
    // Stored before the event fires, so that handlers asking for the area get the new one.
    stored = area;
    CEGUI::RenderTargetEventArgs args(&target);
    target.fireEvent(CEGUI::RenderTarget::EventAreaChanged, args);
}

void beginGuiScene(Renderer& owner, const Plinth::PRendering::PViewRecord& camera, uint32_t clearFlags)
{
    Plinth::PRendering::PRenderer& renderer = owner.getEngineRenderer();
    renderer.setCamera(camera);
    renderer.beginScene(clearFlags);
    renderer.setCurrentPassType(&GuiWindowPass);
}

void RenderTarget::draw(const CEGUI::GeometryBuffer& buffer)
{
    buffer.draw();
}

void RenderTarget::draw(const CEGUI::RenderQueue& queue)
{
    queue.draw();
}

void RenderTarget::activate()
{
    // Rebuilt on every activation, so a changed area takes effect without further notice. The
    // clear flags are 0 for this target.
    mCamera = makeGuiCamera(mArea, false);
    beginGuiScene(mOwner, mCamera, 0);
}

void RenderTarget::deactivate()
{
    mOwner.getEngineRenderer().endScene();
}

void RenderTarget::unprojectPoint(const CEGUI::GeometryBuffer&, const CEGUI::Vector2f& pointIn,
                                  CEGUI::Vector2f& pointOut) const
{
    // GUI coordinates on this target are pixels already, so the point needs no conversion.
    pointOut = pointIn;
}

} // namespace Vornak::Gui
