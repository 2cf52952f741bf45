#pragma once
// One description file of the media sources, read with yaml-cpp. Every refusal names the file and
// the line of the value it refuses ("file:line: message"), so a malformed source is found at once;
// the first refusal is kept and the build step stops on it.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <yaml-cpp/yaml.h>

namespace Vornak::Media {

class MediaSource {
public:
    // `name` is what refusals call the file. False, with the parser's message, for text that is not
    // YAML or holds no mapping at its top.
    bool parse(std::string name, const std::string& text);
    // The file's text through parse; false when it cannot be read.
    bool load(const std::string& path);

    const YAML::Node& root() const { return m_root; }
    const std::string& error() const { return m_error; }

    // Reads a file by its path relative to this file's folder; false when it cannot.
    using ReadFile = std::function<bool(const std::string& path, std::string& text)>;
    // Replaces the reading of files from disk (for descriptions that are not files).
    void setFileReader(ReadFile reader) { m_readFile = std::move(reader); }
    // The text of the file the node names, relative to this file's folder; refused at the node
    // when it cannot be read.
    bool readFile(const YAML::Node& node, const std::string& path, std::string& text);

    // Keeps "name:line: message" for the node's line (the first refusal wins) and returns false.
    bool refuse(const YAML::Node& node, const std::string& message);
    // The same for a line (counted from 1) of another file the description names.
    bool refuseIn(const std::string& file, uint32_t line, const std::string& message);
    // The refusal of another description this one names, kept as this one's (the first refusal wins).
    bool refuseAs(const MediaSource& named);
    // The path of a file the description names, relative to its folder.
    std::string locate(const std::string& path) const;

    // The map's member `key`, which must be there and be a mapping, a sequence or a scalar as asked.
    bool readMap(const YAML::Node& map, const char* key, YAML::Node& out);
    bool readSequence(const YAML::Node& map, const char* key, YAML::Node& out);
    bool readString(const YAML::Node& map, const char* key, std::string& out);
    // Whole numbers in [minimum, maximum].
    bool readUInt(const YAML::Node& map, const char* key, uint32_t minimum, uint32_t maximum, uint32_t& out);
    bool readUInt(const YAML::Node& node, uint32_t minimum, uint32_t maximum, uint32_t& out);
    // A finite number in [minimum, maximum].
    bool readFloat(const YAML::Node& map, const char* key, float minimum, float maximum, float& out);
    // Members that may be left out, leaving `out` as it was: true or false, and a number as readFloat.
    bool readOptionalFlag(const YAML::Node& map, const char* key, bool& out);
    bool readOptionalFloat(const YAML::Node& map, const char* key, float minimum, float maximum, float& out);
    // Four channels from 0 to 1, as they are or as 8-bit values.
    bool readColour(const YAML::Node& node, std::span<float, 4> colour);
    bool readColour(const YAML::Node& node, std::span<uint8_t, 4> colour);
    // A sequence of exactly out.size() finite numbers.
    bool readFloats(const YAML::Node& node, std::span<float> out);
    // The same, for the map's member `key`.
    bool readFloats(const YAML::Node& map, const char* key, std::span<float> out);

private:
    bool readMember(const YAML::Node& map, const char* key, YAML::NodeType::value type, const char* what,
                    YAML::Node& out);

    std::string m_name;
    YAML::Node m_root;
    std::string m_error;
    ReadFile m_readFile;
};

} // namespace Vornak::Media
