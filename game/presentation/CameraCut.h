#pragma once
// The one-frame camera cut request of the presentation: the HUD raises it halfway through a
// black transition, when the screen is covered, so that whoever moves the camera may cut there
// unseen. Main thread only.

namespace Vornak::dov {

inline bool& cameraCutRequest()
{
    static bool requested = false;
    return requested;
}

inline void requestCameraCut() { cameraCutRequest() = true; }

// Answers the request and clears it, so it holds for one frame's reader.
inline bool takeCameraCutRequest()
{
    const bool requested = cameraCutRequest();
    cameraCutRequest() = false;
    return requested;
}

} // namespace Vornak::dov
