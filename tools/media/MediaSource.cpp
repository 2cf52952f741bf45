/*
 * Parses YAML text into a node tree and reads typed, range-checked values out of it, reporting
 * failures as a message with file name and line. Parsing comes first, since it sets the name that
 * messages and relative paths build on and clears the previous error. Readers return false on
 * failure, so calls can be chained, and the refusing helpers keep the first error when later ones
 * follow.
 */
#include "MediaSource.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vornak::Media {

namespace {

// Lines as an editor counts them.
std::string located(const std::string& name, int line, const std::string& message)
{
    // The line passed in counts from 0, so 11 is shown as 12.
    return name + ":" + std::to_string(line + 1) + ": " + message;
}

} // namespace

bool MediaSource::parse(std::string name, const std::string& text)
{
    m_name = std::move(name);
    // An error left from an earlier text would otherwise keep refuse from recording a new one.
    m_error.clear();
    // yaml-cpp reports malformed text only by throwing; nothing of it passes this point.
    try {
        m_root = YAML::Load(text);
    } catch (const YAML::Exception& exception) {
        m_error = located(m_name, exception.mark.line, exception.msg);
        return false;
    }
    // Empty text loads as a null node, so it is refused here too.
    if (!m_root.IsMap())
        return refuse(m_root, "expected a mapping at the top of the file");
    return true;
}

bool MediaSource::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Inserting a buffer that yields no characters sets failbit, so an empty file also counts as
    // unreadable.
    if (!file || !(text << file.rdbuf())) {
        m_error = path + ": cannot be read";
        return false;
    }
    return parse(path, text.str());
}

bool MediaSource::readFile(const YAML::Node& node, const std::string& path, std::string& text)
{
    bool read = false;
    // A reader that has been set gets the path exactly as written; only the disk route resolves it
    // against this source's folder.
    if (m_readFile) {
        read = m_readFile(path, text);
    } else {
        std::ifstream file(locate(path), std::ios::binary);
        std::ostringstream contents;
        read = file && (contents << file.rdbuf());
        text = contents.str();
    }
    return read || refuse(node, "cannot read \"" + path + "\"");
}

bool MediaSource::refuse(const YAML::Node& node, const std::string& message)
{
    if (m_error.empty())
        m_error = located(m_name, node.Mark().line, message);
    return false;
}

bool MediaSource::readColour(const YAML::Node& node, std::span<float, 4> colour)
{
    // Values are stored before their range is checked, so a refused colour may already have
    // changed the output.
    if (!readFloats(node, colour))
        return false;
    for (const float channel : colour) {
        if (!(channel >= 0.0f && channel <= 1.0f))
            return refuse(node, "colour channels lie from 0 to 1");
    }
    return true;
}

bool MediaSource::readColour(const YAML::Node& node, std::span<uint8_t, 4> colour)
{
    float channels[4];
    if (!readColour(node, channels))
        return false;
    // The range check above keeps the product within 0 to 255. Halves round up: 0.5 gives 127.5
    // and is stored as 128.
    for (size_t c = 0; c < 4; ++c)
        colour[c] = uint8_t(std::lround(channels[c] * 255.0f));
    return true;
}

// Here the line counts from 1, so one is taken off before located adds it back.
bool MediaSource::refuseIn(const std::string& file, uint32_t line, const std::string& message)
{
    if (m_error.empty())
        m_error = located(file, int(line) - 1, message);
    return false;
}

// Takes over the other source's message whole, so it still names that source's file and line.
bool MediaSource::refuseAs(const MediaSource& named)
{
    if (m_error.empty())
        m_error = named.m_error;
    return false;
}

std::string MediaSource::locate(const std::string& path) const
{
    // A relative path starts from the folder of this source's file, not the working directory; an
    // absolute path replaces that folder.
    return (std::filesystem::path(m_name).parent_path() / path).string();
}

bool MediaSource::readMember(const YAML::Node& map, const char* key, YAML::NodeType::value type, const char* what,
                             YAML::Node& out)
{
    // Members are only looked up in mappings: yaml-cpp throws for a subscript of a scalar.
    if (!map.IsMap())
        return refuse(map, "expected a mapping");
    // A missing member is an invalid node, which yaml-cpp refuses to assign.
    const YAML::Node member = map[key];
    if (!member)
        return refuse(map, std::string("missing \"") + key + "\"");
    // A key with nothing after it holds a null node, which is no scalar, so it is refused here and
    // not read as empty text.
    if (member.Type() != type)
        return refuse(member, std::string("\"") + key + "\" must be " + what);
    // Assigning would also change the node that out refers to so far, possibly inside the tree;
    // reset only points out at another node.
    out.reset(member);
    return true;
}

bool MediaSource::readMap(const YAML::Node& map, const char* key, YAML::Node& out)
{
    return readMember(map, key, YAML::NodeType::Map, "a mapping", out);
}

bool MediaSource::readSequence(const YAML::Node& map, const char* key, YAML::Node& out)
{
    return readMember(map, key, YAML::NodeType::Sequence, "a sequence", out);
}

bool MediaSource::readString(const YAML::Node& map, const char* key, std::string& out)
{
    YAML::Node node;
    if (!readMember(map, key, YAML::NodeType::Scalar, "a value", node))
        return false;
    // The text is taken as written, so a value of 1.10 stays "1.10".
    out = node.Scalar();
    return true;
}

bool MediaSource::readUInt(const YAML::Node& map, const char* key, uint32_t minimum, uint32_t maximum, uint32_t& out)
{
    YAML::Node node;
    return readMember(map, key, YAML::NodeType::Scalar, "a whole number", node) &&
           readUInt(node, minimum, maximum, out);
}

bool MediaSource::readUInt(const YAML::Node& node, uint32_t minimum, uint32_t maximum, uint32_t& out)
{
    // Decoding into 64 bits lets -1 or 4294967296 fail the range check instead of wrapping into a
    // valid uint32_t.
    int64_t value = 0;
    if (!node.IsScalar() || !YAML::convert<int64_t>::decode(node, value) || value < minimum || value > maximum)
        return refuse(node, "expected a whole number from " + std::to_string(minimum) + " to " +
                                std::to_string(maximum));
    out = uint32_t(value);
    return true;
}

bool MediaSource::readFloat(const YAML::Node& map, const char* key, float minimum, float maximum, float& out)
{
    YAML::Node node;
    if (!readMember(map, key, YAML::NodeType::Scalar, "a number", node))
        return false;
    // Written as a negated test so that NaN, which fails every comparison, is refused. By then out
    // already holds the refused value.
    if (!YAML::convert<float>::decode(node, out) || !(out >= minimum && out <= maximum)) {
        std::ostringstream message;
        message << "expected a number from " << minimum << " to " << maximum;
        return refuse(node, message.str());
    }
    return true;
}

// A missing key succeeds and leaves out alone, so the caller sets the default beforehand. The map
// must already be known to be a mapping, as nothing here checks it.
bool MediaSource::readOptionalFlag(const YAML::Node& map, const char* key, bool& out)
{
    const YAML::Node flag = map[key];
    if (flag && (!flag.IsScalar() || !YAML::convert<bool>::decode(flag, out)))
        return refuse(flag, "\"" + std::string(key) + "\" must be true or false");
    return true;
}

bool MediaSource::readOptionalFloat(const YAML::Node& map, const char* key, float minimum, float maximum, float& out)
{
    // Only absence is forgiven: a key that is present must pass the full check, and out keeps the
    // caller's default otherwise.
    return !map[key] || readFloat(map, key, minimum, maximum, out);
}

bool MediaSource::readFloats(const YAML::Node& node, std::span<float> out)
{
    // The caller's span sets the exact length: a span of 3 refuses sequences of 2 or 4 before
    // anything is stored.
    if (!node.IsSequence() || node.size() != out.size())
        return refuse(node, "expected a sequence of " + std::to_string(out.size()) + " numbers");
    for (size_t i = 0; i < out.size(); ++i) {
        // Elements are stored as they are decoded, so a bad third number leaves the first two in
        // out. Infinities and NaN are refused as well.
        if (!node[i].IsScalar() || !YAML::convert<float>::decode(node[i], out[i]) || !std::isfinite(out[i]))
            return refuse(node[i], "expected a number");
    }
    return true;
}

bool MediaSource::readFloats(const YAML::Node& map, const char* key, std::span<float> out)
{
    YAML::Node node;
    return readMember(map, key, YAML::NodeType::Sequence, "a sequence", node) && readFloats(node, out);
}

} // namespace Vornak::Media
