/*
 * Keeps a list of the live renderables, which the constructor joins and the destructor leaves.
 */
#include "game/graphics/UserRenderable.h"

#include <algorithm>
#include <vector>

namespace Vornak::Graphics {

namespace {

std::vector<UserRenderable*>& live()
{
    static std::vector<UserRenderable*> renderables;
    return renderables;
}

} // namespace

UserRenderable::UserRenderable() { live().push_back(this); }

UserRenderable::~UserRenderable() { std::erase(live(), this); }

// The span views the list itself, so making or destroying a renderable can invalidate it.
std::span<UserRenderable* const> UserRenderable::getAll() { return live(); }

} // namespace Vornak::Graphics
