#pragma once
// The match's visual effects as a test sees them: a manager of the log's own, installed in the test's
// match host over templates the log publishes under the names the match asks for, and each spawn,
// end and kill the manager reports, by the template's name, at the test's clock. A held template
// has no emitters and loops, so it plays until it is let go and its end marks the release; a
// one-shot template ends at its first update. The place of a spawn is where it stands (the origin
// for an effect that follows a matrix).
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxTemplate.h"
#include "game/match/setup/MatchHost.h"
#include "game/presentation/MusicFade.h"

namespace Vornak::dov::Testing {

class EffectLog final : public Graphics::VfxEffectListener {
public:
    struct Entry {
        float mTime_s;
        // "spawned", "ended" or "killed", then the template's name.
        std::string mText;
        Vectormath::Scalar::Aos::Vector3 mPosition;
    };

    EffectLog() = default;
    EffectLog(const EffectLog&) = delete;
    EffectLog& operator=(const EffectLog&) = delete;
    ~EffectLog() { uninstall(); }

    // Before the match looks its templates up: the templates published and the manager's pools made
    // for them; `clock` stamps the entries (0 without one).
    void publish(std::initializer_list<const char*> held, std::initializer_list<const char*> oneShots,
                 std::function<float()> clock = {})
    {
        mClock = std::move(clock);
        for (const char* name : held)
            publishTemplate(name, true);
        for (const char* name : oneShots)
            publishTemplate(name, false);
        ASSERT_EQ(mManager.initialize(this, mPools, nullptr), Plinth::PE_OK);
        mManager.setListener(this);
    }
    // Every template the match asks for by name, each held or one-shot as the match plays it.
    void publishMatchEffects(std::function<float()> clock = {})
    {
        publish({"BallTravel", "PitchLg", "BatSwingLg", "BatSwingMd", "BatSwingSm", "SluggerBat", "PlayerSlideDirt",
                 "HomerunBallTravel"},
                {"BallHitLg", "BallHitMd", "BallHitSm", "BallDefault", "BallGrassLg", "BallGrassMd", "BallGrassSm",
                 "BallGrassRoll", "BallDirtLg", "BallDirtMd", "BallDirtSm", "BallDirtRoll"},
                std::move(clock));
    }
    // The manager as the host's (a test's host with setEffectManager) until uninstall.
    template <class Host>
    void install(Host& host)
    {
        host.setVfxManager(&mManager);
        mRemove = [&host] { host.setVfxManager(nullptr); };
    }
    // Before the host and the match go: out of the host, the manager's pools and the templates gone.
    void uninstall()
    {
        if (mRemove)
            mRemove();
        mRemove = nullptr;
        mManager.setListener(nullptr);
        mManager.terminate(this);
        mPools.deleteAllInstances();
        mTemplates.deleteAllInstances();
        mNames.clear();
    }
    // The name the log published the template under; "" for null or another.
    std::string nameOf(const Graphics::VfxTemplate* effect) const
    {
        const auto name = mNames.find(effect);
        return name == mNames.end() ? "" : name->second;
    }

    void onEffectEvent(Event event, const Graphics::VfxInstance& instance, uint32_t) override
    {
        const char* what = event == Event::Spawned ? "spawned" : event == Event::Finished ? "ended"
                           : event == Event::Killed                                      ? "killed"
                                                                                         : nullptr;
        if (!what)
            return;
        mEntries.push_back({mClock ? mClock() : 0.0f, std::string(what) + " " + nameOf(instance.getTemplate()),
                            instance.getNode().getLocalMatrix().toMatrix4().getTranslation()});
    }

    // "1.23 spawned Name" for every entry whose text contains `part` (all for an empty one).
    std::vector<std::string> lines(const std::string& part = "") const
    {
        std::vector<std::string> kept;
        for (const Entry& entry : mEntries) {
            if (entry.mText.find(part) == std::string::npos)
                continue;
            char time[16];
            std::snprintf(time, sizeof(time), "%.2f ", double(entry.mTime_s));
            kept.push_back(time + entry.mText);
        }
        return kept;
    }
    const std::vector<Entry>& entries() const { return mEntries; }
    Graphics::VfxManager& manager() { return mManager; }

private:
    void publishTemplate(const char* name, bool held)
    {
        Graphics::VfxTemplate* effect = Graphics::createPooledObject<Graphics::VfxTemplate>(mTemplates, 16);
        ASSERT_NE(effect, nullptr);
        effect->mLoop = held;
        const std::string id = std::string("effects/testmatch.plc#") + name;
        ASSERT_NE(Plinth::PAssetReference::create(id.c_str(), static_cast<Plinth::PBase*>(effect),
                                                  Plinth::getClassDescriptorFor<Graphics::VfxTemplate>(), mTemplates),
                  nullptr);
        mNames[effect] = name;
    }

    Plinth::PCluster mTemplates;
    Plinth::PCluster mPools;
    Graphics::VfxManager mManager;
    std::map<const Graphics::VfxTemplate*, std::string> mNames;
    std::vector<Entry> mEntries;
    std::function<float()> mClock;
    std::function<void()> mRemove;
};

// The match's host, while it lives, for a test without a world: it shows the effects of its manager
// and offers nothing else.
class EffectsOnlyHost final : public MatchHost {
public:
    explicit EffectsOnlyHost(Graphics::VfxManager& effects) : mEffects(effects) { setMatchHost(this); }
    ~EffectsOnlyHost() { setMatchHost(nullptr); }
    EffectsOnlyHost(const EffectsOnlyHost&) = delete;
    EffectsOnlyHost& operator=(const EffectsOnlyHost&) = delete;
    Game::World* getGameWorld() override { return nullptr; }
    Input::InputService* getInputService() override { return nullptr; }
    const Plinth::PCameraProjection* getActiveCamera() const override { return nullptr; }
    void setActiveCamera(Plinth::PCameraProjection*) override {}
    Audio::AudioSystem* getAudioSystem() override { return nullptr; }
    Graphics::VfxManager* getVfxManager() override { return &mEffects; }
    MusicFade& getMusicFade() override { return mMusic; }

private:
    Graphics::VfxManager& mEffects;
    MusicFade mMusic;
};

} // namespace Vornak::dov::Testing
