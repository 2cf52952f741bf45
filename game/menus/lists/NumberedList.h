#pragma once
// A list of texts shown one at a time with its place in the list ("2 of 5"): the previous and next
// arrows step round it, wrapping at both ends, light the pressed arrow and sound the step.
#include <cstdint>
#include <string>
#include <vector>

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class NumberedList {
public:
    static constexpr int32_t kPreviousSound = 7;
    static constexpr int32_t kNextSound = 8;
    static constexpr const char* kLitArrow = "ffffaaaa";
    static constexpr const char* kPlainArrow = "ffffffff";

    // Any window may be null.
    void initialise(Gui::Window* text, Gui::Window* place, Gui::Window* previousArrow, Gui::Window* nextArrow);
    // The entries, the first one shown; none shows empty texts.
    void setEntries(std::vector<std::string> entries);
    // Below the count: the entry's text and "%u of %u" of its place.
    void select(uint32_t index);
    // The previous (negative) or next entry, round the list, with its arrow lit and its sound.
    void step(int32_t direction);

    uint32_t getIndex() const { return mIndex; }
    uint32_t getCount() const { return uint32_t(mEntries.size()); }

private:
    Gui::Window* mText = nullptr;
    Gui::Window* mPlace = nullptr;
    Gui::Window* mPreviousArrow = nullptr;
    Gui::Window* mNextArrow = nullptr;
    std::vector<std::string> mEntries;
    uint32_t mIndex = 0;
};

} // namespace Vornak::dov
