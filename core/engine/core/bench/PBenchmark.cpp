/*
 * Prints benchmark results to standard output as text: a title, and aligned lines that set a
 * measured time beside its baseline and their ratio.
 */
#include "engine/core/bench/PBenchmark.h"

#include <cstdio>

namespace Plinth::PBench {

namespace {

// Fits a duration into a short column: ns, us, ms or s.
void formatDuration(double seconds, char (&text)[32])
{
    constexpr struct {
        double m_scale;
        const char* m_unit;
    } units[] = {{1e9, "ns"}, {1e6, "us"}, {1e3, "ms"}, {1.0, "s"}};
    // The first unit that keeps the number below 10000 wins: 0.00002 s would be 20000 ns, so it
    // prints as 20.00 us. Seconds take whatever is left.
    for (const auto& unit : units) {
        if (seconds * unit.m_scale < 10000.0 || unit.m_scale == 1.0) {
            snprintf(text, sizeof text, "%.2f %s", seconds * unit.m_scale, unit.m_unit);
            return;
        }
    }
}

} // namespace

void printFigure(const char* figure, double seconds, const char* baseline, double baselineSeconds, PRatio ratio)
{
    char measured[32];
    char base[32];
    formatDuration(seconds, measured);
    formatDuration(baselineSeconds, base);
    // For 2 s against a baseline of 1 s, the share reads 50.00% and the multiple 2.00x.
    if (ratio == PRatio::ShareOfSpeed)
        printf("  %-44s %12s   %-24s %12s   %7.2f%% of its speed\n", figure, measured, baseline, base,
               100.0 * baselineSeconds / seconds);
    else
        printf("  %-44s %12s   %-24s %12s   %7.2fx its time\n", figure, measured, baseline, base, seconds / baselineSeconds);
    fflush(stdout);
}

void printTitle(const char* title)
{
    printf("%s\n", title);
    fflush(stdout);
}

} // namespace Plinth::PBench
