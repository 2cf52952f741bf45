/*
 * Builds the GUI part of a media cluster from a YAML description, publishing raw CEGUI files,
 * textures and the assets that refer to them by name. buildGuiCluster runs the sections in a fixed
 * order, because each step looks up by name what earlier steps or the dependencies have published.
 * A GuiCluster passes through the helpers and gathers the parsed files, declared imagesets and
 * known animations that later checks consult. Errors are reported through the MediaSource, either
 * at a YAML node or at a line of an XML file, and the first failure ends the build.
 */
#include "MediaBuilders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <expat.h>

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "base/BaseClassRegistration.h"
#include "game/gui/AnimationLibrary.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/GuiResources.h"
#include "game/gui/Layout.h"
#include "game/gui/ShaderEffect.h"
#include "GuiImagery.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

// One element of a GUI file: its name, attributes and line.
struct XmlElement {
    // Element and attribute names are kept as expat delivers them, since the parser is created
    // without namespace handling. The checks below compare them by exact case, so "imageset" is
    // not "Imageset".
    std::string m_name;
    std::map<std::string, std::string> m_attributes;
    // Line at which the start tag was reported, kept so that checks made long after parsing can
    // still point into the file.
    uint32_t m_line;
};

// The state handed to expat as user data. The parser is held beside the elements because the
// callback needs it to ask for the current line.
struct XmlReading {
    XML_Parser m_parser;
    std::vector<XmlElement> m_elements;
};

// Called by expat for each start tag, so elements arrive in document order and the root is the
// first. Nesting and character data are not recorded, because the checks need only names,
// attributes and lines.
void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& reading = *static_cast<XmlReading*>(data);
    XmlElement element{name, {}, uint32_t(XML_GetCurrentLineNumber(reading.m_parser))};
    // Expat passes attributes as a flat, null-terminated array of alternating names and values.
    // For name="Title" file="a.png" the array is name, Title, file, a.png, null, hence the step of
    // two.
    for (const XML_Char** attribute = attributes; *attribute; attribute += 2)
        element.m_attributes[attribute[0]] = attribute[1];
    reading.m_elements.push_back(std::move(element));
}

// The GUI files of the cluster being built: raw files by the name CEGUI asks for, the imagesets
// by the name their files declare.
struct GuiCluster {
    MediaSource& m_source;
    MediaCluster& m_cluster;
    // Parsed elements of this cluster's own files, keyed by bare file name. Files of dependencies
    // are not entered here, so a lookup in this map also tells whether the file belongs to this
    // cluster.
    std::map<std::string, std::vector<XmlElement>> m_files;
    // The located path for each key of m_files, used when an error is reported in that file.
    std::map<std::string, std::string> m_paths;
    // Filled by addGuiFile and read by checkReferences, which is meaningful only once all files
    // have been added.
    std::set<std::string> m_declaredImagesets;
    // The animation definitions the cluster's libraries load.
    std::set<std::string> m_definedAnimations;
};

// Parsed with expat; a malformed file is refused at its line.
bool readXml(GuiCluster& gui, const std::string& path, const std::string& text, std::vector<XmlElement>& elements)
{
    // No encoding is forced, so expat follows the document's own declaration or its default.
    XmlReading reading{XML_ParserCreate(nullptr), {}};
    XML_SetUserData(reading.m_parser, &reading);
    XML_SetStartElementHandler(reading.m_parser, startElement);
    // The whole text goes in as one final chunk, which is what the last argument of 1 means.
    // Without it expat would wait for more input and would not report a document that ends too
    // early.
    const bool parsed = XML_Parse(reading.m_parser, text.data(), int(text.size()), 1) != XML_STATUS_ERROR;
    // The line and the message come from the parser's state, so both are taken before the parser
    // is freed.
    const uint32_t line = uint32_t(XML_GetCurrentLineNumber(reading.m_parser));
    const std::string message = parsed ? "" : XML_ErrorString(XML_GetErrorCode(reading.m_parser));
    XML_ParserFree(reading.m_parser);
    if (!parsed)
        return gui.m_source.refuseIn(path, line, message);
    // The elements reach the caller only after a complete parse. On an error the caller's vector
    // stays as it was.
    elements = std::move(reading.m_elements);
    return true;
}

// Tells whether an asset of the given class, or of a class derived from it, is published under the
// name. A name that exists with another type counts as not published, so a texture cannot stand in
// for a GUI file.
bool isPublished(const std::string& name, const PClassDescriptor& assetClass)
{
    const PAssetReference* reference = PAssetReference::find(name.c_str());
    return reference && reference->m_assetType && reference->m_assetType->isTypeOf(assetClass);
}

// Copies the bytes into a block owned by the cluster's objects and publishes it. The block is
// sized first because the copy writes straight into its storage, and no terminator is added, so
// readers must use getSize.
RawDataBlock* publishRaw(GuiCluster& gui, const YAML::Node& node, const std::string& name, const std::string& bytes)
{
    auto* block = gui.m_cluster.construct<RawDataBlock>();
    if (!block)
        return nullptr;
    block->allocate(uint32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), block->getBytes());
    if (!gui.m_cluster.publish(name.c_str(), *block, getClassDescriptorFor<RawDataBlock>())) {
        gui.m_source.refuse(node, "\"" + name + "\" is taken");
        return nullptr;
    }
    return block;
}

// A GUI file: published under its file name, its XML kept for the reference checks.
bool addGuiFile(GuiCluster& gui, const YAML::Node& node, const std::string& path, const std::string& text)
{
    // Directories are dropped: "gui/a.xml" and "skin/a.xml" are both published as "a.xml", and the
    // second is refused as taken.
    const std::string name = std::filesystem::path(path).filename().string();
    std::vector<XmlElement> elements;
    if (!readXml(gui, gui.m_source.locate(path), text, elements) || !publishRaw(gui, node, name, text))
        return false;
    // Only an Imageset element with a name attribute declares an imageset. One without a name
    // merely points to a file, which checkReferences handles.
    for (const XmlElement& element : elements)
        if (element.m_name == "Imageset" && element.m_attributes.count("name"))
            gui.m_declaredImagesets.insert(element.m_attributes.at("name"));
    gui.m_paths[name] = gui.m_source.locate(path);
    // Moved last, since the loop above still reads the elements. An earlier entry cannot be
    // overwritten here, because publishRaw has already refused a repeated name.
    gui.m_files[name] = std::move(elements);
    return true;
}

// One level of RGBA8 texels, published under `name`.
bool addTexture(GuiCluster& gui, const YAML::Node& node, const std::string& name, uint32_t width, uint32_t height,
                const std::vector<uint8_t>& texels)
{
    PTexture2D* texture = gui.m_cluster.create<PTexture2D>();
    texture->m_textureFlags = 0;
    if (texture->setDimensions(width, height, PTextureFormatBase::findStaticFormat("RGBA8"), 0) != PE_OK)
        return gui.m_source.refuse(node, "the texture's size is not allowed");
    // The texel bytes are handed to the cluster rather than to the texture object, and only after
    // setDimensions has accepted the size.
    gui.m_cluster.appendTextureChain(texels);
    // Many steps here end in this form: when publishing fails, refuse reports the reason and its
    // result becomes the failure returned.
    return gui.m_cluster.publish(name.c_str(), *texture, getClassDescriptorFor<PTexture2D>()) ||
           gui.m_source.refuse(node, "\"" + name + "\" is taken");
}

// Drawn imagery: its texture and its files.
bool addImagery(GuiCluster& gui, const YAML::Node& node, const GuiImagery& imagery)
{
    // The texture is published before the files, so that the imageset file naming it passes
    // checkReferences later.
    if (!addTexture(gui, node, imagery.m_textureName, imagery.m_width, imagery.m_height, imagery.m_texels))
        return false;
    for (const auto& [file, text] : imagery.m_files)
        if (!addGuiFile(gui, node, file, text))
            return false;
    return true;
}

// The files a GUI file names must be served: an imageset's texture, a scheme's files, a pixmap
// font's imageset. Refused at the naming element's line.
bool checkReferences(GuiCluster& gui)
{
    for (const auto& [name, elements] : gui.m_files) {
        const std::string& path = gui.m_paths[name];
        for (const XmlElement& element : elements) {
            // An absent attribute reads as an empty string, so the tests below treat absent and
            // empty alike.
            const auto attribute = [&element](const char* key) {
                const auto found = element.m_attributes.find(key);
                return found == element.m_attributes.end() ? std::string() : found->second;
            };
            std::string missing;
            // The branches follow the element's form. An Imageset with an imagefile needs a
            // published texture. A LookNFeel, or an Imageset or Font without a name, is a pointer
            // to another file, which must be published as raw data. A named Font whose
            // resourceGroup is "*" uses its filename as an imageset name, and that name must be
            // declared in one of this cluster's own files.
            if (element.m_name == "Imageset" && !attribute("imagefile").empty() &&
                !isPublished(attribute("imagefile"), getClassDescriptorFor<PTexture2D>()))
                missing = "texture \"" + attribute("imagefile") + "\"";
            else if ((element.m_name == "LookNFeel" || (element.m_name == "Imageset" && attribute("name").empty()) ||
                      (element.m_name == "Font" && attribute("name").empty())) &&
                     !isPublished(attribute("filename"), getClassDescriptorFor<RawDataBlock>()))
                missing = "file \"" + attribute("filename") + "\"";
            else if (element.m_name == "Font" && attribute("resourceGroup") == "*" &&
                     !gui.m_declaredImagesets.count(attribute("filename")))
                missing = "imageset \"" + attribute("filename") + "\"";
            if (!missing.empty())
                return gui.m_source.refuseIn(path, element.m_line, "names the missing " + missing);
        }
    }
    return true;
}

// Finds a published asset by the name in a YAML node and checks its type before the cast at the
// end. Unlike isPublished it reports the failure itself, so callers just pass the null on. A
// missing node or a list is refused too, with an empty name in the message.
template <class T>
T* findAsset(GuiCluster& gui, const YAML::Node& node)
{
    const PAssetReference* reference = node.IsScalar() ? PAssetReference::find(node.Scalar().c_str()) : nullptr;
    if (!reference || !reference->m_assetType || !reference->m_assetType->isTypeOf(getClassDescriptorFor<T>())) {
        gui.m_source.refuse(node, "no such asset \"" + (node.IsScalar() ? node.Scalar() : std::string()) + "\"");
        return nullptr;
    }
    return static_cast<T*>(reference->getAsset().m_object);
}

// The asset names listed under `key` (optional), found among what is published.
template <class T>
bool readAssets(GuiCluster& gui, const YAML::Node& description, const char* key, PSharray<T*>& out)
{
    // A missing key is a success and leaves the array as it was, while a key that is present must
    // hold a sequence. T is deduced from the array, so each asset field of a scheme or layout
    // enforces its own type.
    const YAML::Node list = description[key];
    if (!list)
        return true;
    if (!list.IsSequence())
        return gui.m_source.refuse(list, std::string("\"") + key + "\" must be a sequence");
    if (out.resize(uint32_t(list.size())) != PE_OK)
        return gui.m_source.refuse(list, "out of memory");
    // Stops at the first name that cannot be found. The array then holds a null entry, which is
    // acceptable only because the failure ends the whole build.
    for (size_t i = 0; i < list.size(); ++i)
        if (!(out[uint32_t(i)] = findAsset<T>(gui, list[i])))
            return false;
    return true;
}

// A new asset published under `name`; refused at `node` when the name is taken.
template <class T>
T* publishAsset(GuiCluster& gui, const YAML::Node& node, const std::string& name)
{
    T* asset = nullptr;
    // The class decides how it is built: one without a default constructor is given an empty
    // PString, and the caller sets the file name afterwards.
    if constexpr (std::is_default_constructible_v<T>)
        asset = gui.m_cluster.construct<T>();
    else
        asset = gui.m_cluster.construct<T>(PString());
    if (asset && gui.m_cluster.publish(name.c_str(), *asset, getClassDescriptorFor<T>()))
        return asset;
    gui.m_source.refuse(node, "\"" + name + "\" is taken");
    return nullptr;
}

// An asset naming its CEGUI file, which must be one of the cluster's GUI files.
template <class T>
T* createAsset(GuiCluster& gui, const YAML::Node& description, std::string& name)
{
    // Hands the asset's name back through the parameter but does not store the file name in the
    // asset, as the field differs by class. Callers set it from the "file" entry right after.
    std::string file;
    if (!gui.m_source.readString(description, "name", name) || !gui.m_source.readString(description, "file", file))
        return nullptr;
    // Tested before publishing, so a description with an unknown file does not take up the asset
    // name.
    if (!isPublished(file, getClassDescriptorFor<RawDataBlock>())) {
        gui.m_source.refuse(description["file"], "no GUI file \"" + file + "\"");
        return nullptr;
    }
    return publishAsset<T>(gui, description, name);
}

// The imageset asset `name` over its file and texture.
Gui::Imageset* publishImageset(GuiCluster& gui, const YAML::Node& node, const std::string& name,
                               const std::string& file, PTexture2D* texture)
{
    // A null texture means that nothing is published and null is returned without a message from
    // here, because findAsset has already reported it when the caller used that.
    Gui::Imageset* imageset = texture ? publishAsset<Gui::Imageset>(gui, node, name) : nullptr;
    if (!imageset)
        return nullptr;
    imageset->mImagesetName.set(file.c_str());
    imageset->mImagesetTexture = texture;
    return imageset;
}

// A drawn imageset: its texture, its file and its asset, all named after it.
bool buildImageSet(GuiCluster& gui, const YAML::Node& description)
{
    GuiImagery imagery;
    if (!drawImageSet(gui.m_source, description, imagery) || !addImagery(gui, description, imagery))
        return false;
    // addImagery has already published the texture, so it can be looked up by name here. The first
    // drawn file is taken as the imageset's file.
    const std::string name = description["name"].Scalar();
    return publishImageset(gui, description, name, imagery.m_files.front().first,
                           findPublished<PTexture2D>(imagery.m_textureName)) != nullptr;
}

// A rasterised font: its glyph texture, imageset and font files and assets.
bool buildGlyphFont(GuiCluster& gui, const YAML::Node& description)
{
    GuiImagery imagery;
    if (!rasteriseGlyphFont(gui.m_source, description, imagery) || !addImagery(gui, description, imagery))
        return false;
    // Relies on the order of the drawn files: entry 0 is the imageset file and entry 1 the font
    // file. A font named "Title" yields the imageset asset "TitleGlyphs" and the font asset
    // "Title", so neither name may be in use already.
    const std::string name = description["name"].Scalar();
    Gui::Imageset* glyphs = publishImageset(gui, description, name + "Glyphs", imagery.m_files[0].first,
                                            findPublished<PTexture2D>(imagery.m_textureName));
    Gui::Font* font = glyphs ? publishAsset<Gui::Font>(gui, description, name) : nullptr;
    if (!font)
        return false;
    font->mFontName.set(imagery.m_files[1].first.c_str());
    font->mImageset = glyphs;
    return true;
}

// Runs a builder over one top-level section of the description. An absent section succeeds, which
// makes every section optional, and the first entry that fails stops the rest.
template <class Each>
bool forEach(GuiCluster& gui, const char* key, Each each)
{
    const YAML::Node list = gui.m_source.root()[key];
    if (!list)
        return true;
    if (!list.IsSequence())
        return gui.m_source.refuse(list, std::string("\"") + key + "\" must be a sequence");
    for (const YAML::Node& entry : list)
        if (!each(entry))
            return false;
    return true;
}

// An animation definition file of a library: its definitions need a name, a length above 0 and a
// known replay mode. Refused at the element's line.
bool checkAnimationFile(GuiCluster& gui, const YAML::Node& node, const std::string& file)
{
    // Searches only this cluster's files, so a library cannot list a file that a dependency
    // publishes. Elements are in document order, so front() is the root and must be Animations.
    const auto found = gui.m_files.find(file);
    if (found == gui.m_files.end() || found->second.empty() || found->second.front().m_name != "Animations")
        return gui.m_source.refuse(node, "no animation definition file \"" + file + "\"");
    const std::string& path = gui.m_paths[file];
    for (const XmlElement& element : found->second) {
        if (element.m_name != "AnimationDefinition")
            continue;
        const auto attribute = [&element](const char* key) {
            const auto value = element.m_attributes.find(key);
            return value == element.m_attributes.end() ? std::string() : value->second;
        };
        const std::string name = attribute("name"), replay = attribute("replayMode");
        char* end = nullptr;
        const std::string duration = attribute("duration");
        // strtod leaves end at the first character it did not use. "1.5" ends at the terminator
        // and passes, while "1.5s" stops at "s" and is refused.
        const double length = std::strtod(duration.c_str(), &end);
        if (name.empty())
            return gui.m_source.refuseIn(path, element.m_line, "an animation definition needs a name");
        // The comparison is written as !(length > 0.0) so that "nan" is refused as well as zero
        // and negative values. "inf" passes that test and is caught by isfinite.
        if (duration.empty() || *end != '\0' || !(length > 0.0) || !std::isfinite(length))
            return gui.m_source.refuseIn(path, element.m_line, "animation \"" + name + "\" needs a duration above 0");
        if (!replay.empty() && replay != "once" && replay != "loop" && replay != "bounce")
            return gui.m_source.refuseIn(path, element.m_line, "unknown replay mode \"" + replay + "\"");
        // The set already holds the dependencies' animations, so a clash with those is found as
        // well as one within this cluster. Listing the same file twice, even in two libraries,
        // fails here for the same reason.
        if (!gui.m_definedAnimations.insert(name).second)
            return gui.m_source.refuseIn(path, element.m_line, "animation \"" + name + "\" is defined twice");
    }
    return true;
}

// Checks each listed file and records its name in a library that is published last, once all files
// have passed. The checks also add the definitions to m_definedAnimations, which the story sets
// built later depend on.
bool buildAnimationLibrary(GuiCluster& gui, const YAML::Node& description)
{
    std::string name;
    YAML::Node files;
    if (!gui.m_source.readString(description, "name", name) || !gui.m_source.readSequence(description, "files", files))
        return false;
    auto* library = gui.m_cluster.create<Gui::AnimationLibrary>();
    for (const YAML::Node& file : files) {
        if (!file.IsScalar())
            return gui.m_source.refuse(file, "expected a file name");
        if (!checkAnimationFile(gui, file, file.Scalar()))
            return false;
        library->addAnimationDefinition(file.Scalar().c_str());
    }
    return gui.m_cluster.publish(name.c_str(), *library, getClassDescriptorFor<Gui::AnimationLibrary>()) ||
           gui.m_source.refuse(description, "\"" + name + "\" is taken");
}

// The definitions of the animation libraries the dependencies publish, which the cluster's stories
// may play and its own libraries may not define again.
bool collectDependencyAnimations(GuiCluster& gui)
{
    // Runs after the dependencies are loaded and before this cluster publishes libraries of its
    // own, so the search meets only theirs. The published XML is parsed again because a library
    // holds just file names, not the names of its animations.
    PSharray<PAssetReference*> libraries;
    if (PAssetReference::findAll(libraries, nullptr, nullptr, &getClassDescriptorFor<Gui::AnimationLibrary>()) != PE_OK)
        return gui.m_source.refuse(gui.m_source.root(), "out of memory");
    for (uint32_t i = 0; i < libraries.getCount(); ++i) {
        const auto* library = static_cast<const Gui::AnimationLibrary*>(libraries[i]->getAsset().m_object);
        for (uint32_t f = 0; f < library->mAnimationDefinitions.getCount(); ++f) {
            const char* file = library->mAnimationDefinitions[f].getText();
            const auto* block = findPublished<RawDataBlock>(file ? file : "");
            std::vector<XmlElement> elements;
            if (!block || !readXml(gui, file, std::string(reinterpret_cast<const char*>(block->getBytes()), block->getSize()),
                                   elements))
                return gui.m_source.refuse(gui.m_source.root()["dependencies"],
                                           std::string("a dependency lacks the animation file \"") + (file ? file : "") + "\"");
            // Repeated names among dependencies merge silently here, as the result of the insert
            // is not examined. Only this cluster's own definitions are held to be unique.
            for (const XmlElement& element : elements)
                if (element.m_name == "AnimationDefinition" && element.m_attributes.count("name"))
                    gui.m_definedAnimations.insert(element.m_attributes.at("name"));
        }
    }
    return true;
}

// An optional number of the entry.
bool readOptionalFloat(GuiCluster& gui, const YAML::Node& entry, const char* key, float minimum, float& out)
{
    // An absent key succeeds and leaves the output at its current value, here the entry's default.
    // The upper limit passed is 3600, the same as for a story's start time.
    return !entry[key] || gui.m_source.readFloat(entry, key, minimum, 3600.0f, out);
}

// One entry of a story: a window, an animation one of the cluster's libraries defines, a start
// time and optionally a duration, a sound event and whether a hidden window plays it.
bool buildStoryEntry(GuiCluster& gui, const YAML::Node& description, Gui::AnimationStory& story)
{
    MediaSource& source = gui.m_source;
    std::string window, animation;
    auto* entry = gui.m_cluster.create<Gui::AnimationStoryEntry>();
    if (!source.readString(description, "window", window) || !source.readString(description, "animation", animation) ||
        !source.readFloat(description, "start", 0.0f, 3600.0f, entry->mStartTimeS) ||
        !readOptionalFloat(gui, description, "duration", 0.0f, entry->mDurationTimeS) ||
        !readOptionalFloat(gui, description, "looping_termination", 0.0f, entry->mLoopingTerminationTimeS))
        return false;
    // Needs the animation libraries to have been built already, which is why buildGuiCluster
    // places them before the story sets.
    if (!gui.m_definedAnimations.count(animation))
        return source.refuse(description["animation"], "no library defines the animation \"" + animation + "\"");
    entry->setTargetWindow(window.c_str());
    entry->setTargetAnimation(animation.c_str());
    if (description["sound"]) {
        // Read as unsigned with INT32_MAX as the upper limit, so that the conversion to int32_t
        // below cannot turn negative.
        uint32_t sound = 0;
        if (!source.readUInt(description, "sound", 0, INT32_MAX, sound))
            return false;
        entry->setSoundEventToPlay(int32_t(sound));
    }
    if (const YAML::Node hidden = description["sound_for_hidden"]) {
        // Only the exact words "true" and "false" are accepted; "yes" or "True" is refused. When
        // the key is missing the setter is not called and the entry keeps its default.
        if (!hidden.IsScalar() || (hidden.Scalar() != "true" && hidden.Scalar() != "false"))
            return source.refuse(hidden, "expected true or false");
        entry->setPlaySoundForHiddenWindow(hidden.Scalar() == "true");
    }
    story.addEntry(entry);
    return true;
}

// A set of named story instances, one instance per story.
bool buildStorySet(GuiCluster& gui, const YAML::Node& description)
{
    MediaSource& source = gui.m_source;
    std::string name;
    YAML::Node stories;
    if (!source.readString(description, "name", name) || !source.readSequence(description, "stories", stories))
        return false;
    auto* set = gui.m_cluster.create<Gui::AnimationStoryInstanceSet>();
    for (const YAML::Node& storyDescription : stories) {
        std::string storyName;
        YAML::Node entries;
        if (!source.readString(storyDescription, "name", storyName) ||
            !source.readSequence(storyDescription, "entries", entries))
            return false;
        // The story is not published by itself; it is reached through the instance made from it,
        // which the set files under the story's name. Its entries are added before the instance is
        // created.
        auto* story = gui.m_cluster.create<Gui::AnimationStory>();
        for (const YAML::Node& entry : entries)
            if (!buildStoryEntry(gui, entry, *story))
                return false;
        auto* instance = static_cast<Gui::AnimationStoryInstance*>(
            story->createInstance(gui.m_cluster.objects(), storyName.c_str()).m_object);
        if (!instance)
            return source.refuse(storyDescription, "out of memory");
        // Any result other than PE_OK is reported as a repeated name, so story names must be
        // unique within one set. Different sets do not share this check.
        if (set->addAnimationStoryInstance(instance, storyName.c_str()) != PE_OK)
            return source.refuse(storyDescription["name"], "story \"" + storyName + "\" is named twice");
    }
    return gui.m_cluster.publish(name.c_str(), *set, getClassDescriptorFor<Gui::AnimationStoryInstanceSet>()) ||
           source.refuse(description, "\"" + name + "\" is taken");
}

// A layout set: the layouts of one GUI component, by the names this cluster or its dependencies
// publish them under.
bool buildLayoutSet(GuiCluster& gui, const YAML::Node& description)
{
    std::string name;
    if (!gui.m_source.readString(description, "name", name))
        return false;
    // Leaving out "layouts" still publishes a set, since readAssets accepts a missing key.
    auto* set = gui.m_cluster.create<Gui::LayoutCollection>();
    return set && readAssets(gui, description, "layouts", set->mLayouts) &&
           (gui.m_cluster.publish(name.c_str(), *set, getClassDescriptorFor<Gui::LayoutCollection>()) ||
            gui.m_source.refuse(description, "\"" + name + "\" is taken"));
}

// A named UI shader effect over the effect "<shader>.fx" that a dependency publishes; registered with
// CEGUI when the cluster loads.
bool buildShaderEffect(GuiCluster& gui, const YAML::Node& description)
{
    std::string name, shader;
    if (!gui.m_source.readString(description, "name", name) || !gui.m_source.readString(description, "shader", shader))
        return false;
    Gui::ShaderEffect* effect = nullptr;
    // The effect is created among the cluster's objects and is not published from here. The result
    // code decides which part of the description is blamed: a missing or wrongly typed effect
    // points at "shader", anything else at the whole entry.
    switch (Gui::createShaderEffect(gui.m_cluster.objects(), name.c_str(), shader.c_str(), effect)) {
    case PE_OK:
        return true;
    case PE_NOT_FOUND:
        return gui.m_source.refuse(description["shader"], "no dependency publishes the effect \"" + shader + ".fx\"");
    case PE_WRONG_TYPE:
        return gui.m_source.refuse(description["shader"], "\"" + shader + ".fx\" is no effect");
    default:
        return gui.m_source.refuse(description, "out of memory");
    }
}

} // namespace

// Also called by registerEntityClasses before entities are built. RawDataBlock is registered even
// when the base classes fail, but the GUI classes are registered only after the base classes have
// succeeded.
bool registerGuiAssetClasses()
{
    constexpr PClassRegistration RawData[] = {registration<RawDataBlock>};
    const bool registered = Vornak::registerBaseClasses();
    registerClasses(RawData);
    return registered && Gui::registerGuiClasses();
}

// Entry point for a GUI cluster. Classes are registered first, since the published assets and the
// type checks need their descriptors.
bool buildGuiCluster(MediaSource& source, MediaCluster& cluster)
{
    GuiCluster gui{source, cluster, {}, {}, {}, {}};
    const YAML::Node& root = source.root();
    if (!registerGuiAssetClasses())
        return source.refuse(root, "the GUI classes cannot be registered");
    // Dependencies come before everything else: their assets must be available to the lookups
    // below, and their animations must be known before this cluster's libraries are checked for
    // duplicates.
    if (!buildDependencies(source, root, cluster) || !collectDependencyAnimations(gui))
        return false;
    // The && chain fixes the order and stops at the first failure. Drawn imagery and files come
    // first so that checkReferences sees them all, and two files may therefore name each other in
    // any order. Assets follow from the lowest up: imagesets, fonts, schemes, layouts, then layout
    // sets. An asset can refer only to those built before it, so a scheme may list a font of this
    // cluster but a font could not list a scheme.
    const bool built =
        forEach(gui, "image_sets", [&](const YAML::Node& entry) { return buildImageSet(gui, entry); }) &&
        forEach(gui, "glyph_fonts", [&](const YAML::Node& entry) { return buildGlyphFont(gui, entry); }) &&
        forEach(gui, "files", [&](const YAML::Node& entry) {
            std::string text;
            return entry.IsScalar() ? source.readFile(entry, entry.Scalar(), text) &&
                                          addGuiFile(gui, entry, entry.Scalar(), text)
                                    : source.refuse(entry, "expected a file name");
        }) &&
        checkReferences(gui) &&
        forEach(gui, "imagesets", [&](const YAML::Node& entry) {
            std::string name, file;
            // The file is checked first, then the texture is looked up as an argument, so a
            // missing texture is reported before any imageset is published.
            return source.readString(entry, "name", name) && source.readString(entry, "file", file) &&
                   (isPublished(file, getClassDescriptorFor<RawDataBlock>()) ||
                    source.refuse(entry["file"], "no GUI file \"" + file + "\"")) &&
                   publishImageset(gui, entry, name, file, findAsset<PTexture2D>(gui, entry["texture"]));
        }) &&
        forEach(gui, "fonts", [&](const YAML::Node& entry) {
            std::string name;
            Gui::Font* font = createAsset<Gui::Font>(gui, entry, name);
            if (!font)
                return false;
            font->mFontName.set(entry["file"].Scalar().c_str());
            // The font is already published at this point. A missing imageset makes the step fail,
            // which ends the build.
            return (font->mImageset = findAsset<Gui::Imageset>(gui, entry["imageset"])) != nullptr;
        }) &&
        forEach(gui, "schemes", [&](const YAML::Node& entry) {
            std::string name;
            Gui::Scheme* scheme = createAsset<Gui::Scheme>(gui, entry, name);
            if (!scheme)
                return false;
            scheme->mSchemeName.set(entry["file"].Scalar().c_str());
            // Each list is optional and may name assets of this cluster or of a dependency,
            // because the lookup goes by published name alone.
            return readAssets(gui, entry, "looknfeels", scheme->mLookNFeelData) &&
                   readAssets(gui, entry, "imagesets", scheme->mImagesets) &&
                   readAssets(gui, entry, "fonts", scheme->mFonts);
        }) &&
        forEach(gui, "layouts", [&](const YAML::Node& entry) {
            std::string name;
            Gui::Layout* layout = createAsset<Gui::Layout>(gui, entry, name);
            if (!layout)
                return false;
            layout->mLayoutName.set(entry["file"].Scalar().c_str());
            return readAssets(gui, entry, "schemes", layout->mSchemes) &&
                   readAssets(gui, entry, "imagesets", layout->mImagesets) &&
                   readAssets(gui, entry, "fonts", layout->mFonts);
        }) &&
        forEach(gui, "layout_sets", [&](const YAML::Node& entry) { return buildLayoutSet(gui, entry); }) &&
        forEach(gui, "shader_effects", [&](const YAML::Node& entry) { return buildShaderEffect(gui, entry); }) &&
        forEach(gui, "animation_libraries", [&](const YAML::Node& entry) { return buildAnimationLibrary(gui, entry); }) &&
        forEach(gui, "story_sets", [&](const YAML::Node& entry) { return buildStorySet(gui, entry); });
    return built;
}

} // namespace Vornak::Media
