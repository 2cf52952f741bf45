#pragma once
// The game framework's part of the studio layer's class vocabulary: its classes with code and the
// classes derived from them that have no code yet, described from their rows as the layer's own
// table (ClassVocabulary, in the application shell) does for the rest.
#include <span>

#include "base/LayerClass.h"

namespace Vornak::Game {

class GameClassVocabulary {
public:
    static std::span<const LayerClass> getClasses();
    // The row of that name, or null.
    static const LayerClass* findClass(const char* name);
    // The descriptor this table built; null for a class with code and for names outside it.
    static Plinth::PClassDescriptor* findTableDescriptor(const char* name);
    // Registers the table-described classes, in table order.
    static void registerTableClasses();
};

} // namespace Vornak::Game
