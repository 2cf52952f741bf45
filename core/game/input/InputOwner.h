#pragma once
// One local player: the pad that is theirs (or the keyboard and mouse), whether they carry the
// platform's signed-in account, and how far their sign-in has come. The user mapping creates,
// owns and updates these records.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/memory/PMemory.h"

namespace Vornak::Input {

class InputService;

class InputOwner : public Plinth::PMemoryBase {
public:
    static constexpr int32_t kKeyboardAndMouse = -1;
    static constexpr int32_t kNoPlatformAccount = -1;

    enum class SignIn : uint32_t {
        New = 0,
        WaitingForName = 1,
        Named = 2,
    };

    // Kind 0: the pad index; 1: the platform user slot; 2: the platform user id; -1 for any other.
    int32_t getId(int32_t kind) const
    {
        switch (kind) {
        case 0:
            return mPadIndex;
        case 1:
            return mPlatformUserSlot;
        case 2:
            return mPlatformUserId;
        default:
            return -1;
        }
    }
    bool isInactive() const { return !mJoined; }

    // The colour that tells this player's controls apart (red, green, blue, alpha 1): blue for the
    // keyboard and mouse; the light of the player's pad while the pad owns one in `pads`; else
    // three draws of the shared random state, blue first, then green, then red.
    Vectormath::Scalar::Aos::Vector4 getColor(const InputService* pads) const;
    // The light of the player's pad with alpha 1; black when there is no pad or it owns no light.
    Vectormath::Scalar::Aos::Vector4 getPadColor(const InputService* pads) const;

    // A pad index, or kKeyboardAndMouse.
    int32_t mPadIndex = kKeyboardAndMouse;
    // 0 for the one user that carries the platform account, else kNoPlatformAccount; both alike.
    int32_t mPlatformUserId = kNoPlatformAccount;
    int32_t mPlatformUserSlot = kNoPlatformAccount;
    // Which pair of the mapping's join and leave notifications the user's changes go to.
    uint8_t mKind = 0;
    bool mJoined = false;
    SignIn mState = SignIn::New;
    Plinth::PString mName;
};

} // namespace Vornak::Input
