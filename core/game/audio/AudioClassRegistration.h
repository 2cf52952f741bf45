#pragma once
// Registration of the audio layer's framework class (the audible component), after the framework's
// own; its AudioBank registers with the studio layer's classes.

namespace Vornak::Audio {

// True when the audible component is in its namespace.
bool registerAudioFrameworkClasses();

} // namespace Vornak::Audio
