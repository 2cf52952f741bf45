#pragma once
// The studio layer's class vocabulary: every reflected class of the layer with the name it is
// registered under, its reflected parent (a class of the layer or of the engine), its descriptor kind
// and its namespace, in construction order. The engine base's own classes are described next to
// their code; every other class is described from this table until it has code of its own. The
// blend-tree animation classes are not listed: their own module describes and registers them.
#include <cstdint>
#include <span>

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

class ClassVocabulary {
public:
    static std::span<const LayerClass> getClasses();
    // The row of that name, or null.
    static const LayerClass* findClass(const char* name);
    // The descriptor this table built for the class; null for a class with code of its own and for
    // names outside the vocabulary.
    static Plinth::PClassDescriptor* findTableDescriptor(const char* name);
    // Registers the table-described classes, in table order.
    static void registerTableClasses();
};

} // namespace Vornak
