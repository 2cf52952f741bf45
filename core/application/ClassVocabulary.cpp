// The studio layer's class vocabulary, the descriptors of its table-described classes, and the
// registration of the whole layer.
#include "application/ClassVocabulary.h"

#include "application/network/SteamTUSData.h"
#include "base/BaseClassRegistration.h"
#include "base/RawDataBlock.h"
#include "base/TweakableParam.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/framework/PApplication.h"
#include "game/BaseballCrowdStadium.h"
#include "game/audio/AudioBank.h"
#include "game/graphics/ColorCorrection.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/IndexedMaterialSet.h"
#include "game/graphics/SphericalHarmonics.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/ShaderEffect.h"

namespace Vornak {

namespace {

using Plinth::getClassDescriptorFor;
using Plinth::registration;
using N = ClassNamespace;
using namespace LayerClassColumns;

// In construction order. Parents outside the table are engine classes.
constexpr LayerClass LayerClasses[] = {
    // The engine base's own classes.
    {"BoolParam", "PBase", NoDefault, N::Vornak, Code},
    {"FloatParam", "PBase", NoDefault, N::Vornak, Code},
    {"Point3Param", "PBase", NoDefault, N::Vornak, Code},
    {"Ray3Param", "PBase", NoDefault, N::Vornak, Code},
    {"Vector3Param", "PBase", NoDefault, N::Vornak, Code},
    {"Interval", "PBase", Concrete, N::Vornak, Code},
    {"TimedParam", "PBase", Abstract, N::Vornak, Code},
    {"TimedBoolParam", "TimedParam", NoDefault, N::Vornak, Code},
    {"TimedLinearFloatParam", "TimedParam", Concrete, N::Vornak, Code},
    {"TimedSineFloatParam", "TimedParam", Concrete, N::Vornak, Code},
    {"RawDataBlock", "PBase", Concrete, N::Vornak, Code},
    {"ClusterFixupMarker", "PBase", Abstract, N::Vornak, Code},
    {"ClassDescriptorCollection", "PBase", Concrete, N::Vornak, Code},
    // The game framework's class that no framework class derives from; the rest are in its own
    // vocabulary.
    {"World", "PBase", Abstract, N::Game, Table},
    // Audio; the physics glue's classes are in the game framework's vocabulary.
    {"AudioBank", "PBase", NoDefault, N::Audio, Code},
    // The GUI layer.
    {"Animation", "PBase", NoDefault, N::Gui, Code},
    {"AnimationLibrary", "PBase", Concrete, N::Gui, Code},
    {"AnimationStory", "PBase", Concrete, N::Gui, Code},
    {"AnimationStoryEntry", "PBase", Concrete, N::Gui, Code},
    {"AnimationStoryInstance", "PBase", NoDefault, N::Gui, Code},
    {"AnimationStoryInstanceSet", "PBase", Concrete, N::Gui, Code},
    {"Font", "RawDataBlock", NoDefault, N::Gui, Code},
    {"GuiDynamicMesh", "PDynamicMesh", Concrete, N::Gui, Table},
    {"GuiDynamicMeshInstance", "PDynamicMeshInstance", NoDefault, N::Gui, Table},
    {"Imageset", "RawDataBlock", NoDefault, N::Gui, Code},
    {"Layout", "RawDataBlock", Concrete, N::Gui, Code},
    {"LayoutCollection", "PBase", Concrete, N::Gui, Code},
    {"Scheme", "RawDataBlock", NoDefault, N::Gui, Code},
    {"ShaderEffect", "PBase", Concrete, N::Gui, Code},
    {"Window", "PBase", NoDefault, N::Gui, Code},
    // Graphics effects.
    {"Billboard", "PBase", Concrete, N::Graphics, Table},
    {"BillboardDynamicMesh", "PDynamicMesh", Concrete, N::Graphics, Table},
    {"BillboardDynamicMeshInstance", "PDynamicMeshInstance", NoDefault, N::Graphics, Table},
    {"ColorMap", "PBase", Concrete, N::Graphics, Code},
    {"ColorRgba", "PBase", Concrete, N::Graphics, Code},
    {"CompoundDynamicMesh", "PDynamicMesh", Concrete, N::Graphics, Table},
    {"CompoundDynamicMeshInstance", "PDynamicMeshInstance", NoDefault, N::Graphics, Table},
    {"IndexedMaterialSet", "PBase", Concrete, N::Graphics, Code},
    {"SphericalHarmonics", "PBase", Concrete, N::Graphics, Code},
    {"UserRenderable", "PBase", Abstract, N::Graphics, Table},
    {"VfxEmitter", "PBase", Abstract, N::Graphics, Table},
    {"VfxEmitterParticles", "VfxEmitter", Concrete, N::Graphics, Table},
    {"VfxEmitterRibbonTrail", "VfxEmitter", Concrete, N::Graphics, Table},
    {"VfxEmitterInstance", "PBase", Concrete, N::Graphics, Table},
    {"VfxEmitterInstanceParticles", "VfxEmitterInstance", Concrete, N::Graphics, Table},
    {"VfxEmitterInstanceRibbonTrail", "VfxEmitterInstance", Concrete, N::Graphics, Table},
    {"VfxInstance", "PBase", NoDefault, N::Graphics, Table},
    {"VfxPool", "PBase", Concrete, N::Graphics, Table},
    {"VfxRibbonTrail", "PBase", Concrete, N::Graphics, Table},
    {"VfxRibbonTrailDynamicMesh", "PDynamicMesh", Concrete, N::Graphics, Table},
    {"VfxRibbonTrailDynamicMeshInstance", "PDynamicMeshInstance", NoDefault, N::Graphics, Table},
    {"VfxRibbonTrailEmissionSemantic", "PBase", Abstract, N::Graphics, Table},
    {"VfxRibbonTrailEmissionSemanticDefault", "VfxRibbonTrailEmissionSemantic", Concrete, N::Graphics, Table},
    {"VfxRibbonTrailEmissionSemanticDual", "VfxRibbonTrailEmissionSemantic", Concrete, N::Graphics, Table},
    {"VfxRibbonTrailTesselationSemantic", "PBase", Abstract, N::Graphics, Table},
    {"VfxRibbonTrailTesselationSemanticBeam", "VfxRibbonTrailTesselationSemantic", Concrete, N::Graphics, Table},
    {"VfxRibbonTrailTesselationSemanticSlash", "VfxRibbonTrailTesselationSemantic", Concrete, N::Graphics, Table},
    {"VfxRibbonTrailUpdateSemantic", "PBase", Abstract, N::Graphics, Table},
    {"VfxRibbonTrailUpdateSemanticFade", "VfxRibbonTrailUpdateSemantic", Concrete, N::Graphics, Table},
    {"VfxTemplate", "PBase", Concrete, N::Graphics, Table},
    // Colour correction.
    {"ColorCorrectionBase", "PPostEffectBase", Concrete, N::GraphicsPostProcessing, Code},
    {"ColorCorrection", "ColorCorrectionBase", Concrete, N::GraphicsPostProcessing, Code},
    {"ColorCorrectionFXAABase", "PPostEffectBase", Concrete, N::GraphicsPostProcessing, Code},
    {"ColorCorrectionFXAA", "ColorCorrectionFXAABase", Concrete, N::GraphicsPostProcessing, Code},
    // The game's crowd.
    {"BaseballCrowdStadium", "PBase", Concrete, N::Dov, Code},
    {"Seat", "PBase", Concrete, N::DovBaseballCrowdStadium, Table},
    // The application shell.
    {"Application", "PApplication", Abstract, N::Application, Table},
    {"SteamTUSData", "PBase", Concrete, N::ApplicationNetwork, Code},
};

// The classes with code from which the table classes derive.
constexpr Plinth::PVocabularyLayoutClass LayoutClasses[] = {
    // PBase adds no bytes to any class.
    {"PBase", &getClassDescriptorFor<Plinth::PBase>, 0, 1},
    {"RawDataBlock", &getClassDescriptorFor<RawDataBlock>, sizeof(RawDataBlock), alignof(RawDataBlock)},
    {"PApplication", &getClassDescriptorFor<Plinth::PFramework::PApplication>, sizeof(Plinth::PFramework::PApplication),
     alignof(Plinth::PFramework::PApplication)},
};

// Joins three sources: the rows above, the classes with code that serve as parents, and the
// engine's own vocabulary for parents such as PDynamicMesh. A row whose parent has code needs that
// parent in LayoutClasses, with its size and alignment. The object has static storage, so the
// descriptors it hands out can be compared by address for the whole run.
Plinth::PClassVocabularyDescriptors<LayerClasses, LayoutClasses, Plinth::PEngineClassVocabulary> sTableDescriptors;

} // namespace

// The span views the constant table and stays valid for the whole run. Rows keep construction
// order, with a parent from this table ahead of the classes derived from it: RawDataBlock comes
// before Font, and VfxEmitter before VfxEmitterParticles. A new row has to keep to that.
std::span<const LayerClass> ClassVocabulary::getClasses() { return LayerClasses; }

// Finds rows of both kinds, Code and Table. "AudioBank" therefore has a row here although
// findTableDescriptor gives null for it, so a row found does not mean that a table descriptor
// exists.
const LayerClass* ClassVocabulary::findClass(const char* name) { return sTableDescriptors.findRow(name); }

// Hands out the table's own descriptor object and not a copy. registerLayerClasses depends on this
// when it compares addresses to see which descriptor holds a name.
Plinth::PClassDescriptor* ClassVocabulary::findTableDescriptor(const char* name) { return sTableDescriptors.find(name); }

void ClassVocabulary::registerTableClasses()
{
    // The filter accepts whatever row it is given, so no table class is held back. Classes marked
    // Code must be registered by their own code, as registerLayerClasses does before it comes
    // here.
    sTableDescriptors.registerClasses([](const LayerClass&) { return true; });
}

// Works in two passes: it first enters the classes group by group, then looks each row of the
// table up by name to see that it arrived. The groups are ordered so that parents are entered
// before the classes that derive from them. A class that gains its own code changes its row from
// Table to Code and needs a registration in one of the groups, or the second pass returns false.
bool registerLayerClasses()
{
    // The engine base's classes go in ahead of the studio classes, which build on them.
    registerBaseClasses();
    // The GUI layer's registration enters the raw data block before the classes derived from it;
    // the studio's application derives from the engine application, whose class is otherwise entered
    // only by an application's configure.
    constexpr Plinth::PClassRegistration LayerCodeClasses[] = {
        registration<Point3Param>,
        registration<RawDataBlock>,
        registration<Gui::ShaderEffect>,
        registration<Audio::AudioBank>,
        registration<Graphics::ColorRgba>,
        registration<Graphics::ColorMap>,
        registration<Graphics::IndexedMaterialSet>,
        registration<Graphics::SphericalHarmonics>,
        registration<dov::BaseballCrowdStadium>,
        registration<Application::Network::SteamTUSData>,
        registration<Plinth::PFramework::PApplication>,
    };
    // Enters the classes whose registrations are named one by one in the list above. A class with
    // code that belongs to neither the base, the colour correction nor the GUI group has its place
    // in that list.
    Plinth::registerClasses(LayerCodeClasses);
    // The colour correction classes arrive as a ready list from their own code, so a change to
    // that group does not touch this function.
    Plinth::registerClasses(Graphics::PostProcessing::getColorCorrectionClasses());
    Gui::registerGuiClasses();
    // The table classes go last because some derive from classes with code. The row "Application"
    // has PApplication as its parent, which the list above has entered by now. Moving this call up
    // would register such a class ahead of its parent.
    ClassVocabulary::registerTableClasses();
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    // Checks the outcome by walking the rows instead of trusting the calls above. A row added to
    // the table without a matching registration is noticed here, at start-up, and not at the first
    // use of the class.
    for (const LayerClass& layerClass : LayerClasses) {
        const Plinth::PClassDescriptor* registered = global.getClassDescriptor(layerClass.m_name);
        // Null for a row marked Code, in which case being registered is enough. For a row marked
        // Table the registered descriptor must be this very object. "AudioBank" passes with
        // whatever descriptor its code entered, while "World" passes only with the table's own.
        const Plinth::PClassDescriptor* table = ClassVocabulary::findTableDescriptor(layerClass.m_name);
        // The first row that fails ends the check, so false does not say which class is at fault
        // or how many are. Nothing is undone either: the classes entered so far stay registered.
        if (!registered || (table && registered != table))
            return false;
    }
    return true;
}

} // namespace Vornak
