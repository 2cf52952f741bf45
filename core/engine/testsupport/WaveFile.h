#pragma once
// A 16-bit stereo wave file as OpenAL's wave writer writes it, read back for the levels, pitches and
// onsets of what was heard.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Plinth::Testing {

struct WaveFile {
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
    // Interleaved left and right samples.
    std::vector<int16_t> samples;

    size_t frames() const { return samples.size() / 2; }
    // RMS of one channel (0 left, 1 right, 2 both) over [from, from + count) frames, in dBFS.
    double level(size_t from, size_t count, int channel) const
    {
        double sum = 0.0;
        size_t n = 0;
        for (size_t f = from; f < std::min(from + count, frames()); ++f) {
            for (int c = 0; c < 2; ++c) {
                if (channel == 2 || channel == c) {
                    const double x = samples[f * 2 + c] / 32768.0;
                    sum += x * x;
                    ++n;
                }
            }
        }
        return n && sum > 0.0 ? 10.0 * std::log10(sum / n) : -200.0;
    }
    // Upward zero crossings of one channel per second over [from, from + count) frames.
    double frequency(size_t from, size_t count, int channel) const
    {
        int crossings = 0;
        for (size_t f = from + 1; f < std::min(from + count, frames()); ++f)
            crossings += samples[(f - 1) * 2 + channel] < 0 && samples[f * 2 + channel] >= 0;
        return crossings * double(rate) / double(count);
    }
    // The level of one frequency in one channel over [from, from + count) frames, in dB of a full
    // scale sine: a Hann-windowed bin of the discrete Fourier transform, so that nearby frequencies
    // leak little into it.
    double spectrumLevel(size_t from, size_t count, int channel, double hertz) const
    {
        const double step = 2.0 * M_PI * hertz / double(rate);
        double re = 0.0, im = 0.0, window = 0.0;
        for (size_t i = 0; i < count && from + i < frames(); ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count));
            const double x = w * samples[(from + i) * 2 + channel] / 32768.0;
            re += x * std::cos(step * double(i));
            im -= x * std::sin(step * double(i));
            window += w;
        }
        const double amplitude = window > 0.0 ? 2.0 * std::hypot(re, im) / window : 0.0;
        return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -200.0;
    }
    // The first frame from `from` on where either channel passes `threshold` (full scale 1).
    size_t onset(size_t from, double threshold) const
    {
        for (size_t f = from; f < frames(); ++f) {
            if (std::abs(samples[f * 2]) > threshold * 32768 || std::abs(samples[f * 2 + 1]) > threshold * 32768)
                return f;
        }
        return frames();
    }
    // The largest magnitude of any sample, full scale 32768.
    int32_t peak() const
    {
        int32_t largest = 0;
        for (int16_t sample : samples)
            largest = std::max(largest, std::abs(int32_t(sample)));
        return largest;
    }
};

// The file at the host path; empty samples when it holds no data chunk. A data chunk whose size is
// not written yet (a file still being written) reads to the file's end.
inline WaveFile readWaveFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    WaveFile wave;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        memcpy(&size, &bytes[at + 4], 4);
        const std::string id(&bytes[at], 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            memcpy(&wave.channels, &bytes[at + 10], 2);
            memcpy(&wave.rate, &bytes[at + 12], 4);
            memcpy(&wave.bits, &bytes[at + 22], 2);
        } else if (id == "data") {
            const size_t available = bytes.size() - at - 8;
            const size_t count = (size == 0 ? available : std::min<size_t>(size, available)) / 2;
            wave.samples.resize(count);
            memcpy(wave.samples.data(), &bytes[at + 8], count * 2);
            break;
        }
        at += 8 + size;
    }
    return wave;
}

} // namespace Plinth::Testing
