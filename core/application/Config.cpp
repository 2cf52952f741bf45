#include "application/Config.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "application/ApplicationFolders.h"
#include "application/ApplicationSystem.h"
#include "engine/core/containers/PStringBuilder.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/framework/PApplication.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PPath.h"
#include "engine/serialization/PStreamFile.h"

namespace Vornak::Application {

using Plinth::PString;

namespace {

constexpr uint32_t kTokenCapacity = 259;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated word of the line into `token`; false when it does not fit, which ends
// the line with the word left empty.
bool scanToken(const char*& cursor, const char* end, PString& token)
{
    while (cursor < end && isBlank(*cursor))
        ++cursor;
    const char* start = cursor;
    while (cursor < end && !isBlank(*cursor))
        ++cursor;
    const size_t length = size_t(cursor - start);
    if (length > kTokenCapacity)
        return false;
    char word[kTokenCapacity + 1];
    memcpy(word, start, length);
    word[length] = '\0';
    token.set(word);
    return true;
}

int32_t readClamped(const Config& config, const char* key, int32_t low, int32_t high)
{
    return int32_t(std::clamp(std::trunc(readNumber(config.getValue(key))), double(low), double(high)));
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

uint8_t readSwitch(const Config& config, const char* key) { return readNumber(config.getValue(key)) != 0.0 ? 1 : 0; }

} // namespace

double readNumber(const char* text)
{
    const double value = atof(text);
    return std::isnan(value) ? 0.0 : value;
}

Config::Config() { mName.set("qzApplication"); }

void Config::setName(const char* name) { mName.set(name); }

const char* Config::getName() const { return mName.getText() ? mName.getText() : ""; }

Config::Pair* Config::find(const char* key)
{
    return const_cast<Pair*>(static_cast<const Config*>(this)->find(key));
}

const Config::Pair* Config::find(const char* key) const
{
    const auto entry = mIndex.find(lowerCase(key));
    return entry == mIndex.end() ? nullptr : &mPairs[entry->second];
}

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

void Config::setValue(const char* key, const char* value)
{
    if (Pair* pair = find(key)) {
        pair->mValue.set(value);
        return;
    }
    Pair pair;
    pair.mKey.set(key);
    pair.mValue.set(value);
    if (mPairs.add(pair) == Plinth::PE_OK)
        mIndex.emplace(lowerCase(key), mPairs.getCount() - 1);
}

void Config::setInt(const char* key, int32_t value)
{
    PString text;
    setValue(key, PString::format(text, "%d", value).getText());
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
    if (fileName)
        path.append(fileName);
    Plinth::PSerialization::assignFromBuilder(path, out);
}

void Config::readText(const char* text, uint32_t byteCount)
{
    const char* cursor = text;
    const char* const end = text + byteCount;
    while (cursor < end) {
        const char* lineEnd = static_cast<const char*>(memchr(cursor, '\n', size_t(end - cursor)));
        if (!lineEnd)
            lineEnd = end;
        PString key;
        PString value;
        if (scanToken(cursor, lineEnd, key))
            scanToken(cursor, lineEnd, value);
        setValue(key.getText(), value.getText());
        cursor = lineEnd + 1;
    }
}

void Config::writeText(PString& out) const
{
    Plinth::PStringBuilder text;
    for (uint32_t index = 0; index < mPairs.getCount(); ++index) {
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
    if (!file.isOpen())
        return Plinth::PE_OK;
    uint32_t byteCount = 0;
    uint8_t* bytes = Plinth::PSerialization::readWholeStream(file, byteCount, false);
    if (bytes) {
        readText(reinterpret_cast<const char*>(bytes), byteCount);
        Plinth::freeBytes(bytes);
    }
    return Plinth::PE_OK;
}

Plinth::PResult Config::save(const char* fileName)
{
    PString path;
    getPath(nullptr, path);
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
        width = height = 0;
    }
    config.setInt("resx", width);
    config.setInt("resy", height);
    config.setInt("fullscreen", 1);
    config.setInt("fullscreenWindowed", 1);
    config.setInt("vsync", 1);
    config.setInt("anisotropy", 16);
    config.setInt("msaa", 4);
}

void applyGraphicsSettings(const Config& config, Plinth::PFramework::PApplicationSettings& settings)
{
    settings.m_width = readClamped(config, "resx", 640, 5012);
    settings.m_height = readClamped(config, "resy", 480, 2880);
    settings.m_vsync = readSwitch(config, "vsync");
    settings.m_msaaSamples = readClamped(config, "msaa", 0, 16);
    settings.m_anisotropyLevel = readClamped(config, "anisotropy", 0, 16);
    settings.m_fullscreen = readSwitch(config, "fullscreen");
    settings.m_fullscreenWindowed = readSwitch(config, "fullscreenWindowed");
}

} // namespace Vornak::Application
