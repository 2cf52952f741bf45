#pragma once
// Timing for the benchmark programs: the best of several repetitions on a steady clock, so that
// a busy machine shows up as noise above the figure rather than in it, and one printed line per
// figure with its ratio against a baseline timed in the same run.
#include <chrono>
#include <cstdint>

namespace Plinth::PBench {

inline double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The shortest of `repetitions` runs of `timed`; `untimed` runs after each of them.
template <class Timed, class Untimed>
double bestOf(uint32_t repetitions, Timed&& timed, Untimed&& untimed)
{
    double best = 1e30;
    for (uint32_t i = 0; i < repetitions; ++i) {
        const double start = secondsNow();
        timed();
        const double elapsed = secondsNow() - start;
        untimed();
        best = elapsed < best ? elapsed : best;
    }
    return best;
}

template <class Timed>
double bestOf(uint32_t repetitions, Timed&& timed)
{
    return bestOf(repetitions, timed, [] {});
}

// How a figure compares with its baseline: as a share of the baseline's speed (the baseline's
// time over the figure's), or as a multiple of the baseline's time.
enum class PRatio { ShareOfSpeed, MultipleOfTime };

// One line: the figure and its baseline, both in seconds, and their ratio.
void printFigure(const char* figure, double seconds, const char* baseline, double baselineSeconds, PRatio ratio);

// The same, with a note printed after the ratio.
void printFigureWithNote(const char* figure, double seconds, const char* baseline, double baselineSeconds, PRatio ratio,
                         const char* note);

// A figure timed together with its baseline in one run.
struct PTimedPair {
    double m_seconds;
    double m_baselineSeconds;
};

// Runs per figure whose spread is printed: one run can be lucky or unlucky on a shared machine.
constexpr uint32_t kSpreadRuns = 5;

// One line for the median of the runs, followed by the spread of the ratio over all of them; the
// median run's ratio is returned.
double printSpread(const char* figure, const char* baseline, PRatio ratio, const PTimedPair (&runs)[kSpreadRuns]);

// Times `measure` (which returns a PTimedPair) kSpreadRuns times and prints the result with its
// spread; returns the median ratio.
template <class Measure>
double printFiveRuns(const char* figure, const char* baseline, PRatio ratio, Measure&& measure)
{
    PTimedPair runs[kSpreadRuns];
    for (PTimedPair& run : runs)
        run = measure();
    return printSpread(figure, baseline, ratio, runs);
}
// A section title.
void printTitle(const char* title);

// Inputs for a benchmark from a fixed seed, the same on every run; the engine's own random
// counter is never drawn from here.
class PInputRandom {
public:
    explicit PInputRandom(uint64_t seed) : m_state(seed) {}
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return uint32_t(m_state >> 16);
    }

private:
    uint64_t m_state;
};

} // namespace Plinth::PBench
