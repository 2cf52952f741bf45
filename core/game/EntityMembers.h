#pragma once
// An entity's named members: a level gives an entity members by making it an object of a run-time
// class derived from PEntity, whose data members hold a text, a flag, a whole number or a float.
// Each read answers false, leaving `out` as it was, when the entity (found in the cluster that
// holds it) has no member of that name and type.
#include <cstdint>

#include "engine/core/containers/PString.h"

namespace Plinth {
class PCluster;
class PEntity;
} // namespace Plinth

namespace Vornak::Game {

bool readEntityMember(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name,
                      Plinth::PString& out);
bool readEntityMember(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name, bool& out);
bool readEntityMember(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name,
                      int32_t& out);
bool readEntityMember(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name, float& out);

} // namespace Vornak::Game
