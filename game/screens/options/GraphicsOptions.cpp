/*
 * Converts graphics settings between the numbers in the configuration, small option indices and
 * the texts a player sees. scanResolutions has to run before readValues, selectResolution or
 * restoreDefaults, because a resolution is held only as an index into the list it builds. Numbers
 * read in are clamped and rounded down to a level, and writeValues turns levels back through the
 * text tables. getValues, setValues and getField share the order of the Field enum and have to
 * stay in step with it.
 */
#include "game/screens/options/GraphicsOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "application/Config.h"
#include "engine/d3d11/PD3D11Display.h"

namespace Vornak::Application {

namespace {

// Used when the platform lists no display mode at all.
constexpr GraphicsOptions::Resolution kFallbackResolutions[] = {
    {640, 480, 60},   {800, 600, 60},   {1024, 768, 60},  {1280, 720, 60},   {1280, 800, 60},   {1280, 1024, 60},
    {1366, 768, 60},  {1440, 900, 60},  {1680, 1050, 60}, {1920, 1080, 60},  {1920, 1200, 60},
};

// By level: what "Config.ini" holds for it. Anisotropy's 4x is written as the file has always had it.
constexpr const char* kAnisotropyTexts[] = {"0", "2", "4x", "8", "16"};
constexpr const char* kMultisamplingTexts[] = {"0", "2", "4", "8", "16"};
constexpr const char* kShadowTexts[] = {"256", "512", "1024", "2048", "4096"};

// Tight enough to tell 1366 x 768 (1.7786) from 1280 x 720 (1.7778), yet wide enough to absorb
// float rounding between sizes of equal aspect.
constexpr float kAspectTolerance = 0.0001f;

constexpr const char* kDisplayModeTexts[] = {"Windowed", "Fullscreen (window)", "Fullscreen"};
constexpr const char* kVsyncTexts[] = {"on", "off"};
constexpr const char* kSampleTexts[] = {"off", "2x", "4x", "8x", "16x"};
constexpr const char* kShadowQualityTexts[] = {"very low", "low", "medium", "high", "very high"};

// By field; the resolution's texts come from the list.
constexpr std::span<const char* const> kFieldTexts[GraphicsOptions::kFieldCount] = {
    {}, kDisplayModeTexts, kVsyncTexts, kSampleTexts, kSampleTexts, kShadowQualityTexts,
};

// Leaves out untouched when the key is absent. Text with no leading number reads as 0, and
// trailing text is ignored, so "4x" gives 4.
bool readNumber(const Config& config, const char* key, double& out)
{
    Plinth::PString text;
    if (!config.tryGetValue(key, text))
        return false;
    out = std::strtod(text.getText() ? text.getText() : "", nullptr);
    return true;
}

// Truncated toward zero inside the range; a value that is no number takes the lower bound, as an
// integer conversion's overflow value would once clamped.
int32_t truncateClamped(double value, int32_t low, int32_t high)
{
    // NaN passes through clamp unchanged, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(value))
        return low;
    // Clamping comes before the conversion because a double outside the int32_t range has no
    // defined result; 1e12 simply becomes high.
    return int32_t(std::trunc(std::clamp(value, double(low), double(high))));
}

// 0 for off, then one level per doubling from 2 to 16 (2x, 4x, 8x, 16x).
int32_t sampleLevel(double value)
{
    const int32_t samples = truncateClamped(value, 0, 16);
    // Values between steps fall to the lower one: 6 gives level 2 (4x). The exception is 1, which
    // counts as level 1 (2x).
    return samples >= 16 ? 4 : samples >= 8 ? 3 : samples >= 4 ? 2 : samples >= 1 ? 1 : 0;
}

int32_t shadowLevel(double value)
{
    const int32_t texels = truncateClamped(value, 256, 4096);
    // Rounds down to a power of two: 1500 gives level 2 (1024), and anything under 512, including
    // negative values, gives level 0.
    return texels < 512 ? 0 : texels < 1024 ? 1 : texels < 2048 ? 2 : texels < 4096 ? 3 : 4;
}

} // namespace

GraphicsOptions& GraphicsOptions::instance()
{
    static GraphicsOptions options;
    return options;
}

std::vector<std::string> GraphicsOptions::optionTexts(Field field, uint32_t count)
{
    std::vector<std::string> texts;
    // kResolution has an empty span here, so it returns no texts, as an out-of-range field does.
    const std::span<const char* const> names = field < kFieldCount ? kFieldTexts[field] : std::span<const char* const>();
    if (names.empty())
        return texts;
    for (uint32_t i = 0; i < count; ++i)
        texts.emplace_back(names[std::min<size_t>(i, names.size() - 1)]);
    return texts;
}

std::vector<std::string> GraphicsOptions::getResolutionTexts() const
{
    std::vector<std::string> texts;
    for (const Resolution& entry : mResolutions) {
        char text[32];
        std::snprintf(text, sizeof text, "%d x %d", int32_t(entry.mWidth), int32_t(entry.mHeight));
        texts.emplace_back(text);
    }
    return texts;
}

void GraphicsOptions::restoreDefaults(uint32_t monitorWidth, uint32_t monitorHeight)
{
    const GraphicsOptions defaults;
    Values values = defaults.getValues();
    // The fresh object has no resolution list, so its index is replaced by the current one until
    // selectResolution picks from this object's list.
    values[kResolution] = mResolutionIndex;
    setValues(values);
    selectResolution(monitorWidth, monitorHeight);
}

GraphicsOptions::Values GraphicsOptions::getValues() const
{
    return {mResolutionIndex, mDisplayMode, mVsyncIndex, mAnisotropyLevel, mMultisamplingLevel, mShadowLevel};
}

void GraphicsOptions::setValues(const Values& values)
{
    for (uint32_t field = 0; field < kFieldCount; ++field)
        *getField(Field(field)) = values[field];
}

int32_t* GraphicsOptions::getField(Field field)
{
    int32_t* const fields[kFieldCount] = {&mResolutionIndex,   &mDisplayMode,        &mVsyncIndex,
                                          &mAnisotropyLevel,   &mMultisamplingLevel, &mShadowLevel};
    return field < kFieldCount ? fields[field] : nullptr;
}

// mResolutionIndex is left alone, so after a rescan it may name another size until a resolution is
// selected again.
void GraphicsOptions::scanResolutions(std::span<const Plinth::PRendering::PDisplayMode> modes)
{
    mResolutions.clear();
    for (const Plinth::PRendering::PDisplayMode& mode : modes) {
        const bool listed = std::any_of(mResolutions.begin(), mResolutions.end(), [&](const Resolution& entry) {
            return entry.mWidth == mode.m_width && entry.mHeight == mode.m_height;
        });
        if (listed)
            continue;
        // Whole hertz, rounded down: 59940 / 1000 gives 59. A zero denominator cannot be divided
        // by, so it yields 1.
        const uint32_t rate = mode.m_refreshDenominator ? mode.m_refreshNumerator / mode.m_refreshDenominator : 1;
        mResolutions.push_back({mode.m_width, mode.m_height, int32_t(rate)});
    }
    if (mResolutions.empty())
        mResolutions.assign(std::begin(kFallbackResolutions), std::end(kFallbackResolutions));
    std::sort(mResolutions.begin(), mResolutions.end(), [](const Resolution& a, const Resolution& b) {
        return a.mWidth != b.mWidth ? a.mWidth < b.mWidth : a.mHeight < b.mHeight;
    });
}

void GraphicsOptions::readValues(const Config& config)
{
    double value = 0.0;
    if (readNumber(config, "vsync", value))
        mVsyncIndex = value == 0.0 ? 1 : 0;
    if (readNumber(config, "anisotropy", value))
        mAnisotropyLevel = sampleLevel(value);
    double windowed = 0.0;
    // Both keys must be present or the mode stays. A zero fullscreen value means windowed whatever
    // the other key holds.
    if (readNumber(config, "fullscreen", value) && readNumber(config, "fullscreenWindowed", windowed))
        mDisplayMode = value == 0.0 ? kWindowed : windowed != 0.0 ? kFullscreenWindow : kExclusiveFullscreen;
    if (readNumber(config, "msaa", value))
        mMultisamplingLevel = sampleLevel(value);
    if (readNumber(config, "shadowres", value))
        mShadowLevel = shadowLevel(value);
    double height = 0.0;
    if (readNumber(config, "resx", value) && readNumber(config, "resy", height))
        selectResolution(uint32_t(truncateClamped(value, 640, 5012)), uint32_t(truncateClamped(height, 480, 2880)));
}

void GraphicsOptions::writeValues(Config& config) const
{
    config.setValue("vsync", mVsyncIndex == 0 ? "1" : "0");
    // Levels index the tables without a check, so they have to be 0 to 4, the range the level
    // functions return.
    config.setValue("anisotropy", kAnisotropyTexts[mAnisotropyLevel]);
    config.setValue("msaa", kMultisamplingTexts[mMultisamplingLevel]);
    config.setValue("shadowres", kShadowTexts[mShadowLevel]);
    if (mDisplayMode == kWindowed) {
        config.setValue("fullscreen", "0");
    } else {
        config.setValue("fullscreen", "1");
        config.setValue("fullscreenWindowed", mDisplayMode == kFullscreenWindow ? "1" : "0");
    }
    // The cast turns a negative index into a huge one, so this single test covers negative, too
    // large and empty-list cases; the stored size then stays as it was.
    if (size_t(mResolutionIndex) >= mResolutions.size())
        return;
    const Resolution& current = mResolutions[size_t(mResolutionIndex)];
    char text[16];
    std::snprintf(text, sizeof text, "%d", int32_t(current.mWidth));
    config.setValue("resx", text);
    std::snprintf(text, sizeof text, "%d", int32_t(current.mHeight));
    config.setValue("resy", text);
}

bool GraphicsOptions::selectResolution(uint32_t width, uint32_t height)
{
    for (size_t i = 0; i < mResolutions.size(); ++i) {
        if (mResolutions[i].mWidth == width && mResolutions[i].mHeight == height) {
            mResolutionIndex = int32_t(i);
            return true;
        }
    }
    // With the fallback list, 1600 x 900 has no exact entry. 1280 x 720 and 1920 x 1080 share its
    // aspect and differ by 518400 and 633600 pixels, so 1280 x 720 wins; 1366 x 768 fails the
    // aspect test.
    if (height != 0) {
        const float aspect = float(width) / float(height);
        const int64_t pixels = int64_t(width) * int64_t(height);
        int64_t nearest = -1;
        for (size_t i = 0; i < mResolutions.size(); ++i) {
            const Resolution& entry = mResolutions[i];
            if (entry.mHeight == 0 || std::fabs(float(entry.mWidth) / float(entry.mHeight) - aspect) > kAspectTolerance)
                continue;
            const int64_t difference = std::llabs(int64_t(entry.mWidth) * int64_t(entry.mHeight) - pixels);
            // The strict comparison keeps the earlier entry on a tie, and -1 marks that nothing
            // has matched yet.
            if (nearest < 0 || difference < nearest) {
                nearest = difference;
                mResolutionIndex = int32_t(i);
            }
        }
        if (nearest >= 0)
            return true;
    }
    mResolutionIndex = 0;
    return false;
}

} // namespace Vornak::Application
