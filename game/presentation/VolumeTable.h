#pragma once
// The game's sound mix: ten volume categories of the event system, each with its volume, and per
// kind of open input layer the rule for each category. While a layer of a kind is open, a rule of
// 2 plays the category at a quarter of its volume, taken when the volume is applied; a rule of 1
// pauses it, which the input layers apply. The user's four
// volume groups and two mouse sensitivities come from the save database's option rows and go to
// the options screen's sliders. One table for the process, on the main thread.
#include <array>
#include <cstdint>

#include "base/Connection.h"
#include "game/db/UserSettings.h"

namespace Vornak::Game {
class DbQueryResult;
}

namespace Vornak::dov {

class VolumeTable {
public:
    static constexpr uint32_t kCategoryCount = 10;
    static constexpr uint32_t kLayerKindCount = 6;
    static constexpr int32_t kRulePause = 1;
    static constexpr int32_t kRuleDuck = 2;
    static constexpr float kDuckFactor = 0.25f;
    static constexpr float kDefaultVolume01 = 0.8f;
    enum Group : uint32_t { kEffects = 0, kMusic = 1, kUmpire = 2, kCrowd = 3 };

    struct Category {
        // The event system's category index.
        int32_t mId;
        float mVolume01;
    };

    VolumeTable();

    // Applies every category's volume: at audio start, and whenever layers open or close.
    void applyAll();
    // Ignored above category 9.
    void setCategoryVolume(float volume01, uint32_t category);
    // Every category of the group; other groups are ignored. Music's is also kept apart.
    void setVolumeGroup(uint32_t group, float volume01);
    // The save database's option rows ("name", "value"): each volume group named applies its
    // value / 100, each sensitivity is kept (at most 100); then the four group volumes become the
    // sliders'. Ends the pending query.
    void applyUserSettings(const Game::DbQueryResult* result);
    // The query whose answer applyUserSettings takes, held until it answers.
    void setPendingQuery(Event::ConnectionHandle query) { mPendingQuery = std::move(query); }
    // Layers of that kind open now; the volumes change when next applied.
    void setOpenLayerCount(uint32_t kind, int32_t count);
    // The rule of a layer kind for a category (0 none, kRulePause, kRuleDuck); 0 beyond the table.
    static int32_t getRule(uint32_t kind, uint32_t category);

    const Category& getCategory(uint32_t category) const { return mCategories[category]; }
    // The options screen's slider values and the sensitivities, as last read from the rows or
    // set by the screen.
    const db::Options& getOptions() const { return mOptions; }
    // The screen's values in force: each group's volume applied, the sensitivities kept.
    void setOptions(const db::Options& options);
    float getMusicVolume01() const { return mMusicVolume01; }

private:
    void applyCategory(uint32_t category) const;

    std::array<Category, kCategoryCount> mCategories;
    std::array<int32_t, kLayerKindCount> mOpenLayers{};
    db::Options mOptions;
    float mMusicVolume01 = kDefaultVolume01;
    Event::ConnectionHandle mPendingQuery;
};

} // namespace Vornak::dov
