#pragma once
// The builders of the media tools, one per kind of description. Each fills the cluster from the
// source's top mapping and returns false with the source's refusal ("file:line: message").
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::PAnimation {
class PAnimationChannel;
class PAnimationChannelTimes;
enum class PAnimationKeyType : uint8_t;
} // namespace Plinth::PAnimation
namespace Plinth::PGeometry {
class PMaterialSet;
class PMesh;
class PMeshSegment;
} // namespace Plinth::PGeometry
namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
} // namespace Plinth::PRendering
namespace Plinth {
class PWorldMatrix;
}
namespace Plinth::PScene {
class PNode;
}
namespace Plinth::PParticle {
class PEmitter;
}

namespace Vornak::Media {

class MediaCluster;
class MediaSource;

// A 2D texture drawn procedurally: its size, format, pattern and two colours (a colour each for
// cells, none for the identity lookup cube "colour_cube" of colour correction); level 0 is reduced
// into the mip chain with the engine's own reduction, compressed for the block formats "DXT1" and
// "DXT5" by the engine's encoder, stored behind the cluster; published under its optional name.
// With a "depth" it is a lookup volume of colour correction instead: a "colour_cube" of "RGBA8" as
// wide, high and deep as its "size", each texel its own colour under the optional "grade" (per
// channel "lift", "gamma" and "saturation").
bool buildTexture(MediaSource& source, MediaCluster& cluster);
// Several such textures in one cluster, listed under "textures".
bool buildTextures(MediaSource& source, MediaCluster& cluster);
// A mesh whose segments list their vertices (a position and texture coordinates) and triangles,
// laid out as the Direct3D 11 back end reads them, and the materials its segments draw with by
// default (by the names its dependencies publish).
bool buildMesh(MediaSource& source, MediaCluster& cluster);
// A level: the clusters it depends on (paths relative to its folder) and its named nodes, each
// placed by a position and an optional point it faces, holding a camera, a light (with the shadow
// caster its "shadow" describes), an occluder built from a closed convex solid, or an instance of a
// mesh, drawn with the mesh's default materials or the node's own "materials", which the game draws
// into the shadow map when the node says "casts_shadow", or an "emitter" (buildEmitterInstance);
// bodies, child nodes, the templates the spawner copies and the materials it registers
// (buildLevelContents); then its entities.
bool buildLevel(MediaSource& source, MediaCluster& cluster);
// A stadium's level: the description's `level` as above, whose nodes place the ballpark generated
// from the `ballpark` measures, published as a mesh under its `name` and drawn with its `materials`.
bool buildBallpark(MediaSource& source, MediaCluster& cluster);
// The stadium's collision cluster: one static body per surface identifier of the same ballpark.
bool buildBallparkPhysics(MediaSource& source, MediaCluster& cluster);
// An effect compiled from its HLSL source (a path relative to the description): its context
// switches, the lights it takes, and per pass type the vertex and pixel entry points, compiled for
// every context key the switches can write, with the parameter blocks laid out from what the
// programs read. Its variant is published under the effect's name.
// Its optional "defines" are macros every program is compiled with, so that effects of one source differ.
bool buildEffect(MediaSource& source, MediaCluster& cluster);
// Several such effects in one cluster, listed under "effects".
bool buildEffects(MediaSource& source, MediaCluster& cluster);
// A material: the effect it draws with, by the name a dependency publishes, and the values of
// the effect's material parameters (floats, textures by published name, samplers by filter and
// wrap); published under its name.
bool buildMaterial(MediaSource& source, MediaCluster& cluster);
// Numbered lists of material sets, listed under "lists": each entry a set of one material, described
// as the list's "material" with its own "MaterialColour" from the list's "colours"; published under
// the list's name for the looks that pick an entry by number.
bool buildMaterialSets(MediaSource& source, MediaCluster& cluster);
// Palettes kept as colour maps, listed under "colour_maps": each its name, its grid (width and
// height) and a colour of four channels from 0 to 1 for every cell, row after row; published under
// its name for the looks that read a cell by column and row.
bool buildColourMaps(MediaSource& source, MediaCluster& cluster);
// The animation set of every baseball character: a stand-in clip for every clip the player and
// umpire trees name, over the described skeleton, with the authored lengths where the trees fix
// them; published with its skeleton under the set's names, and compiled by its marker once loaded.
bool buildAnimationSet(MediaSource& source, MediaCluster& cluster);
// The characters' meshes (CharacterMeshBuilder.cpp), named from the rows of the template database
// the description names (relative to the built cluster's folder) and drawn by default with its
// "materials". The bodies: each body at every level, of capsule "limbs" skinned to the players'
// skeleton (a dependency publishes it) through a "Skin" network published beside the mesh as a
// level names one after its node; for the editor's bodies also the team decal (two levels), the
// catcher's gear and, once, the gloves (two levels).
bool buildCharacterBodies(MediaSource& source, MediaCluster& cluster);
// The heads: each head, its hair and facial hair styles, the caps and helmets fitted to it, the
// bald hair, the masks, eyes and lashes, turned back from the head bone's attachment; heads and
// facial hair carry three morph targets ("Morph43") that the face set's clips weigh.
bool buildCharacterHeads(MediaSource& source, MediaCluster& cluster);
// Props turned about their x axis from a profile: the bat and the ball.
bool buildCharacterProps(MediaSource& source, MediaCluster& cluster);
// Flat shapes in their x-y plane facing +z, each made of convex "polygons" (outlines of (x, y)
// points in order) and "rings" (bands about the origin, their texture's v 0 on the inner edge and 1
// on the outer) and drawn with one of the description's "materials"; each published as a mesh
// instance under its name.
bool buildFlatShapes(MediaSource& source, MediaCluster& cluster);
// A stadium's cinematic cameras, from its level's description: for every camera of the four camera
// sets, a flight framed by the ballpark's fence and stands, as an animation set with one clip that
// moves the node named after the camera and the camera's field of view; published as
// "<camera>_animSet" and "<camera>_<animation>", and compiled by its marker once loaded.
bool buildCameraAnimations(MediaSource& source, MediaCluster& cluster);
// A channel of keys of the type over the times, one key's floats after another, interpolated as
// its type asks (rotations as quaternions); null when it cannot be made.
Plinth::PAnimation::PAnimationChannel* keyedChannel(MediaCluster& cluster, Plinth::PAnimation::PAnimationChannelTimes& times,
                                                    Plinth::PAnimation::PAnimationKeyType type,
                                                    const std::vector<float>& values);
// A reaching node's pose mesh from its sample points (one per pose, in pose order) and triangles,
// published as a mesh instance under the name the node loads.
bool buildPoseMesh(MediaSource& source, MediaCluster& cluster);
// The crowd's models, made from a table of body types (build and shirt colour) and heads (size and
// skin colour): every body type at each of its levels, every head at each of its levels (the last a
// card), and both hands, each published under the name the crowd looks it up by; and the members'
// skeleton with their animation set of one clip per pose.
bool buildCrowd(MediaSource& source, MediaCluster& cluster);

// Particle emitters listed under "emitters", each set up from its process lists ("emissions",
// "updates" and "generators": registered process names, each with the reflected members of its
// "state" it sets), its "particles", "rate" and "sort" flag, and published under its name; a
// description whose generators need an element that no process provides is refused. Then the
// optional "effects": factories whose emitters name an emitter above and a material a dependency
// publishes, with their loops, channels of timed keys and events (bursts and stops).
bool buildParticles(MediaSource& source, MediaCluster& cluster);
// One emitter of such a description, set up in the cluster; null with the refusal.
Plinth::PParticle::PEmitter* describeEmitter(MediaSource& source, const YAML::Node& description, MediaCluster& cluster);
// The same, published under its "name".
bool describeNamedEmitter(MediaSource& source, const YAML::Node& description, MediaCluster& cluster);
// The material a dependency publishes under the map's "material"; null with the refusal.
Plinth::PRendering::PMaterial* readMaterial(MediaSource& source, const YAML::Node& map);

// The visual-effect templates: particle emitters of their own under "emitters" (as above), ribbon
// meshes under "ribbons" (an emission semantic, Default or Dual, with its rate and width; the Fade
// update semantic with its width, lifetime and turbulence; a Beam or Slash tesselation), then the
// "templates", each a timeline of particle and ribbon emitters with their start and end times,
// offset and material, its batch size and loop flag, finalised and published under its name. A
// name that nothing publishes, and a ribbon without all three semantics, are refused at their line.
bool buildEffectTemplates(MediaSource& source, MediaCluster& cluster);
// A level node's emitter: an emitter described as above, in place or in the file its "source"
// names (relative to the level's folder), drawn with the "material" a dependency publishes, and an
// instance of it placed by the node, simulated in the node's frame.
bool buildEmitterInstance(MediaSource& source, const YAML::Node& description, MediaCluster& cluster,
                          Plinth::PWorldMatrix* placement);

// A level node's mesh whose positions a modifier network computes when it is drawn: "skinned" (over
// the described joints, posed by their fixed turns) or "morphed" (targets blended by fixed weights).
// Its mesh, network, network instance and source blocks are the level's own; the network instance
// and the source blocks are published under the node's name (PLevelModifierNetworkNames.h).
bool buildModifiedMesh(MediaSource& source, const YAML::Node& node, const std::string& name, MediaCluster& cluster,
                       Plinth::PWorldMatrix* placement);

// A network of the one modifier over `sources` (the bytes of each input's stream, in the modifier's
// input order, an element a vertex), its instance and source blocks published under `name` as a
// level names them (PLevelModifierNetworkNames.h); a morph takes `morphWeights`, one a target, in
// its instance's weights object. False with the refusal at `at`.
bool publishModifierNetwork(MediaSource& source, const YAML::Node& at, MediaCluster& cluster, const std::string& name,
                            const std::string& modifierName, const std::vector<std::vector<uint8_t>>& sources,
                            uint32_t vertices, std::span<const float> morphWeights);

// An instance of the mesh placed by the matrix, drawn with the mesh's default materials or the
// node's own "materials", casting a shadow when the node says "casts_shadow", with a bounds record
// boxing the corners in the mesh's frame; null with the refusal.
Plinth::PRendering::PMeshInstance* placeMeshInstance(MediaSource& source, const YAML::Node& node, MediaCluster& cluster,
                                                     Plinth::PGeometry::PMesh& mesh, Plinth::PWorldMatrix* placement,
                                                     const Vectormath::Scalar::Aos::Vector3& minimum,
                                                     const Vectormath::Scalar::Aos::Vector3& maximum);

// What a loaded dependency, or this cluster, publishes under the name, when it is of the class.
Plinth::PBase* findPublished(const std::string& name, const Plinth::PClassDescriptor& assetClass);
template <class T>
T* findPublished(const std::string& name)
{
    return static_cast<T*>(findPublished(name, Plinth::getClassDescriptorFor<T>()));
}

// A GUI cluster: drawn imagesets and glyph fonts rasterised from a font face (GuiImagery.h), the GUI
// files (XML, each published under its file name and refused at its line when malformed or when it
// names a texture, file or imageset that is not there), the imageset, font, scheme and layout assets
// over those files with the assets they reference, the layout sets of GUI components, the UI shader
// effects over effects of the dependencies, animation libraries and story sets (whose entries play
// animations that the cluster's or its dependencies' libraries define).
bool buildGuiCluster(MediaSource& source, MediaCluster& cluster);
// The game's audio: an event project (its categories and its events by project index, the gaps
// between described events held by silent placeholders of their range's category) over sound
// banks synthesised from their recipe files, each held in the cluster or streamed from a
// companion file beside it.
bool buildAudio(MediaSource& source, MediaCluster& cluster);

// The GUI assets' classes, registered as the game registers them before it loads a GUI cluster;
// false when they cannot be.
bool registerGuiAssetClasses();

// Each entry of the root's sequence `key`, built into the one cluster by `describe`; an empty list
// is refused.
bool buildEach(MediaSource& source, MediaCluster& cluster, const char* key,
               bool (*describe)(MediaSource&, const YAML::Node&, MediaCluster&));
// The same for the sequence `key` of the mapping `map`.
bool buildEachIn(MediaSource& source, const YAML::Node& map, MediaCluster& cluster, const char* key,
                 bool (*describe)(MediaSource&, const YAML::Node&, MediaCluster&));

// The description's optional "dependencies" (cluster paths relative to its folder): saved as the
// cluster's dependency list and loaded, so that what they publish can be pointed at.
bool buildDependencies(MediaSource& source, const YAML::Node& description, MediaCluster& cluster);
// A level description's "nodes" (each placed in its parent's frame, holding one content, an optional
// "body" and its "children"), then its "templates", its "crows", its "spawner" materials and its
// "post_effects".
bool buildLevelContents(MediaSource& source, const YAML::Node& level, MediaCluster& cluster);
// The nodes built so far by name; null for a name two nodes share.
using LevelNodes = std::map<std::string, Plinth::PScene::PNode*>;
// The level's optional "crows": for each its node (with the children "<node>WingL" and
// "<node>WingR") and its index, the body's clips "Crow_Fly", "Crow_Coast" and "Crow_Sit" beating the
// wings, published as the set "<node>_animSet", and its five flights from the node's perch and back,
// as the set "<node>_Paths" of the clips the crow cues.
bool buildCrows(MediaSource& source, const YAML::Node& level, MediaCluster& cluster, const LevelNodes& nodes);
// A rigid body (static, dynamic or kinematic) of one box, in its own model, driving or following
// the node.
bool buildBody(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, Plinth::PScene::PNode& node);
// Each template: an entity with the template's name and an instances component listing its root node.
bool buildTemplates(MediaSource& source, const YAML::Node& level, MediaCluster& cluster, const LevelNodes& nodes);
// The level's optional "post_effects": the world's post-effect manager with its effects in order,
// each of a registered public post-effect class by its "class" name, with its reflected "members"
// by name (flags, numbers, assets the dependencies publish, or the effect material described as a
// material description is).
bool buildPostEffects(MediaSource& source, const YAML::Node& level, MediaCluster& cluster);
// The materials the spawner registers, as a material set published for the game (PSpawnerLevelNames.h).
bool buildSpawnerMaterials(MediaSource& source, const YAML::Node& level, MediaCluster& cluster);
// The level's optional named entities (EntityBuilder.cpp): each hosts a logic by its class name,
// with an activateable component and the GUI layouts that its dependencies publish.
bool buildEntities(MediaSource& source, const YAML::Node& level, MediaCluster& cluster);
// Before a level with entities loads its dependencies: the classes its entities are made of and
// those of the GUI assets they point at, registered as the game registers them.
bool registerEntityClasses(MediaSource& source, const YAML::Node& level);
// A material of the description's "effect" and "parameters", as a material description has them;
// null with the refusal.
Plinth::PRendering::PMaterial* describeMaterial(MediaSource& source, const YAML::Node& material,
                                                MediaCluster& cluster);

// The sequence of material names (published by the dependencies) that the mesh's segments count
// into, filled into `set`; false with the refusal when a name is not a material or a segment's
// index lies beyond the list.
bool readMaterialSet(MediaSource& source, const YAML::Node& materials, const Plinth::PGeometry::PMesh& mesh,
                     Plinth::PGeometry::PMaterialSet& set);

// A list of whole triangles of 16-bit indices into `vertices` vertices; false with the refusal.
bool readTriangleIndices(MediaSource& source, const YAML::Node& list, uint32_t vertices,
                         std::vector<uint16_t>& indices);

// One triangle-list segment drawn with material `material` from vertices of five floats (a
// position, then texture coordinates) and 16-bit indices; false when its streams cannot be
// described.
bool fillMeshSegment(uint32_t material, std::span<const float> vertices, std::span<const uint16_t> indices,
                     MediaCluster& cluster, Plinth::PGeometry::PMeshSegment& segment);

// The same with a normal after each position: vertices of eight floats (position, normal, texture
// coordinates).
bool fillLitMeshSegment(uint32_t material, std::span<const float> vertices, std::span<const uint16_t> indices,
                        MediaCluster& cluster, Plinth::PGeometry::PMeshSegment& segment);

} // namespace Vornak::Media
