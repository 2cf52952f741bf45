#pragma once
// The player's graphics settings as option indices: display mode, resolution, v-sync, anisotropy,
// multisampling and shadow resolution, read from the settings in force and written into them. The
// engine takes the applied values from the settings at start-up; the options screen edits the one
// record of the process and has the game apply it to the running renderer and window.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>


namespace Plinth::PRendering {
struct PDisplayMode;
}

namespace Vornak::Application {

class Config;

class GraphicsOptions {
public:
    struct Resolution {
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        int32_t mRefreshRate = 0;

        bool operator==(const Resolution&) const = default;
    };

    enum DisplayMode : int32_t { kWindowed = 0, kFullscreenWindow = 1, kExclusiveFullscreen = 2 };
    // The options screen's rows, in order.
    enum Field : uint32_t {
        kResolution = 0,
        kDisplayMode = 1,
        kVsync = 2,
        kAnisotropy = 3,
        kMultisampling = 4,
        kShadow = 5,
        kFieldCount = 6,
    };
    using Values = std::array<int32_t, kFieldCount>;

    // The record of the process, made on first use with the defaults and no resolutions.
    static GraphicsOptions& instance();

    // The first `count` texts of a spinner's list ("Windowed", "Fullscreen (window)"...); past the
    // last named value the last text repeats. The resolution's are "%d x %d" of each entry.
    static std::vector<std::string> optionTexts(Field field, uint32_t count);
    std::vector<std::string> getResolutionTexts() const;

    // The resolution list from a display-mode list: one entry per size (the first refresh rate
    // kept), a fixed list when none, sorted by width and then height.
    void scanResolutions(std::span<const Plinth::PRendering::PDisplayMode> modes);
    // Every known key present in the configuration replaces its field; missing keys leave it.
    void readValues(const Config& config);
    void writeValues(Config& config) const;
    // The entry of exactly this size, else the entry of the same aspect nearest in pixel count;
    // false (and the first entry) when there is neither.
    bool selectResolution(uint32_t width, uint32_t height);

    // Every field's default, and the resolution that selectResolution picks for the monitor.
    void restoreDefaults(uint32_t monitorWidth, uint32_t monitorHeight);

    Values getValues() const;
    void setValues(const Values& values);
    // The field a spinner steps.
    int32_t* getField(Field field);

    const std::vector<Resolution>& getResolutions() const { return mResolutions; }
    int32_t getResolutionIndex() const { return mResolutionIndex; }
    int32_t getVsyncIndex() const { return mVsyncIndex; }
    int32_t getDisplayMode() const { return mDisplayMode; }
    int32_t getAnisotropyLevel() const { return mAnisotropyLevel; }
    int32_t getMultisamplingLevel() const { return mMultisamplingLevel; }
    int32_t getShadowLevel() const { return mShadowLevel; }

private:
    std::vector<Resolution> mResolutions;
    int32_t mResolutionIndex = 0;
    // 0 = on, 1 = off.
    int32_t mVsyncIndex = 0;
    int32_t mDisplayMode = kFullscreenWindow;
    // 0 off, then 2x, 4x, 8x, 16x.
    int32_t mAnisotropyLevel = 4;
    int32_t mMultisamplingLevel = 2;
    // 256 << level texels per side.
    int32_t mShadowLevel = 4;
};

} // namespace Vornak::Application
