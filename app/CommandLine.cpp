#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Corvane::Covertake::App {
namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

// A whole number from `low` to `high`; out-of-range text (even one that overflows) is refused.
bool ParseCount(const std::string& text, long low, long high, long& out) {
    long long value = 0;
    if (!ParseNumber(text, value) || value < low || value > high) return false;
    out = static_cast<long>(value);
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width >= 16 &&
           height >= 16 && width <= 16384 && height <= 16384;
}

}  // namespace

std::string UsageText() {
    return "Usage: covertake [options]\n"
           "  --headless            run without a window (offscreen GL), default size 1080x1920\n"
           "  --size WxH            window or surface size in pixels (window default 540x960)\n"
           "  --frames N            exit after N frames\n"
           "  --fixed-dt S          advance every frame by S seconds instead of real time\n"
           "  --seed N              seed the random generator (replays a run)\n"
           "  --data-dir D          folder for saves and the log (default $XDG_DATA_HOME/covertake)\n"
           "  --content-dir D       folder of the game's content (default: content/ beside the program's source)\n"
           "  --scene NAME          build another scene than the game (see the list below)\n"
           "  --reset-progress      forget the level, money and tutorial counters before starting\n"
           "  --screenshot FILE     write the frame given by --at-frame to a PNG file\n"
           "  --at-frame N          the frame for --screenshot (default 1)\n"
           "  --autoplay POLICY     the game plays itself through the pointer: perfect, wrong, random or\n"
           "                        newcomer; prints one line per completed level at exit\n"
           "  --levels N            with --autoplay: exit after N completed levels\n"
           "  --shots DIR           with --autoplay: write a PNG at each stage's first settled frame and at\n"
           "                        each verdict, named by level and stage\n"
           "  --audio-out FILE      record the game's sound into a WAV file, in step with the frames\n"
           "                        (a fixed-step run records the same file every time)\n"
           "  --audio-device        play sound on the sound device in a headless run too\n"
           "  --fps N               window runs: at most N frames a second (0: uncapped); default: the\n"
           "                        display's rate\n"
           "Frame counts run from 1 to 2147483647. Exit codes: 0 fine, 1 a failure (start-up, scene\n"
           "build, an unobserved failure in a headless run, a screenshot not written), 2 a bad option\n"
           "or path, 128+N stopped by signal N (SIGTERM, SIGINT); with --autoplay also 3 a level stalled (no\n"
           "stage progress for 60 s of game time), 4 a level missed the policy's expectation.\n"
           "  --no-covers           do not keep the finished covers (kept by default in covers/ of the data\n"
           "                        folder, the newest 1000 at most)\n"
           "  --export-covers DIR   copy every kept cover into the existing folder DIR and exit (0, or 2 for\n"
           "                        a folder that is missing or cannot take files)\n"
           "  --record FILE         write every input event of the run with its frame into FILE (JSON\n"
           "                        lines, with the seed, size and version); without it the run's input\n"
           "                        goes to last-run-input.jsonl in the data folder\n"
           "  --replay FILE         play a recorded run back frame for frame, headless, from the same\n"
           "                        save (an empty --data-dir gets the recorded start); 2 for a file from\n"
           "                        another version or with a damaged line\n"
           
           "  --help                show this text\n"
           "  --version             print the program's name and version\n";
}

std::string VersionText() { return "covertake " COVERTAKE_VERSION "\n"; }
std::string VersionNumber() { return COVERTAKE_VERSION; }

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--audio-device") {
            o.audioDevice = true;
        } else if (flag == "--reset-progress") {
            o.resetProgress = true;
        } else if (flag == "--no-covers") {
            o.keepCovers = false;
        } else if (flag == "--export-covers") {
            if (!value(v) || v.empty()) return fail("--export-covers needs a folder");
            o.exportCovers = v;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height)) {
                return fail("--size needs WIDTHxHEIGHT in pixels, 16 to 16384 each (for example 540x960)");
            }
        } else if (flag == "--frames") {
            long frames = 0;
            if (!value(v) || !ParseCount(v, 1, kMaxFrames, frames)) {
                return fail("--frames needs a whole number from 1 to " + std::to_string(kMaxFrames));
            }
            o.frames = frames;
        } else if (flag == "--fixed-dt") {
            double dt = 0;
            // Below a tenth of a millisecond a frame moves game time so little that the game's timed
            // waits (and the bot's stall guard, which counts game time) would take years of frames.
            if (!value(v) || !ParseNumber(v, dt) || !std::isfinite(dt) || dt < kMinFixedDt || dt > kMaxFixedDt) {
                return fail("--fixed-dt needs seconds per frame, from 0.0001 to 1 (for example 0.016666)");
            }
            o.fixedDt = dt;
        } else if (flag == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed)) {
                return fail("--seed needs a whole number from 0 to " + std::to_string(UINT64_MAX));
            }
            o.seed = seed;
        } else if (flag == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (flag == "--content-dir") {
            if (!value(v) || v.empty()) return fail("--content-dir needs a folder");
            o.contentDir = v;
        } else if (flag == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            o.scene = v;
        } else if (flag == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a PNG file name");
            o.screenshot = v;
        } else if (flag == "--at-frame") {
            long frame = 0;
            if (!value(v) || !ParseCount(v, 1, kMaxFrames, frame)) {
                return fail("--at-frame needs a whole number from 1 to " + std::to_string(kMaxFrames));
            }
            o.screenshotFrame = frame;
        } else if (flag == "--autoplay") {
            if (!value(v) || !(o.autoplay = ParseAutoplayPolicy(v))) {
                return fail("--autoplay needs a policy: " + AutoplayPolicyList());
            }
        } else if (flag == "--levels") {
            long levels = 0;
            if (!value(v) || !ParseCount(v, 1, kMaxFrames, levels)) {
                return fail("--levels needs a whole number from 1 to " + std::to_string(kMaxFrames));
            }
            o.levels = levels;
        } else if (flag == "--audio-out") {
            if (!value(v) || v.empty()) return fail("--audio-out needs a WAV file name");
            o.audioOut = v;
        } else if (flag == "--shots") {
            if (!value(v) || v.empty()) return fail("--shots needs a folder");
            o.shots = v;
        } else if (flag == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file name");
            o.record = v;
        } else if (flag == "--replay") {
            if (!value(v) || v.empty()) return fail("--replay needs a recorded file");
            o.replay = v;
        } else if (flag == "--fps") {
            long fps = 0;
            if (!value(v) || !ParseCount(v, 0, kMaxFps, fps)) {
                return fail("--fps needs a whole number from 0 (uncapped) to " + std::to_string(kMaxFps));
            }
            o.fps = static_cast<int>(fps);
        } else {
            return fail("unknown option '" + flag + "' (see --help)");
        }
    }
    if (o.replay) {
        // The recording says how the run started and what it was given; a second say is refused.
        const std::pair<bool, const char*> conflicts[] = {
            {o.autoplay.has_value(), "--autoplay"}, {o.seed.has_value(), "--seed"},
            {o.width != 0, "--size"},              {o.fixedDt.has_value(), "--fixed-dt"},
            {!o.scene.empty(), "--scene"},         {o.resetProgress, "--reset-progress"},
            {!o.keepCovers, "--no-covers"},        {o.fps.has_value(), "--fps"},
            {o.exportCovers.has_value(), "--export-covers"}};
        for (const auto& [given, name] : conflicts) {
            if (given) return fail(std::string("--replay takes ") + name + " from the recording; leave it out");
        }
        o.headless = true;
    }
    if ((o.levels || o.shots) && !o.autoplay) {
        return fail(std::string(o.levels ? "--levels" : "--shots") + " works only with --autoplay");
    }
    if (o.autoplay && !o.scene.empty() && o.scene != "game") {
        return fail("--autoplay plays the game; it cannot drive the scene '" + o.scene + "'");
    }
    if (o.audioOut && o.audioDevice) return fail("--audio-out records the sound; it cannot also play it (--audio-device)");
    if (o.fps && o.headless) {
        return fail("--fps paces a window; headless runs step as fast as they can");
    }
    if (o.screenshot && o.frames && *o.frames < o.screenshotFrame) {
        return fail("--at-frame " + std::to_string(o.screenshotFrame) + " comes after the last frame (--frames " +
                    std::to_string(*o.frames) + ")");
    }
    return result;
}

}  // namespace Corvane::Covertake::App
