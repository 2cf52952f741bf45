/*
 * Orders list cells by number through a matching pair of comparisons, falling back to text for
 * cells of another kind.
 */
#include "game/gui/NumericListboxItem.h"

#include "game/gui/GuiText.h"

namespace Vornak::Gui {

template <class T>
NumericListboxItem<T>::NumericListboxItem(T value, const char* text, bool noValue)
    : CEGUI::ListboxTextItem(fromUtf8(text)), mNoValue(noValue), mValue(value)
{
}

template <class T>
bool NumericListboxItem<T>::operator<(const CEGUI::ListboxItem& other) const
{
    // The cast succeeds only for the same value type, so a float cell and a uint32_t cell compare
    // as texts.
    const auto* numeric = dynamic_cast<const NumericListboxItem*>(&other);
    if (!numeric)
        return CEGUI::ListboxTextItem::operator<(other);
    // Two cells without a value are equal: neither operator puts one before the other.
    if (mNoValue || numeric->mNoValue)
        return mNoValue && !numeric->mNoValue;
    return mValue < numeric->mValue;
}

template <class T>
bool NumericListboxItem<T>::operator>(const CEGUI::ListboxItem& other) const
{
    const auto* numeric = dynamic_cast<const NumericListboxItem*>(&other);
    if (!numeric)
        return CEGUI::ListboxTextItem::operator>(other);
    if (mNoValue || numeric->mNoValue)
        return !mNoValue && numeric->mNoValue;
    return mValue > numeric->mValue;
}

// The member bodies are visible only here, so a further value type needs its own instantiation.
template class NumericListboxItem<uint32_t>;
template class NumericListboxItem<float>;
template class NumericListboxItem<int64_t>;

} // namespace Vornak::Gui
