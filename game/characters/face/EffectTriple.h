#pragma once
// The visual effects a character's face shows (tears, a rage cloud, sweat) come from, and go back
// to, the process's effect manager. None is installed until the game has visual effects: spawns
// then give nothing, and faces show their expressions without them.
#include <array>
#include <string_view>

namespace Plinth {
class PWorldMatrix;
}

namespace Vornak::dov {

// An effect the manager spawned; only the manager knows what it is.
struct EffectInstance;

class EffectManager {
public:
    // Null when the asset is missing or the effect cannot be spawned. The effect follows `attachment`.
    virtual EffectInstance* spawn(std::string_view asset, Plinth::PWorldMatrix& attachment) = 0;
    virtual void release(EffectInstance& effect) = 0;

    // Null uninstalls.
    static void install(EffectManager* manager);
    static EffectManager* installed();

protected:
    ~EffectManager() = default;
};

// A character's three effect slots: one general, two for the eyes.
class EffectTriple {
public:
    static constexpr size_t kGeneral = 0;
    static constexpr size_t kLeftEye = 1;
    static constexpr size_t kRightEye = 2;

    EffectTriple() = default;
    EffectTriple(const EffectTriple&) = delete;
    EffectTriple& operator=(const EffectTriple&) = delete;
    ~EffectTriple() { release(); }

    // Hands every held effect back to the manager; the slots empty.
    void release();
    // Spawns the asset into the slot, in place of what it held (empty when nothing spawns).
    void spawn(size_t slot, std::string_view asset, Plinth::PWorldMatrix& attachment);
    EffectInstance* slot(size_t index) const { return mSlots[index]; }

private:
    std::array<EffectInstance*, 3> mSlots{};
};

} // namespace Vornak::dov
