/*
 * Works on the window, the swap chain's buffer 0 and the bound targets through plain Win32 and
 * Direct3D calls. The window calls form a pair that also registers and unregisters the window
 * class. The calls that clear or write buffer 0 fetch it through backBuffer each time, while
 * HeldBackBuffer keeps a reference on purpose.
 */
#include <windows.h>

#include <d3d11.h>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/device/PComReference_win32.h"

namespace Plinth::Testing {

using PRendering::getD3D11Context;
using PRendering::PComReference;

namespace {

constexpr char kWindowClass[] = "PlinthD3D11Tests";

PResult backBuffer(PComReference<ID3D11Texture2D>& buffer)
{
    IDXGISwapChain* swapChain = getD3D11Context().getSwapChain();
    if (!swapChain || FAILED(swapChain->GetBuffer(0, IID_ID3D11Texture2D, buffer.outVoid())))
        return PE_UNKNOWN_ERROR;
    return PE_OK;
}

} // namespace

void* createHiddenWindow(uint32_t width, uint32_t height)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // If the class is already registered this call fails, and CreateWindowA finds the existing
    // class.
    RegisterClassA(&windowClass);
    RECT frame = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    // Grows the client rectangle by borders and title, which makes left and top negative, so the
    // outer size is a difference. With borders of 8 pixels, a width of 64 runs from -8 to 72 and
    // gives 80.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowA(kWindowClass, kWindowClass, WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                         frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
}

void destroyWindow(void* window)
{
    // The window goes first, since a class with open windows cannot be unregistered. DestroyWindow
    // works only on the thread that created the window.
    DestroyWindow(static_cast<HWND>(window));
    UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
}

PResult clearBackBuffer(const float (&colour)[4])
{
    PComReference<ID3D11Texture2D> buffer;
    if (backBuffer(buffer) != PE_OK)
        return PE_UNKNOWN_ERROR;
    PComReference<ID3D11RenderTargetView> view;
    if (FAILED(getD3D11Context().getDevice()->CreateRenderTargetView(buffer.get(), nullptr, view.out())))
        return PE_UNKNOWN_ERROR;
    getD3D11Context().getImmediateContext()->ClearRenderTargetView(view.get(), colour);
    return PE_OK;
}

PResult clearBoundTargets(const float (&colour)[4])
{
    ID3D11DeviceContext* immediate = getD3D11Context().getImmediateContext();
    PComReference<ID3D11RenderTargetView> colourView;
    PComReference<ID3D11DepthStencilView> depthView;
    immediate->OMGetRenderTargets(1, colourView.out(), depthView.out());
    // Both views are checked before either is cleared, so a missing one leaves the other
    // untouched.
    if (!colourView || !depthView)
        return PE_UNKNOWN_ERROR;
    immediate->ClearRenderTargetView(colourView.get(), colour);
    immediate->ClearDepthStencilView(depthView.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    return PE_OK;
}

void clearDeviceStateBehindTheBackEnd() { getD3D11Context().getImmediateContext()->ClearState(); }

PResult writeBackBufferTexels(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const uint8_t* texels)
{
    PComReference<ID3D11Texture2D> buffer;
    if (backBuffer(buffer) != PE_OK)
        return PE_UNKNOWN_ERROR;
    // Right and bottom are exclusive: x 2 and width 3 cover columns 2 to 4, with a row pitch of 12
    // bytes at 4 bytes per texel.
    const D3D11_BOX box = {x, y, 0, x + width, y + height, 1};
    getD3D11Context().getImmediateContext()->UpdateSubresource(buffer.get(), 0, &box, texels, width * 4, 0);
    return PE_OK;
}

HeldBackBuffer::HeldBackBuffer()
{
    // Needs an existing swap chain. When GetBuffer fails, m_buffer is null and the destructor has
    // nothing to release.
    getD3D11Context().getSwapChain()->GetBuffer(0, IID_ID3D11Texture2D, &m_buffer);
}

HeldBackBuffer::~HeldBackBuffer()
{
    if (m_buffer)
        static_cast<ID3D11Texture2D*>(m_buffer)->Release();
}

} // namespace Plinth::Testing
