#pragma once
// A row of tabs built at run time from one label template and a list of texts: laid side by side
// over a background, with one box that sits behind the selected tab in the selected colour,
// follows the pointer in the hover colour and comes back when the pointer leaves. A left click on
// a tab selects it and tells the owner, which keeps the connection that set-up returns.
#include <cstdint>
#include <span>

#include <CEGUI/EventArgs.h>
#include <CEGUI/String.h>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "base/Vector.h"

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class TabSelection {
public:
    struct TabSelectionChanged {
        // 1 when the new index is not below the previous one.
        uint32_t mForward;
        uint32_t mIndex;
    };

    // The bar window's part "_auto_labeltemplate" is cloned as "Tab0", "Tab1"... under its part
    // "__auto_fence", sharing the area of "__auto_background"; "__auto_selection" is the box.
    // The tabs of an earlier set-up in the same layout go first; the layout is left shown or hidden
    // as it was. Returns `handler`'s connection to `mChanged`.
    template <class Owner, class Result, class Declarer>
    Event::ConnectionHandle initialise(Gui::Layout& layout, const char* barName, std::span<const char* const> labels,
                                       Result (Declarer::*handler)(const TabSelectionChanged*), Owner* owner,
                                       Event::ConnectionManager& connections)
    {
        buildTabs(layout, barName, labels, connections);
        return mChanged.connect(handler, owner);
    }
    // The same from the first `count` names; with none, builds nothing and leaves `out` empty.
    template <class Owner, class Result, class Declarer>
    Event::ConnectionHandle& buildNamedTabBar(Event::ConnectionHandle& out, Gui::Layout& layout, const char* barName,
                                              const char* const* names, uint32_t count,
                                              Result (Declarer::*handler)(const TabSelectionChanged*), Owner* owner,
                                              Event::ConnectionManager& connections)
    {
        out = count == 0 ? Event::ConnectionHandle()
                         : initialise(layout, barName, {names, count}, handler, owner, connections);
        return out;
    }

    // Selection and count back to 0; inside set-up it also destroys the tabs.
    void clear();
    // Below the count: the index and the box behind that tab in the selected colour; no event.
    void select(uint32_t index);
    // Below the count: `mHighlighted`, and the box shown behind that tab in the hover colour.
    void highlight(uint32_t index);

    void onTabClicked(const CEGUI::EventArgs* args);
    void onTabMouseEnters(const CEGUI::EventArgs* args);
    void onTabMouseLeaves(const CEGUI::EventArgs* args);

    uint32_t mSelectedIndex = 0;
    uint32_t mTabCount = 0;
    // Set only while the tabs are built.
    Gui::Layout* mLayout = nullptr;
    Gui::Window* mSelectionWindow = nullptr;
    // One entry per label, null where a clone failed.
    Vector<Gui::Window*> mTabs;
    CEGUI::String mSelectedColour;
    CEGUI::String mHoverColour;
    Event::ImmediateSource<const TabSelectionChanged*> mChanged;
    Event::ImmediateSource<uint32_t> mHighlighted;

private:
    void buildTabs(Gui::Layout& layout, const char* barName, std::span<const char* const> labels,
                   Event::ConnectionManager& connections);
    void placeBox(uint32_t index, const CEGUI::String& colours);
    uint32_t indexOf(const CEGUI::EventArgs* args) const;
};

} // namespace Vornak::dov
