#pragma once
// Game code that draws a window's contents itself (the HUD's jumbotron): it gets the texture the
// window shows, is told its size, and draws once before CEGUI and again when CEGUI draws the
// window's surface. A client leaves its context's list when it goes.
#include <cstdint>

namespace Plinth::PRendering {
class PRenderer;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Vornak::Gui {

class GuiContext;

class ClientRender {
public:
    ClientRender() = default;
    virtual ~ClientRender();
    ClientRender(const ClientRender&) = delete;
    ClientRender& operator=(const ClientRender&) = delete;

    virtual void attachTexture(Plinth::PRendering::PTexture2D& engineTexture) = 0;
    virtual void releaseTexture() = 0;
    virtual void resize(uint32_t width, uint32_t height) = 0;
    virtual void render(Plinth::PRendering::PRenderer& engineRenderer) = 0;

    // Joins the head of the context's list; a client in another list leaves it first.
    void addToContext(GuiContext& context);
    // Nothing when it is in no list.
    void removeFromContext();

    ClientRender* getNext() const { return mNext; }
    GuiContext* getContext() const { return mContext; }

private:
    ClientRender* mNext = nullptr;
    GuiContext* mContext = nullptr;
};

} // namespace Vornak::Gui
