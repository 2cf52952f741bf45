#pragma once
// The studio layer's class vocabulary: every reflected class of the layer, in construction order,
// in the rows of LayerClass.h. The engine base's own classes are described next to their code;
// every other class is described from this table until it has code of its own. The blend-tree
// animation classes are not listed: their own module describes and registers them.
#include <span>

#include "base/LayerClass.h"

namespace Vornak {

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

// Registers every reflected class of the layer: the engine base's (registerBaseClasses),
// Point3Param, the raw data block, the engine application, then the classes this vocabulary
// describes. True when each of them is in its namespace under its name.
bool registerLayerClasses();

} // namespace Vornak
