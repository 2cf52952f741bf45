#pragma once
// The handle through which menus, the HUD and scripts act on one CEGUI window of a loaded layout. It
// remembers the window's area (in scale-only form) and rotation as they were when it was made, for
// animations to restore. Every operation on a wrapper without a window does nothing and answers the
// neutral value.
#include <CEGUI/ColourRect.h>
#include <CEGUI/Quaternion.h>
#include <CEGUI/String.h>
#include <CEGUI/Rect.h>
#include <CEGUI/Size.h>
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include <string>

#include "engine/core/containers/PString.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace CEGUI {
class Window;
}
namespace Plinth::PRendering {
class PEffectVariant;
class PMaterial;
} // namespace Plinth::PRendering

namespace Vornak::Gui {

class Animation;
class ClientRender;
class ClientRenderTarget;
class GuiContext;
class ShaderEffect;

class Window : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(Window);

    // An empty wrapper, the class descriptor's.
    Window() = default;
    // Captures the window's base spatial data; a null name leaves the name null.
    Window(CEGUI::Window* window, const char* name);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Script methods.
    const char* getName() const { return mName.getText(); }
    bool hasProperty(const char* property) const;
    void setAlpha(float alpha);
    void appendText(const char* text);
    // The text's extent in the window's font (the default font allowed), at scale 1.
    float getTextExtent(const Plinth::PString& text) const;
    // Null without a window.
    const char* getText() const;
    // The window's own alpha, not the effective one; 1 without a window.
    float alpha() const;
    // Moves the window's position offsets by pixels, keeping its unified size.
    void move(float dx, float dy);
    void moveToFront();
    void moveBehind(const Window* other);
    void moveInFront(const Window* other);
    void show() { setVisibility(true); }
    void hide() { setVisibility(false); }
    void setVisibility(bool visible);
    void restoreBaseSpatialData();

    // Texts and property values pass through rewriteImageNames. A property the window lacks, or a
    // value CEGUI refuses, is reported by CEGUI and changes nothing.
    void setText(const char* text);
    void setProperty(const char* property, const char* value);
    void setPropertyByName(const char* property, const CEGUI::String& value);
    void setPropertyFloat(const char* property, float value);
    // Empty without a window or such a property.
    CEGUI::String& getProperty(CEGUI::String& out, const char* property) const;
    void setTextColours(const CEGUI::ColourRect& colours);
    void setPropertyColour(const char* property, float red, float green, float blue, float alpha);
    // The text of the child at `child`, a path below this window; a missing child is reported and
    // nothing changes.
    void setChildText(const char* child, const char* text);

    void setPosition(const CEGUI::UVector2& position);
    void setSize(const CEGUI::USize& size);
    void setWidth(const CEGUI::UDim& width);
    void setHeight(const CEGUI::UDim& height);
    CEGUI::URect& getArea(CEGUI::URect& out) const;
    CEGUI::UVector2& getPosition(CEGUI::UVector2& out) const;
    // A point in the window's own unified coordinates, in screen pixels (as offsets).
    CEGUI::UVector2 getPixelPosition(const CEGUI::UVector2& point) const;
    CEGUI::UVector2 getPixelSize() const;
    // Screen areas are fractions of the display, held as scales.
    CEGUI::URect& getScreenArea(CEGUI::URect& out) const;
    CEGUI::UVector2& getScreenPosition(CEGUI::UVector2& out) const;
    CEGUI::UVector2& getScreenPoint(CEGUI::UVector2& out, const CEGUI::UVector2& fraction) const;
    void setScreenArea(const CEGUI::URect& area);
    void setScreenPosition(const CEGUI::UVector2& position);

    void captureBaseSpatialData();

    // The named UI shader effect draws the window (through its own rendering window when it has
    // one); false, reported, when no effect has the name. The outs receive the shader and the
    // active texture's material for it (null without a texture).
    bool setShaderEffect(const char* name, Plinth::PRendering::PEffectVariant*& outVariant,
                         Plinth::PRendering::PMaterial*& outMaterial);
    // The named effect the window draws with now, null for the default GUI shader; the outs as
    // setShaderEffect's.
    ShaderEffect* getShaderEffect(Plinth::PRendering::PEffectVariant*& outVariant,
                                  Plinth::PRendering::PMaterial*& outMaterial) const;
    // Back to the default GUI shader.
    void clearShaderEffect();
    // The client draws the window's content into a texture the window shows.
    void setClientRender(ClientRender& client, GuiContext& context);
    void clearClientRender();

    // The normalised screen position (y growing downwards) of a point under a column-major
    // view-projection; `visible` is set only when clip x, clip y and w are all positive.
    static Vectormath::Scalar::Aos::Vector4 project(const Vectormath::Scalar::Aos::Matrix4& viewProjection,
                                                    const Vectormath::Scalar::Aos::Point3& point, bool& visible);

    CEGUI::Window* getWindow() const { return mWindow; }
    const CEGUI::URect& getBaseArea() const { return mBaseArea; }

    // The window's animation of the CEGUI definition `name`, made on the first request and the same
    // object for every later one; null, silently, when CEGUI defines no such animation or the
    // wrapper has no window.
    Animation* getAnimation(const char* name);

    static void reflectRegister();

    Window* mNext = nullptr;
    CEGUI::Window* mWindow = nullptr;
    CEGUI::URect mBaseArea;
    CEGUI::Quaternion mBaseRotation;
    Plinth::PString mName;
    ClientRenderTarget* mClientRenderTarget = nullptr;
    // Owned, newest first.
    Animation* mAnimations = nullptr;
};

// A text or a visibility for a window a layout may lack: nothing happens without one.
void setText(Window* window, const char* text);
inline void setText(Window* window, const std::string& text) { setText(window, text.c_str()); }
void setVisible(Window* window, bool visible);

// The window's drawing by the named UI shader effect, as setShaderEffect; the layouts' "RenderEffect".
bool applyShaderEffect(CEGUI::Window& window, const char* name);

// Re-applies the area of the topmost ancestor of the window's chain, so that CEGUI recomputes the
// cached rectangles below it; nothing for null.
void resetAreasInChain(CEGUI::Window* window);

} // namespace Vornak::Gui
