#pragma once
// The word over a pitcher's or a batter's mug shot that says how he carries the pressure on him:
// nothing below a pressure of 0.6; worried or confident up to 0.8 when his mojo leans far one way;
// from 0.8 panicked, nervous, psyched or in the zone by his mojo. The four strong kinds sound and
// pulse the word red.
#include <cstdint>

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

enum class MojoKind : int32_t { Neutral, Worried, Confident, Panicked, Nervous, Psyched, InTheZone };

// Pressure and mojo in 0..1.
MojoKind mojoKindOf(float pressure, float mojo);

// The texts of the kinds are the HUD's one table of moods, which the HUD hands in.
using MojoKindText = const char* (*)(MojoKind kind);

class MojoKindLabel {
public:
    static constexpr int32_t kShakenSound = 178;
    static constexpr int32_t kFiredUpSound = 177;
    static constexpr const char* kPulse = "RedColorTextPulse";
    static constexpr float kPulse_s = 0.4f;

    // A null window shows nothing and stays silent.
    MojoKindLabel(Gui::Window* window, MojoKindText text) : mWindow(window), mText(text) {}

    void show(MojoKind kind);
    void clear();

private:
    Gui::Window* mWindow;
    MojoKindText mText;
};

} // namespace Vornak::dov
