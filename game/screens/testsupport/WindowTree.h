#pragma once
// Test layouts written as the paths of the windows a screen looks for: each path's windows made once,
// those it passes through plain, the last of the type given.
#include <map>
#include <string>

#include "game/menus/testsupport/MenuTestHost.h"

namespace Vornak::dov::Testing {

struct WindowTree {
    std::map<std::string, WindowTree> mChildren;
    std::string mType = "DefaultWindow";

    void add(const std::string& path, const std::string& type = "DefaultWindow")
    {
        const size_t slash = path.find('/');
        WindowTree& child = mChildren[path.substr(0, slash)];
        if (slash == std::string::npos)
            child.mType = type;
        else
            child.add(path.substr(slash + 1), type);
    }
    // The tree as windows without areas, under a root of that name.
    std::string markup(const std::string& name) const
    {
        std::string inside;
        for (const auto& [childName, child] : mChildren)
            inside += child.markup(childName);
        return "<Window type=\"" + mType + "\" name=\"" + name + "\">" + inside + "</Window>";
    }
    // The same with every window over the area.
    std::string markup(const std::string& name, const std::string& area) const
    {
        std::string inside;
        for (const auto& [childName, child] : mChildren)
            inside += child.markup(childName, area);
        return window(mType, name, area, inside);
    }
};

} // namespace Vornak::dov::Testing
