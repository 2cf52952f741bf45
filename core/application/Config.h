#pragma once
// The user's graphics settings ("Config.ini"): ordered key and value texts, keys unique ignoring
// case, kept in a folder of the user's local application data named after the settings. The
// application fills the defaults, loads the file over them and saves it back at once, so the file
// always holds every key; the game reads and writes its own keys through the same object.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Vector.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PFramework {
struct PApplicationSettings;
}

namespace Vornak::Application {

class Config {
public:
    struct Pair {
        Plinth::PString mKey;
        Plinth::PString mValue;
    };

    static constexpr const char* kFileName = "Config.ini";

    Config();

    void setName(const char* name);
    const char* getName() const;

    // The value of the key, ignoring case; "" when there is none. Valid until the pair changes.
    const char* getValue(const char* key) const;
    bool hasValue(const char* key) const;
    // Copies the value and answers true; false, `out` unchanged, when there is no such key.
    bool tryGetValue(const char* key, Plinth::PString& out) const;
    // Replaces the value of the key (which keeps its first spelling) or appends a new pair; a null
    // text stores an empty value.
    void setValue(const char* key, const char* value);
    void setInt(const char* key, int32_t value);

    uint32_t getCount() const { return mPairs.getCount(); }
    const Pair& getPair(uint32_t index) const { return mPairs[index]; }

    // The local application data's path, "\\Vornak\\", the name, "\\", then the file name if any.
    void getPath(const char* fileName, Plinth::PString& out) const;

    // Reads the file's lines over the pairs; a file that cannot be read changes nothing. Always 0.
    Plinth::PResult load(const char* fileName);
    // Creates the folders and writes every pair as a line; failures are not reported. Always 0.
    Plinth::PResult save(const char* fileName);

    // Each line is "key value": the first two blank-separated words of at most 259 characters
    // (a longer word reads as empty and ends the line); a line of one word gives an empty value.
    void readText(const char* text, uint32_t byteCount);
    void writeText(Plinth::PString& out) const;

private:
    Pair* find(const char* key);
    const Pair* find(const char* key) const;

    Plinth::PString mName;
    Vector<Pair> mPairs;
    // Each key in lower case with its pair's index, so that a file of many keys reads in linear time.
    std::unordered_map<std::string, uint32_t> mIndex;
};

// A setting's text as a number: text that is no number reads as 0, "nan" included.
double readNumber(const char* text);

// The studio's defaults, in this order: "resx" and "resy" (the size of the monitor holding
// `window`, the primary monitor for none; 0 x 0 with a warning when it cannot be read),
// "fullscreen" 1, "fullscreenWindowed" 1, "vsync" 1, "anisotropy" 16, "msaa" 4.
void setDefaultGraphicsSettings(Config& config, void* window);

// Copies the graphics values into the engine's settings: numbers are read as doubles (text that
// is no number as 0); sizes, samples and anisotropy are truncated and clamped, switches are on for
// any value but 0.
void applyGraphicsSettings(const Config& config, Plinth::PFramework::PApplicationSettings& settings);

} // namespace Vornak::Application
