#pragma once
// The row shape of the studio layer's class tables: a reflected class with the name it is
// registered under, its reflected parent (a class of the layer or of the engine), its descriptor
// kind and its namespace. The layer's own table and the game framework's share it.
#include <cstdint>

#include "engine/core/reflection/PClassDescriptorVocabulary.h"

namespace Vornak {

// The layer's namespaces that hold reflected classes.
enum class ClassNamespace : uint8_t {
    Vornak,
    Game,
    Gui,
    Graphics,
    GraphicsPostProcessing,
    Physics,
    Audio,
    Application,
    ApplicationNetwork,
    Dov,
    DovBaseballCrowdStadium,
};

using LayerClass = Plinth::PVocabularyClass<ClassNamespace>;

// Short names for the kind and source columns of the layer's class tables.
namespace LayerClassColumns {
constexpr Plinth::PVocabularyClassKind Concrete = Plinth::PVocabularyClassKind::Concrete;
constexpr Plinth::PVocabularyClassKind NoDefault = Plinth::PVocabularyClassKind::WithoutDefaultConstructor;
constexpr Plinth::PVocabularyClassKind Abstract = Plinth::PVocabularyClassKind::Abstract;
constexpr Plinth::PVocabularyClassSource Table = Plinth::PVocabularyClassSource::Table;
constexpr Plinth::PVocabularyClassSource Code = Plinth::PVocabularyClassSource::Code;
} // namespace LayerClassColumns

} // namespace Vornak
