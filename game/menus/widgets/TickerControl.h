#pragma once
// The scrolling ticker's side of its text: whoever has news to show (the staff notifications, the
// playoff pages) is the ticker's source.
#include "engine/core/containers/PString.h"

namespace Vornak::dov {

class TickerControl {
public:
    class DataSource {
    public:
        // The source owns the text and keeps it alive while the ticker shows it.
        virtual const Plinth::PString& getTickerText() = 0;

    protected:
        ~DataSource() = default;
    };
};

} // namespace Vornak::dov
