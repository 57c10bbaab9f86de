#pragma once
// Small 16-bit PCM WAV files for sound tests: write a clip of known samples, read a recording back,
// and measure its energy over a stretch of time.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::test {

struct WavData {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;  // interleaved

    long long Frames() const { return channels ? static_cast<long long>(samples.size()) / channels : 0; }
    // Root mean square of the frames [first, first + count), 0..1.
    double Rms(long long first, long long count) const {
        double sum = 0.0;
        long long n = 0;
        for (long long f = std::max(0LL, first); f < std::min(Frames(), first + count); ++f) {
            for (int c = 0; c < channels; ++c) {
                const double s = samples[static_cast<std::size_t>(f * channels + c)] / 32768.0;
                sum += s * s;
                ++n;
            }
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    // The first frame at or after `from` whose absolute sample passes `threshold` (0..1), or -1.
    long long FirstAbove(double threshold, long long from = 0) const {
        for (long long f = std::max(0LL, from); f < Frames(); ++f) {
            for (int c = 0; c < channels; ++c) {
                if (std::abs(samples[static_cast<std::size_t>(f * channels + c)] / 32768.0) > threshold) return f;
            }
        }
        return -1;
    }
};

inline void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels, int rate) {
    std::ofstream out(file, std::ios::binary);
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    put(36 + bytes, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    out << "data";
    put(bytes, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
}

// Reads a canonical 44-byte-header PCM file (as the engine's recorder writes); throws otherwise.
inline WavData ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = [&](std::size_t offset, int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
        return value;
    };
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 36, bytes.begin() + 40) != "data" || at(34, 2) != 16) {
        throw std::runtime_error(file.string() + " is not a 16-bit PCM WAV file with a plain header");
    }
    WavData wav;
    wav.channels = static_cast<int>(at(22, 2));
    wav.rate = static_cast<int>(at(24, 4));
    const std::uint32_t dataBytes = at(40, 4);
    if (44 + static_cast<std::size_t>(dataBytes) != bytes.size()) {
        throw std::runtime_error(file.string() + ": the header's data size does not match the file");
    }
    wav.samples.resize(dataBytes / 2);
    for (std::size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<std::int16_t>(at(44 + 2 * i, 2));
    return wav;
}

}  // namespace engine::test
