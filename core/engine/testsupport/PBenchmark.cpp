/*
 * Prints benchmark results as aligned lines: a figure, its baseline and the ratio between them.
 * The public functions share one line printer that leaves the line open, and each adds its own
 * ending before flushing, so a line shows up even when output is piped and the next benchmark runs
 * long.
 */
#include "engine/testsupport/PBenchmark.h"

#include <algorithm>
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
    for (const auto& unit : units) {
        // Takes the first unit that keeps the number below 10000: 0.02 s is 20000 us, too wide, so
        // it prints as 20.00 ms. Seconds accept whatever is left.
        if (seconds * unit.m_scale < 10000.0 || unit.m_scale == 1.0) {
            snprintf(text, sizeof text, "%.2f %s", seconds * unit.m_scale, unit.m_unit);
            return;
        }
    }
}

// The ratio as printed: a percentage of the baseline's speed or a multiple of its time.
double ratioOf(const PTimedPair& run, PRatio ratio)
{
    // For 2 s against a baseline of 1 s this gives 50 (percent) or 2 (times).
    return ratio == PRatio::ShareOfSpeed ? 100.0 * run.m_baselineSeconds / run.m_seconds
                                         : run.m_seconds / run.m_baselineSeconds;
}

void printLine(const char* figure, const PTimedPair& run, const char* baseline, PRatio ratio)
{
    char measured[32];
    char base[32];
    formatDuration(run.m_seconds, measured);
    formatDuration(run.m_baselineSeconds, base);
    printf("  %-44s %12s   %-24s %12s   %7.2f%s", figure, measured, baseline, base, ratioOf(run, ratio),
           ratio == PRatio::ShareOfSpeed ? "% of its speed" : "x its time");
}

} // namespace

void printFigure(const char* figure, double seconds, const char* baseline, double baselineSeconds, PRatio ratio)
{
    printLine(figure, {seconds, baselineSeconds}, baseline, ratio);
    printf("\n");
    fflush(stdout);
}

void printFigureWithNote(const char* figure, double seconds, const char* baseline, double baselineSeconds, PRatio ratio,
                         const char* note)
{
    printLine(figure, {seconds, baselineSeconds}, baseline, ratio);
    printf("   %s\n", note);
    fflush(stdout);
}

double printSpread(const char* figure, const char* baseline, PRatio ratio, const PTimedPair (&runs)[kSpreadRuns])
{
    PTimedPair sorted[kSpreadRuns];
    std::copy(std::begin(runs), std::end(runs), sorted);
    // Sorted by ratio, not by time, so slot 2 of the five is a real run whose two times belong
    // together. The low end of the spread is the slowest run for ShareOfSpeed but the fastest for
    // MultipleOfTime.
    std::sort(std::begin(sorted), std::end(sorted),
              [ratio](const PTimedPair& a, const PTimedPair& b) { return ratioOf(a, ratio) < ratioOf(b, ratio); });
    printLine(figure, sorted[kSpreadRuns / 2], baseline, ratio);
    printf("   (%u runs: %.2f to %.2f)\n", kSpreadRuns, ratioOf(sorted[0], ratio), ratioOf(sorted[kSpreadRuns - 1], ratio));
    fflush(stdout);
    return ratioOf(sorted[kSpreadRuns / 2], ratio);
}

void printTitle(const char* title)
{
    printf("%s\n", title);
    fflush(stdout);
}

} // namespace Plinth::PBench
