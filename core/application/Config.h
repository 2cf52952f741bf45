#pragma once
// The user's graphics settings ("Config.ini"): ordered key and value texts, keys unique ignoring
// case, kept in a folder of the user's local application data named after the settings. The
// application fills the defaults, loads the file over them, lets the command line's switches
// change them, and saves once: the file holds only what the player wrote there or a switch set,
// never a default (a later build's defaults then reach the player, and a run in a virtual display
// leaves its display's size out). The game reads and writes its own keys through the same object.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
        // Written back by a save: set by the player or a switch, not a default.
        bool mStored = false;
    };

    // A key the application knows and the values it takes: a number inside [mLow, mHigh] (a trailing
    // "x", as in "4x", is allowed), or a switch, any number (0 is off).
    struct Setting {
        enum class Kind : uint8_t { Number, Switch };
        const char* mKey;
        Kind mKind;
        double mLow;
        double mHigh;

        bool accepts(const char* value) const;
        // What the value reads as: a number truncated and clamped (text that is no number as 0), or
        // 1 or 0 for a switch.
        double read(const char* value) const;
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
    // text stores an empty value. The pair is then written back by a save.
    void setValue(const char* key, const char* value);
    void setInt(const char* key, int32_t value);
    // The same for a default: in force, but no save writes it until a value is set.
    void setDefault(const char* key, const char* value);
    void setDefaultInt(const char* key, int32_t value);
    bool hasStoredValues() const;

    uint32_t getCount() const { return mPairs.getCount(); }
    const Pair& getPair(uint32_t index) const { return mPairs[index]; }

    // The local application data's path, "\\Vornak\\", the name, "\\", then the file name if any.
    void getPath(const char* fileName, Plinth::PString& out) const;

    // Reads the file's lines over the pairs; a file that cannot be read changes nothing. Always 0.
    Plinth::PResult load(const char* fileName);
    // Creates the folders and writes every stored pair as a line; without any, nothing is written
    // (a first run leaves no file). Failures are not reported. Always 0.
    Plinth::PResult save(const char* fileName);

    // Once settings are known, the lines of a file that is read are checked against them: a line
    // of another key or with a bad value is ignored, the value in force before it standing, each
    // reported on the warning channel with the file's name, the line's number and the value used;
    // blank lines are passed over. A key described again takes the new description.
    void addSettings(std::span<const Setting> settings);
    const Setting* findSetting(const char* key) const;

    // Each line is "key value": the first two blank-separated words of at most 259 characters
    // (a longer word reads as empty and ends the line); a line of one word gives an empty value.
    // `source` names the text in reports.
    void readText(const char* text, uint32_t byteCount, const char* source);
    // The stored pairs, a line each.
    void writeText(Plinth::PString& out) const;

private:
    Pair* find(const char* key);
    const Pair* find(const char* key) const;
    void set(const char* key, const char* value, bool stored);
    void setNumber(const char* key, int32_t value, bool stored);
    // A line of a file read while settings are known.
    void readSettingLine(std::string_view key, std::string_view value, const char* source, uint32_t line);

    Plinth::PString mName;
    Vector<Pair> mPairs;
    // Each key in lower case with its pair's index, so that a file of many keys reads in linear time.
    std::unordered_map<std::string, uint32_t> mIndex;
    std::vector<Setting> mSettings;
};

// A setting's text as a number: text that is no number reads as 0, "nan" included.
double readNumber(const char* text);

// The studio's settings and their defaults, in this order: "resx" and "resy" (the size of the
// monitor holding `window`, the primary monitor for none; 0 x 0 with a warning when it cannot be
// read), "fullscreen" 1, "fullscreenWindowed" 1, "vsync" 1, "anisotropy" 16, "msaa" 4.
void setDefaultGraphicsSettings(Config& config, void* window);

// Stores the values the command line's switches changed from the configured ones, so that a save
// writes them: the size as a pair ("resx" and "resy"), multisampling, v-sync and full screen.
void storeSwitchedGraphicsSettings(Config& config, const Plinth::PFramework::PApplicationSettings& configured,
                                   const Plinth::PFramework::PApplicationSettings& switched);

// Copies the graphics values into the engine's settings: numbers are read as doubles (text that
// is no number as 0); sizes, samples and anisotropy are truncated and clamped, switches are on for
// any value but 0.
void applyGraphicsSettings(const Config& config, Plinth::PFramework::PApplicationSettings& settings);

} // namespace Vornak::Application
