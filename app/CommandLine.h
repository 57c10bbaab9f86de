#pragma once
// The command line of the covertake program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/AutoplayPolicy.h"

namespace Corvane::Covertake::App {

// Frame numbers are counted in int by the world and the renderer; the command line refuses more.
inline constexpr long kMaxFrames = 2147483647;
// The range of --fixed-dt, in seconds per frame.
inline constexpr double kMinFixedDt = 1e-4;
inline constexpr double kMaxFixedDt = 1.0;

struct Options {
    bool headless = false;
    int width = 0;   // 0: the default for the mode (540x960 window, 1080x1920 headless)
    int height = 0;
    std::optional<long> frames;        // exit after this many frames (1 to kMaxFrames)
    std::optional<double> fixedDt;     // seconds per frame; real time when absent
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;
    std::string scene;                 // empty: the game
    bool resetProgress = false;
    std::optional<std::filesystem::path> screenshot;
    long screenshotFrame = 1;          // 1 to kMaxFrames
    std::optional<AutoplayPolicy> autoplay;     // the game plays itself through the scripted pointer
    std::optional<long> levels;                 // with autoplay: exit after this many completed levels
    std::optional<std::filesystem::path> shots; // with autoplay: a folder for a PNG per stage and verdict
    bool keepCovers = true;                          // --no-covers turns keeping finished covers off
    std::optional<std::filesystem::path> exportCovers; // copy every kept cover into this folder and exit
    std::optional<std::filesystem::path> audioOut;  // record the sound into this WAV file instead of playing it
    bool audioDevice = false;  // play on the sound device in a headless run too (a window run always does)
    // Window runs: the frame-rate cap; 0 uncapped; absent: paced to the display.
    std::optional<int> fps;
    std::optional<std::filesystem::path> record;  // write the run's input, frame by frame, into this file
    std::optional<std::filesystem::path> replay;  // play a recorded run back, headless
    bool help = false;
    bool version = false;              // print the name and version, then exit
};

inline constexpr int kMaxFps = 1000;

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// "covertake 0.9.0": the program's name and the project's version, one line.
std::string VersionText();
// "0.9.0": the project's version alone (recordings carry it).
std::string VersionNumber();

}  // namespace Corvane::Covertake::App
