/*
 * Turns calls from game code and scripts into operations on one CEGUI window, converting between
 * three coordinate forms: unified areas relative to the parent, pixels, and fractions of the
 * display. Texts and property values become CEGUI strings and have their image names rewritten on
 * the way in. A shader effect is attached to the window's own rendering window, or to its geometry
 * buffer when it has none; a client render replaces the window's surface with one backed by the
 * client's target. Animations and the client target are deleted with the wrapper, the CEGUI window
 * is not.
 */
#include "game/gui/Window.h"

#include <cmath>
#include <cstring>

#include <CEGUI/AnimationInstance.h>
#include <CEGUI/AnimationManager.h>
#include <CEGUI/CoordConverter.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Font.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/RenderEffectManager.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/RenderingWindow.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include "engine/core/diagnostics/PError.h"
#include "game/gui/Animation.h"
#include "game/gui/ClientRender.h"
#include "game/gui/ClientRenderTarget.h"
#include "game/gui/GeometryBuffer.h"
#include "game/gui/GuiContext.h"
#include "game/gui/GuiText.h"
#include "game/gui/Renderer.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/Texture.h"

namespace Vornak::Gui {

namespace {

CEGUI::Sizef displaySize()
{
    return CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
}

// A zero extent, such as a parent without width, gives 0 instead of a division by zero.
float fraction(float value, float extent)
{
    return extent != 0.0f ? value / extent : 0.0f;
}

// Folds the pixel offset into the scale: scale 0.5 with offset 20 in an extent of 200 becomes
// scale 0.6 with offset 0. A zero extent gives 0 for both parts.
CEGUI::UDim scaleOnly(const CEGUI::UDim& dimension, float extent)
{
    return {extent != 0.0f ? dimension.d_scale + dimension.d_offset / extent : 0.0f, 0.0f};
}

// Null when the window has no surface of its own or the surface is of another kind; the static
// cast relies on isRenderingWindow having answered first.
CEGUI::RenderingWindow* ownRenderingWindow(CEGUI::Window& window)
{
    CEGUI::RenderingSurface* surface = window.getRenderingSurface();
    return surface && surface->isRenderingWindow() ? static_cast<CEGUI::RenderingWindow*>(surface) : nullptr;
}

// Effects are made by CEGUI's effect manager under their names; the one a window drew with goes
// back to it when replaced.
void replaceRenderEffect(CEGUI::Window& window, CEGUI::RenderEffect* effect)
{
    CEGUI::RenderEffect* previous = nullptr;
    if (CEGUI::RenderingWindow* surface = ownRenderingWindow(window)) {
        previous = surface->getRenderEffect();
        surface->setRenderEffect(effect);
    } else {
        previous = window.getGeometryBuffer().getRenderEffect();
        window.getGeometryBuffer().setRenderEffect(effect);
    }
    // The replacement is already in place, so the window no longer refers to the effect destroyed
    // here. Setting the same effect again must not destroy it.
    if (previous && previous != effect)
        CEGUI::RenderEffectManager::getSingleton().destroy(*previous);
}

} // namespace

bool applyShaderEffect(CEGUI::Window& window, const char* name)
{
    // Looked up before anything is changed, so an unknown name leaves the window with the effect
    // it has.
    ShaderEffect* effect = findShaderEffect(name);
    if (!effect) {
        Plinth::PError::report(3, "Failed to find UI Shader effect %s, using default. \n", name);
        return false;
    }
    replaceRenderEffect(window, &CEGUI::RenderEffectManager::getSingleton().create(fromUtf8(effect->mName.getText()), &window));
    return true;
}

bool Window::setShaderEffect(const char* name, Plinth::PRendering::PEffectVariant*& outVariant,
                             Plinth::PRendering::PMaterial*& outMaterial)
{
    // When this returns false the outs are not written, unlike in getShaderEffect, which nulls
    // them first.
    if (!name || !mWindow || !applyShaderEffect(*mWindow, name))
        return false;
    getShaderEffect(outVariant, outMaterial);
    return true;
}

ShaderEffect* Window::getShaderEffect(Plinth::PRendering::PEffectVariant*& outVariant,
                                      Plinth::PRendering::PMaterial*& outMaterial) const
{
    // Cleared before the first return, so a caller never keeps old pointers from an earlier call.
    outVariant = nullptr;
    outMaterial = nullptr;
    if (!mWindow)
        return nullptr;
    CEGUI::RenderingWindow* surface = ownRenderingWindow(*mWindow);
    CEGUI::RenderEffect* effect =
        surface ? surface->getRenderEffect() : mWindow->getGeometryBuffer().getRenderEffect();
    // The cast gives null both for no effect and for an effect of another type; the shader, the
    // material and the result are then null too.
    const auto* shaderEffect = dynamic_cast<const RenderShaderEffect*>(effect);
    outVariant = shaderEffect ? shaderEffect->getShader() : nullptr;
    // With a rendering window the shader draws that window's cached texture; otherwise it draws
    // the texture the geometry buffer is using.
    CEGUI::Texture* texture =
        surface ? &surface->getTextureTarget().getTexture() : mWindow->getGeometryBuffer().getActiveTexture();
    auto* guiTexture = dynamic_cast<Texture*>(texture);
    // Materials are kept by the texture, one for each shader, so this needs both a shader and a
    // texture of this GUI's own type.
    outMaterial = guiTexture && outVariant ? guiTexture->getMaterial(outVariant) : nullptr;
    return shaderEffect ? shaderEffect->getShaderEffect() : nullptr;
}

void Window::clearShaderEffect()
{
    if (mWindow)
        replaceRenderEffect(*mWindow, nullptr);
}

void Window::setClientRender(ClientRender& client, GuiContext& context)
{
    auto* renderer = dynamic_cast<Renderer*>(CEGUI::System::getSingleton().getRenderer());
    if (!mWindow || !renderer)
        return;
    // An earlier client target must go before the pointer is overwritten below, or nothing would
    // delete it.
    clearClientRender();
    // CEGUI's automatic surface is switched off so that it does not compete with the surface set
    // below.
    if (mWindow->isUsingAutoRenderingSurface())
        mWindow->setUsingAutoRenderingSurface(false);
    mClientRenderTarget = new ClientRenderTarget(*renderer, client);
    // Made on the surface the window draws to at this moment, which is why the old client surface
    // and the automatic one are removed first. The new rendering window then takes the window's
    // pixel size and position.
    CEGUI::RenderingWindow& surface = mWindow->getTargetRenderingSurface().createRenderingWindow(*mClientRenderTarget);
    surface.setSize(mWindow->getPixelSize());
    surface.setPosition(mWindow->getUnclippedOuterRect().get().getPosition());
    mWindow->setRenderingSurface(&surface);
    client.addToContext(context);
}

void Window::clearClientRender()
{
    if (mWindow) {
        // The rendering window draws from the target: it goes first.
        if (CEGUI::RenderingWindow* surface = mClientRenderTarget ? ownRenderingWindow(*mWindow) : nullptr)
            surface->getOwner().destroyRenderingWindow(*surface);
        // The window would otherwise still point at the rendering window just destroyed.
        mWindow->setRenderingSurface(nullptr);
    }
    // Deleting null does nothing, so setClientRender and the destructor can call this whether or
    // not a client was set.
    delete mClientRenderTarget;
    mClientRenderTarget = nullptr;
}

Window::Window(CEGUI::Window* window, const char* name) : mWindow(window)
{
    mName.set(name);
    captureBaseSpatialData();
}

Window::~Window()
{
    while (Animation* animation = mAnimations) {
        // The head moves on first, because the link to the next animation lives in the object
        // being deleted.
        mAnimations = animation->m_next;
        delete animation;
    }
    clearClientRender();
}

Animation* Window::getAnimation(const char* name)
{
    if (!name || !mWindow)
        return nullptr;
    // Animations already made are matched by name first; CEGUI is asked only when none fits, so
    // one definition is not instantiated twice for this window.
    for (Animation* animation = mAnimations; animation; animation = animation->m_next) {
        if (strcmp(animation->name(), name) == 0)
            return animation;
    }
    CEGUI::AnimationManager* manager = CEGUI::AnimationManager::getSingletonPtr();
    const CEGUI::String definition = fromUtf8(name);
    if (!manager || !manager->isAnimationPresent(definition))
        return nullptr;
    CEGUI::AnimationInstance* instance = manager->instantiateAnimation(definition);
    // The instance gets its target before the wrapper is built around it, and the wrapper then
    // becomes the new head of the list.
    instance->setTargetWindow(mWindow);
    auto* animation = new Animation(instance, this);
    animation->m_next = mAnimations;
    mAnimations = animation;
    return animation;
}

bool Window::hasProperty(const char* property) const
{
    return mWindow && property && mWindow->isPropertyPresent(fromUtf8(property));
}

void Window::setAlpha(float alpha)
{
    if (mWindow)
        mWindow->setAlpha(alpha);
}

void Window::appendText(const char* text)
{
    // Only the new piece is rewritten, so an image name split between the old text and this one is
    // not seen whole.
    if (mWindow)
        mWindow->appendText(rewriteImageNames(fromUtf8(text)));
}

float Window::getTextExtent(const Plinth::PString& text) const
{
    if (!mWindow)
        return 0.0f;
    const CEGUI::Font* font = mWindow->getFont(true);
    return font ? font->getTextExtent(fromUtf8(text.getText()), 1.0f) : 0.0f;
}

const char* Window::getText() const
{
    // The pointer leads into the window's own string; copy the text if it must outlast a change to
    // it.
    return mWindow ? mWindow->getText().c_str() : nullptr;
}

float Window::alpha() const
{
    return mWindow ? mWindow->getAlpha() : 1.0f;
}

void Window::move(float dx, float dy)
{
    if (!mWindow)
        return;
    const CEGUI::URect& area = mWindow->getArea();
    // Both corners move by the same offset: with dx 5, a left edge at offset 10 and a right edge
    // at offset 110 become 15 and 115, so the size stays.
    const CEGUI::UVector2 position = area.d_min + CEGUI::UVector2({0.0f, dx}, {0.0f, dy});
    mWindow->setArea(CEGUI::URect(position, position + (area.d_max - area.d_min)));
}

void Window::moveToFront()
{
    if (mWindow)
        mWindow->moveToFront();
}

void Window::moveBehind(const Window* other)
{
    if (mWindow && other && other->mWindow)
        mWindow->moveBehind(other->mWindow);
}

void Window::moveInFront(const Window* other)
{
    if (mWindow && other && other->mWindow)
        mWindow->moveInFront(other->mWindow);
}

void Window::setVisibility(bool visible)
{
    if (mWindow)
        mWindow->setVisible(visible);
}

void Window::restoreBaseSpatialData()
{
    if (!mWindow)
        return;
    // The stored area has scales only, so it is restored in proportion to the parent's present
    // size, not to the pixels it had at capture.
    mWindow->setArea(mBaseArea);
    mWindow->setRotation(mBaseRotation);
}

void Window::setText(const char* text)
{
    if (mWindow)
        mWindow->setText(rewriteImageNames(fromUtf8(text)));
}

void setText(Window* window, const char* text)
{
    if (window)
        window->setText(text);
}

void setVisible(Window* window, bool visible)
{
    if (window)
        window->setVisibility(visible);
}

void Window::setProperty(const char* property, const char* value)
{
    setPropertyByName(property, fromUtf8(value));
}

// setProperty, setPropertyFloat, setTextColours and setPropertyColour all end here, so the
// rewriting and the handling of CEGUI's exceptions apply to each of them.
void Window::setPropertyByName(const char* property, const CEGUI::String& value)
{
    if (!mWindow)
        return;
    try {
        mWindow->setProperty(fromUtf8(property), rewriteImageNames(value));
    } catch (const CEGUI::Exception&) {
        // CEGUI reported it (a property the window's look lacks, an image nobody defined): the
        // window stays as it was.
    }
}

void Window::setPropertyFloat(const char* property, float value)
{
    setPropertyByName(property, CEGUI::PropertyHelper<float>::toString(value));
}

CEGUI::String& Window::getProperty(CEGUI::String& out, const char* property) const
{
    // hasProperty also answers false for a missing window or a null name, so the window is
    // dereferenced only when it exists.
    out = hasProperty(property) ? mWindow->getProperty(fromUtf8(property)) : CEGUI::String();
    return out;
}

void Window::setTextColours(const CEGUI::ColourRect& colours)
{
    setPropertyByName("TextColours", CEGUI::PropertyHelper<CEGUI::ColourRect>::toString(colours));
}

void Window::setPropertyColour(const char* property, float red, float green, float blue, float alpha)
{
    setPropertyByName(property, CEGUI::PropertyHelper<CEGUI::Colour>::toString(CEGUI::Colour(red, green, blue, alpha)));
}

void Window::setChildText(const char* child, const char* text)
{
    if (!mWindow || !child)
        return;
    const CEGUI::String path = fromUtf8(child);
    // Asked first because getChild throws for a path that is not there.
    if (!mWindow->isChild(path)) {
        // The wrapper's name may be null, which must not reach a %s.
        Plinth::PError::report(3, "Window %s/%s could not be found in layout %s. \n", getName() ? getName() : "",
                               child, mWindow->getName().c_str());
        return;
    }
    mWindow->getChild(path)->setText(rewriteImageNames(fromUtf8(text)));
}

void Window::setPosition(const CEGUI::UVector2& position)
{
    if (mWindow)
        mWindow->setPosition(position);
}

void Window::setSize(const CEGUI::USize& size)
{
    if (mWindow)
        mWindow->setSize(size);
}

void Window::setWidth(const CEGUI::UDim& width)
{
    if (mWindow)
        mWindow->setWidth(width);
}

void Window::setHeight(const CEGUI::UDim& height)
{
    if (mWindow)
        mWindow->setHeight(height);
}

// Without a window the caller's value comes back unchanged; getPosition and the screen getters do
// the same.
CEGUI::URect& Window::getArea(CEGUI::URect& out) const
{
    if (mWindow)
        out = mWindow->getArea();
    return out;
}

CEGUI::UVector2& Window::getPosition(CEGUI::UVector2& out) const
{
    if (mWindow)
        out = mWindow->getArea().d_min;
    return out;
}

CEGUI::UVector2 Window::getPixelPosition(const CEGUI::UVector2& point) const
{
    // The point is resolved against the window's size, then shifted by its corner: scale 0.5 with
    // offset 4, in a window 200 wide whose left edge is at 300, gives 404.
    const CEGUI::Vector2f pixel = CEGUI::CoordConverter::asAbsolute(point, mWindow->getPixelSize()) +
                                  mWindow->getUnclippedOuterRect().get().getPosition();
    return {{0.0f, pixel.d_x}, {0.0f, pixel.d_y}};
}

CEGUI::UVector2 Window::getPixelSize() const
{
    const CEGUI::Sizef size = mWindow->getUnclippedOuterRect().get().getSize();
    return {{0.0f, size.d_width}, {0.0f, size.d_height}};
}

CEGUI::URect& Window::getScreenArea(CEGUI::URect& out) const
{
    if (!mWindow)
        return out;
    // The unclipped rectangle is used, so a window partly off the display gives fractions below 0
    // or above 1. A left edge at 480 on a display 1920 wide gives 0.25.
    const CEGUI::Rectf pixels = mWindow->getUnclippedOuterRect().get();
    const CEGUI::Sizef display = displaySize();
    out = CEGUI::URect({fraction(pixels.left(), display.d_width), 0.0f},
                       {fraction(pixels.top(), display.d_height), 0.0f},
                       {fraction(pixels.right(), display.d_width), 0.0f},
                       {fraction(pixels.bottom(), display.d_height), 0.0f});
    return out;
}

CEGUI::UVector2& Window::getScreenPosition(CEGUI::UVector2& out) const
{
    CEGUI::URect area;
    if (mWindow)
        out = getScreenArea(area).d_min;
    return out;
}

CEGUI::UVector2& Window::getScreenPoint(CEGUI::UVector2& out, const CEGUI::UVector2& point) const
{
    if (!mWindow)
        return out;
    CEGUI::URect area;
    getScreenArea(area);
    const CEGUI::UDim width = area.getWidth();
    const CEGUI::UDim height = area.getHeight();
    // Only the scale is multiplied by the window's share of the display; the offset stays in
    // pixels. For a window from 0.25 with width 0.5, a point at scale 0.5 and offset 8 gives scale
    // 0.5 and offset 8.
    out = area.d_min + CEGUI::UVector2({point.d_x.d_scale * width.d_scale, point.d_x.d_offset},
                                       {point.d_y.d_scale * height.d_scale, point.d_y.d_offset});
    return out;
}

void Window::setScreenArea(const CEGUI::URect& area)
{
    if (!mWindow)
        return;
    const CEGUI::Window* parent = mWindow->getParent();
    // A window without a parent is laid out against the display itself, so the area needs no
    // conversion.
    if (!parent) {
        mWindow->setArea(area);
        return;
    }
    const CEGUI::Sizef display = displaySize();
    const CEGUI::Vector2f origin = parent->getUnclippedOuterRect().get().getPosition();
    const CEGUI::Sizef extent = parent->getPixelSize();
    const auto resolve = [](const CEGUI::UDim& dimension, float displayExtent, float parentOrigin, float parentExtent) {
        // Goes from display to pixels to a fraction of the parent. Scale 0.25 and offset 10 on a
        // 1920 display is pixel 490; with the parent's origin at 100 and extent 800 that leaves
        // 390, or scale 0.4875. Only the scaled part is rounded to a whole pixel.
        const float pixel = std::round(dimension.d_scale * displayExtent) + dimension.d_offset - parentOrigin;
        return CEGUI::UDim(fraction(pixel, parentExtent), 0.0f);
    };
    mWindow->setArea(CEGUI::URect(resolve(area.d_min.d_x, display.d_width, origin.d_x, extent.d_width),
                                  resolve(area.d_min.d_y, display.d_height, origin.d_y, extent.d_height),
                                  resolve(area.d_max.d_x, display.d_width, origin.d_x, extent.d_width),
                                  resolve(area.d_max.d_y, display.d_height, origin.d_y, extent.d_height)));
}

void Window::setScreenPosition(const CEGUI::UVector2& position)
{
    if (!mWindow)
        return;
    // The present size is read in display fractions, the same form as the position, so the far
    // corner can be found by adding it.
    CEGUI::URect area;
    getScreenArea(area);
    setScreenArea(CEGUI::URect(position, position + (area.d_max - area.d_min)));
}

void Window::captureBaseSpatialData()
{
    if (!mWindow)
        return;
    // The extent that the window's scales refer to: the parent's pixels, or the display for a root
    // window.
    const CEGUI::Sizef reference = mWindow->getParent() ? mWindow->getParent()->getPixelSize() : displaySize();
    const CEGUI::URect& area = mWindow->getArea();
    mBaseArea = CEGUI::URect(scaleOnly(area.d_min.d_x, reference.d_width), scaleOnly(area.d_min.d_y, reference.d_height),
                             scaleOnly(area.d_max.d_x, reference.d_width), scaleOnly(area.d_max.d_y, reference.d_height));
    mBaseRotation = mWindow->getRotation();
}

Vectormath::Scalar::Aos::Vector4 Window::project(const Vectormath::Scalar::Aos::Matrix4& viewProjection,
                                                 const Vectormath::Scalar::Aos::Point3& point, bool& visible)
{
    const Vectormath::Scalar::Aos::Vector4 clip =
        viewProjection * Vectormath::Scalar::Aos::Vector4(point.getX(), point.getY(), point.getZ(), 1.0f);
    visible = clip.getX() > 0.0f && clip.getY() > 0.0f && clip.getW() > 0.0f;
    // The perspective divide maps -1 to 1 onto 0 to 1, with y turned over. The results are in the
    // first and third components: clip x 1, y 1 and w 2 give 0.75 and 0.25.
    return {clip.getX() / clip.getW() * 0.5f + 0.5f, 0.0f, 0.5f - clip.getY() / clip.getW() * 0.5f, 0.0f};
}

void resetAreasInChain(CEGUI::Window* window)
{
    if (!window)
        return;
    // A window without a parent is its own topmost ancestor, so the loop may not run at all.
    while (window->getParent())
        window = window->getParent();
    window->setArea(window->getArea());
}

} // namespace Vornak::Gui
