// "-posteffects": the switches it reads, each bad entry reported and left out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/application/PostEffectSwitches.h"

namespace Vornak {
namespace {

using Application::PostEffectSwitch;

// Handed to the reader as its test of a name, so the cases do not depend on the real effect
// classes. PFog is not among the names, which the third case relies on.
bool knownEffect(std::string_view name) { return name == "PGlow" || name == "PMotionBlur"; }

TEST(PostEffectSwitches, EntriesNameAnEffectClassAndOnOrOff)
{
    struct Case {
        const char* list;
        std::vector<PostEffectSwitch> switches;
        std::vector<std::string> reports;
    };
    // Switches keep the order of the list, and a repeated effect keeps both of its switches
    // unmerged. The fourth list splits at its commas into six entries: five are reported and
    // PMotionBlur:off is kept. Its trailing comma makes an empty last entry, reported for its
    // missing :on or :off, while a wholly empty list has a report of its own.
    const Case cases[] = {
        {"PMotionBlur:on,PGlow:off", {{"PMotionBlur", true}, {"PGlow", false}}, {}},
        {"PGlow:on,PGlow:off", {{"PGlow", true}, {"PGlow", false}}, {}},
        {"PFog:on,PGlow:on", {{"PGlow", true}}, {"Ignoring the -posteffects entry \"PFog:on\": no such post effect\n"}},
        {"PGlow,PGlow:yes,PGlow:,:on,PMotionBlur:off,",
         {{"PMotionBlur", false}},
         {"Ignoring the -posteffects entry \"PGlow\": wants :on or :off\n",
          "Ignoring the -posteffects entry \"PGlow:yes\": wants :on or :off\n",
          "Ignoring the -posteffects entry \"PGlow:\": wants :on or :off\n",
          "Ignoring the -posteffects entry \":on\": no such post effect\n",
          "Ignoring the -posteffects entry \"\": wants :on or :off\n"}},
        {"", {}, {"Ignoring the -posteffects entry \"\": no entries\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // A new sink for each case, made before the call, so that reports of an earlier list are
        // not counted here.
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(Application::readPostEffectSwitches(c.list, knownEffect), c.switches);
        std::vector<std::string> reports;
        for (const Plinth::Testing::ReportedLine& line : sink.m_lines) {
            EXPECT_EQ(line.channel, Plinth::PChannel::Warning);
            reports.push_back(line.text);
        }
        // Comparing the whole lists also fails on an extra report or on another order.
        EXPECT_EQ(reports, c.reports);
    }
}

} // namespace
} // namespace Vornak
