/*
 * Keeps the application's settings as text pairs of key and value, reads them from a file in the
 * application-data folder and writes them back. Each pair remembers whether it is stored; defaults
 * are not, so save leaves them out. Declared settings add a kind and a range, used strictly when a
 * file is read and leniently when a value is used. The calls have an order:
 * setDefaultGraphicsSettings, then load, then applyGraphicsSettings, because a default set later
 * would overwrite what the file gave.
 */
#include "application/Config.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "application/ApplicationFolders.h"
#include "application/ApplicationSystem.h"
#include "engine/core/containers/PStringBuilder.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/framework/PApplication.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PPath.h"
#include "engine/serialization/PStreamFile.h"

namespace Vornak::Application {

using Plinth::PString;

namespace {

// The longest word, in bytes, that a key or value may have; a longer one is treated as empty or
// unknown.
constexpr uint32_t kTokenCapacity = 259;

using Kind = Config::Setting::Kind;

// The two numbers are the lowest and highest value allowed, both included. Switches ignore them,
// hence their zeros.
constexpr Config::Setting kWidth{"resx", Kind::Number, 640, 5012};
constexpr Config::Setting kHeight{"resy", Kind::Number, 480, 2880};
constexpr Config::Setting kFullscreen{"fullscreen", Kind::Switch, 0, 0};
constexpr Config::Setting kFullscreenWindowed{"fullscreenWindowed", Kind::Switch, 0, 0};
constexpr Config::Setting kVsync{"vsync", Kind::Switch, 0, 0};
constexpr Config::Setting kAnisotropy{"anisotropy", Kind::Number, 0, 16};
constexpr Config::Setting kMultisampling{"msaa", Kind::Number, 0, 16};
constexpr Config::Setting kGraphicsSettings[] = {kWidth,  kHeight,     kFullscreen,   kFullscreenWindowed,
                                                 kVsync, kAnisotropy, kMultisampling};

// Newline is absent because readText cuts the lines first. Carriage return counts as blank, so
// files with Windows line ends leave no stray character on the value.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated word of the line.
std::string_view scanWord(const char*& cursor, const char* end)
{
    while (cursor < end && isBlank(*cursor))
        ++cursor;
    // When the line has run out, start and cursor meet and the word is empty, which callers take
    // as no word.
    const char* start = cursor;
    while (cursor < end && !isBlank(*cursor))
        ++cursor;
    return {start, size_t(cursor - start)};
}

bool fits(std::string_view word) { return word.size() <= kTokenCapacity; }

// A word as its buffer holds it: empty when it does not fit.
std::string bufferedWord(std::string_view word) { return fits(word) ? std::string(word) : std::string(); }

// A word of the file as a report shows it: its start, with anything but printable ASCII as "?".
std::string printable(std::string_view word)
{
    // Keeps reports short: a word of 50 characters shows its first 40 and then "...".
    constexpr size_t kShown = 40;
    std::string shown;
    for (const char c : word.substr(0, kShown))
        shown += c >= 0x20 && c < 0x7f ? c : '?';
    if (word.size() > kShown)
        shown += "...";
    return shown;
}

int32_t readSetting(const Config& config, const Config::Setting& setting)
{
    // A key without a value reads as "", so as 0, and is then raised to the range: a missing resx
    // gives 640.
    return int32_t(setting.read(config.getValue(setting.mKey)));
}

// Keys compare ignoring the case of ASCII letters.
std::string lowerCase(const char* key)
{
    std::string lower = key ? key : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

} // namespace

double readNumber(const char* text)
{
    // Text without a number gives 0. NaN is replaced because it passes through clamp unchanged and
    // has no defined conversion to an integer.
    const double value = atof(text);
    return std::isnan(value) ? 0.0 : value;
}

// The name is a folder in the path that getPath builds, so setName has to come before load and
// save.
Config::Config() { mName.set("qzApplication"); }

void Config::setName(const char* name) { mName.set(name); }

const char* Config::getName() const { return mName.getText() ? mName.getText() : ""; }

Config::Pair* Config::find(const char* key)
{
    return const_cast<Pair*>(static_cast<const Config*>(this)->find(key));
}

const Config::Pair* Config::find(const char* key) const
{
    // The index maps the lower-case key to a position in mPairs, so "ResX" and "resx" share a
    // pair. Pairs must keep their positions or the index points at the wrong ones.
    const auto entry = mIndex.find(lowerCase(key));
    return entry == mIndex.end() ? nullptr : &mPairs[entry->second];
}

// A missing key and an empty value look the same here; tryGetValue tells them apart. The result
// points into the pair's own text, so do not keep it across a later set of that key.
const char* Config::getValue(const char* key) const
{
    const Pair* pair = find(key);
    return pair && pair->mValue.getText() ? pair->mValue.getText() : "";
}

bool Config::hasValue(const char* key) const { return getValue(key)[0] != '\0'; }

bool Config::tryGetValue(const char* key, PString& out) const
{
    const Pair* pair = find(key);
    if (!pair)
        return false;
    out.set(pair->mValue.getText());
    return true;
}

// Replaces the stored mark along with the value. A default set over a stored value therefore also
// takes the key out of the saved file, and setValue on a default puts it in.
void Config::set(const char* key, const char* value, bool stored)
{
    if (Pair* pair = find(key)) {
        pair->mValue.set(value);
        pair->mStored = stored;
        return;
    }
    Pair pair;
    pair.mKey.set(key);
    pair.mValue.set(value);
    pair.mStored = stored;
    // The key is indexed only once the pair is really in the array, where it is the last element.
    if (mPairs.add(pair) == Plinth::PE_OK)
        mIndex.emplace(lowerCase(key), mPairs.getCount() - 1);
}

void Config::setValue(const char* key, const char* value) { set(key, value, true); }

void Config::setNumber(const char* key, int32_t value, bool stored)
{
    PString text;
    set(key, PString::format(text, "%d", value).getText(), stored);
}

void Config::setInt(const char* key, int32_t value) { setNumber(key, value, true); }

void Config::setDefault(const char* key, const char* value) { set(key, value, false); }

void Config::setDefaultInt(const char* key, int32_t value) { setNumber(key, value, false); }

bool Config::hasStoredValues() const
{
    for (uint32_t index = 0; index < mPairs.getCount(); ++index) {
        if (mPairs[index].mStored)
            return true;
    }
    return false;
}

void Config::getPath(const char* fileName, PString& out) const
{
    PString folder;
    System::getLocalAppDataFolder(folder);
    Plinth::PStringBuilder path;
    path.append(folder.getText() ? folder.getText() : "");
    path.append("\\Vornak\\");
    path.append(getName());
    path.append("\\");
    // Without a file name the path ends in its separator, the form save needs to create the
    // folder.
    if (fileName)
        path.append(fileName);
    Plinth::PSerialization::assignFromBuilder(path, out);
}

bool Config::Setting::accepts(const char* value) const
{
    char* end = nullptr;
    const double number = strtod(value, &end);
    // The number must fill the whole text, apart from one optional "x" at the end: "4" and "4x"
    // pass, while "4xx", "x" and the empty text do not. Infinity and NaN are refused as well.
    if (end == value || !std::isfinite(number) || !(end[0] == '\0' || (end[0] == 'x' && end[1] == '\0')))
        return false;
    // Out-of-range numbers are refused here and not clamped, so msaa 20 from a file leaves the
    // earlier value in force.
    return mKind == Kind::Switch || (number >= mLow && number <= mHigh);
}

double Config::Setting::read(const char* value) const
{
    const double number = readNumber(value);
    // Tested before any truncation, so "0.5" switches on.
    if (mKind == Kind::Switch)
        return number != 0.0 ? 1.0 : 0.0;
    // The fraction is dropped before clamping: "2.9" reads as 2, and a resx of 6000 as 5012.
    return std::clamp(std::trunc(number), mLow, mHigh);
}

void Config::addSettings(std::span<const Setting> settings)
{
    for (const Setting& setting : settings) {
        // Adding a known key again replaces it in place, so each key stays unique. Adding a new
        // one can move the vector, which ends the life of pointers from findSetting.
        if (const Setting* known = findSetting(setting.mKey))
            mSettings[size_t(known - mSettings.data())] = setting;
        else
            mSettings.push_back(setting);
    }
}

const Config::Setting* Config::findSetting(const char* key) const
{
    const std::string lower = lowerCase(key);
    for (const Setting& setting : mSettings) {
        if (lowerCase(setting.mKey) == lower)
            return &setting;
    }
    return nullptr;
}

void Config::readText(const char* text, uint32_t byteCount, const char* source)
{
    const char* cursor = text;
    const char* const end = text + byteCount;
    for (uint32_t line = 1; cursor < end; ++line) {
        const char* lineEnd = static_cast<const char*>(memchr(cursor, '\n', size_t(end - cursor)));
        if (!lineEnd)
            lineEnd = end;
        const std::string_view key = scanWord(cursor, lineEnd);
        // A word too long for its buffer ends the line.
        const std::string_view value = fits(key) ? scanWord(cursor, lineEnd) : std::string_view();
        // Without declared settings the pairs are taken as they stand; with them each line is
        // checked first.
        if (mSettings.empty())
            setValue(bufferedWord(key).c_str(), bufferedWord(value).c_str());
        else
            readSettingLine(key, value, source, line);
        // Jumping to the line's end drops whatever follows the second word: "resx 1280 wide" gives
        // 1280.
        cursor = lineEnd + 1;
    }
}

void Config::readSettingLine(std::string_view key, std::string_view value, const char* source, uint32_t line)
{
    // A blank line holds nothing to read.
    if (key.empty())
        return;
    const Setting* setting = fits(key) ? findSetting(std::string(key).c_str()) : nullptr;
    if (!setting) {
        Plinth::PError::report(Plinth::PChannel::Warning, "%s, line %u: \"%s\" is not a setting; the line is ignored\n",
                               source, line, printable(key).c_str());
        return;
    }
    // A value too long for the buffer becomes empty here, which accepts refuses, so it is reported
    // like any other bad value.
    const std::string buffered = bufferedWord(value);
    if (setting->accepts(buffered.c_str())) {
        // Marks the value as stored, so what the file set is written back by the next save.
        setValue(setting->mKey, buffered.c_str());
        return;
    }
    // The value in force stays: a default, or the good line before this one.
    if (hasValue(setting->mKey))
        Plinth::PError::report(Plinth::PChannel::Warning, "%s, line %u: %s \"%s\" is not valid; using %s\n", source,
                               line, setting->mKey, printable(value).c_str(), getValue(setting->mKey));
    else
        Plinth::PError::report(Plinth::PChannel::Warning, "%s, line %u: %s \"%s\" is not valid; the line is ignored\n",
                               source, line, setting->mKey, printable(value).c_str());
}

// Writes one "key value" line per stored pair, in the order the keys were first set. readText
// splits at blanks, so a stored value has to be a single word to come back whole.
void Config::writeText(PString& out) const
{
    Plinth::PStringBuilder text;
    for (uint32_t index = 0; index < mPairs.getCount(); ++index) {
        if (!mPairs[index].mStored)
            continue;
        text.append(mPairs[index].mKey.getText() ? mPairs[index].mKey.getText() : "");
        text.append(" ");
        text.append(mPairs[index].mValue.getText() ? mPairs[index].mValue.getText() : "");
        text.append("\n");
    }
    Plinth::PSerialization::assignFromBuilder(text, out);
}

Plinth::PResult Config::load(const char* fileName)
{
    PString path;
    getPath(fileName, path);
    Plinth::PError::report(0, "Loading Config File from %s\n", path.getText());
    Plinth::PSerialization::PStreamReaderFile file(path.getText());
    // A file that cannot be opened is no failure: the defaults stay in force, as on a first start.
    if (!file.isOpen())
        return Plinth::PE_OK;
    uint32_t byteCount = 0;
    uint8_t* bytes = Plinth::PSerialization::readWholeStream(file, byteCount, false);
    if (bytes) {
        readText(reinterpret_cast<const char*>(bytes), byteCount, path.getText());
        // The buffer belongs to this function; readText has made its own strings of the words by
        // now.
        Plinth::freeBytes(bytes);
    }
    return Plinth::PE_OK;
}

Plinth::PResult Config::save(const char* fileName)
{
    // With defaults alone there is nothing to keep, so neither a folder nor a file is made.
    if (!hasStoredValues())
        return Plinth::PE_OK;
    PString path;
    getPath(nullptr, path);
    // createFolders ignores what follows the last separator, so the path ending in one makes the
    // product's folder itself.
    createFolders(path.getText());
    getPath(fileName, path);
    Plinth::PError::report(0, "Saving Config File to %s\n", path.getText());
    PString text;
    writeText(text);
    Plinth::PSerialization::PStreamWriterFile file(path.getText());
    if (file.isOpen() && text.getText())
        file.writeBlock(text.getText(), uint32_t(strlen(text.getText())));
    return Plinth::PE_OK;
}

void setDefaultGraphicsSettings(Config& config, void* window)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!System::getMonitorSize(window, width, height)) {
        Plinth::PError::report(1, "Failed to get monitor\n");
        // A size of 0 by 0 is kept as the default and reads as 640 by 480, the lower limits.
        width = height = 0;
    }
    // Once settings are declared, load refuses unknown keys and bad values, so this has to happen
    // before the file is read.
    config.addSettings(kGraphicsSettings);
    config.setDefaultInt("resx", width);
    config.setDefaultInt("resy", height);
    config.setDefaultInt("fullscreen", 1);
    config.setDefaultInt("fullscreenWindowed", 1);
    config.setDefaultInt("vsync", 1);
    config.setDefaultInt("anisotropy", 16);
    config.setDefaultInt("msaa", 4);
}

void storeSwitchedGraphicsSettings(Config& config, const Plinth::PFramework::PApplicationSettings& configured,
                                   const Plinth::PFramework::PApplicationSettings& switched)
{
    // Width and height are stored as a pair: going from 1920 by 1080 to 1920 by 1200 writes both,
    // so the file does not mix a saved height with a default width.
    if (switched.m_width != configured.m_width || switched.m_height != configured.m_height) {
        config.setInt(kWidth.mKey, switched.m_width);
        config.setInt(kHeight.mKey, switched.m_height);
    }
    // Unchanged values are left alone, so a default stays a default and can still follow the
    // monitor or a new program default.
    if (switched.m_msaaSamples != configured.m_msaaSamples)
        config.setInt(kMultisampling.mKey, switched.m_msaaSamples);
    if (switched.m_vsync != configured.m_vsync)
        config.setInt(kVsync.mKey, switched.m_vsync);
    if (switched.m_fullscreen != configured.m_fullscreen)
        config.setInt(kFullscreen.mKey, switched.m_fullscreen);
}

void applyGraphicsSettings(const Config& config, Plinth::PFramework::PApplicationSettings& settings)
{
    settings.m_width = readSetting(config, kWidth);
    settings.m_height = readSetting(config, kHeight);
    // A switch reads as 0 or 1, so narrowing it to a byte loses nothing.
    settings.m_vsync = uint8_t(readSetting(config, kVsync));
    settings.m_msaaSamples = readSetting(config, kMultisampling);
    settings.m_anisotropyLevel = readSetting(config, kAnisotropy);
    settings.m_fullscreen = uint8_t(readSetting(config, kFullscreen));
    settings.m_fullscreenWindowed = uint8_t(readSetting(config, kFullscreenWindowed));
}

} // namespace Vornak::Application
