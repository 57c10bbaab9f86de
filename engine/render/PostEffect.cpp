/*
 * Turns grading settings into a three-dimensional colour table, or reads such a table from text,
 * and looks colours up in it. ColorGrading::Apply computes one colour, and FromGrading runs it for
 * each grid point. A named cube file takes precedence: AfterConfigure loads it into a fresh slot,
 * and Lut() builds from the grading only while that slot is empty. Tables from both sources use
 * one layout, with red changing fastest, then green, then blue, and Sample depends on it.
 */
#include "engine/render/PostEffect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {
// Rec. 709 luminance weights. They add up to 1, so a grey has its own value as luminance.
constexpr glm::vec3 kLuma(0.2126f, 0.7152f, 0.0722f);

// The whole word has to be a number, so "1.5x" fails. std::from_chars ignores the locale, so the
// decimal sign is a point on any system.
bool ParseFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A word of the file in quotes, cut short: a broken file may hold a huge one.
std::string Quoted(std::string_view word) {
    constexpr std::size_t kShown = 40;
    return "\"" + std::string(word.substr(0, kShown)) + (word.size() > kShown ? "…\"" : "\"");
}

// The words are views into the line and stay valid only as long as its text. Treating the carriage
// return as a space lets files with Windows line ends through.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}
}  // namespace

// The steps do not commute, so changing their order changes the look of existing settings.
glm::vec3 ColorGrading::Apply(glm::vec3 c) const {
    // Exposure counts in stops: +1 doubles the light, -1 halves it.
    c *= std::exp2(exposure);
    // White balance: warm raises red and lowers blue; magenta tint lowers green.
    c *= glm::vec3(1.0f + 0.18f * temperature + 0.04f * tint, 1.0f - 0.06f * tint,
                   1.0f - 0.22f * temperature + 0.04f * tint);
    // Mid grey 0.5 stays fixed. At contrast 1.2, 0.75 becomes 0.8 and 0.25 becomes 0.2.
    c = (c - 0.5f) * contrast + 0.5f;
    c = glm::max(c, glm::vec3(0.0f));
    const float luma = glm::dot(c, kLuma);
    // Moves each channel away from or towards the grey of equal luminance: 0 gives grey, 1 changes
    // nothing. Above 1 a channel can fall below zero, hence the next clamp.
    c = glm::vec3(luma) + (c - glm::vec3(luma)) * saturation;
    c = glm::max(c, glm::vec3(0.0f));
    // Lift acts most on the darks: black becomes gain * lift, while white becomes gain whatever
    // the lift.
    c = gain * (c + lift * (glm::vec3(1.0f) - c));
    // A negative base would give NaN in pow, and a gamma of 0 would divide by zero, so both are
    // limited first.
    c = glm::pow(glm::max(c, glm::vec3(0.0f)), 1.0f / glm::max(gamma, glm::vec3(0.01f)));
    if (toneAmount > 0.0f) {
        const float l = glm::dot(c, kLuma);
        // Toning keeps the luminance: the tone colour is scaled so that white stays white-ish.
        const glm::vec3 toned = glm::vec3(l) * toneColor / std::max(glm::dot(toneColor, kLuma), 0.01f);
        c = glm::mix(c, toned, toneAmount);
    }
    return glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f));
}

std::shared_ptr<ColorLut> ColorLut::FromGrading(const ColorGrading& grading, int size) {
    // At least 2 entries per axis, or the scale below would divide by zero.
    size = std::clamp(size, 2, 64);
    std::vector<glm::vec3> entries;
    entries.reserve(static_cast<std::size_t>(size) * size * size);
    const float scale = 1.0f / static_cast<float>(size - 1);
    // Blue is the outer loop and red the inner one, matching the index (b * size + g) * size + r
    // in Sample.
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                entries.push_back(grading.Apply(glm::vec3(r, g, b) * scale));
            }
        }
    }
    return std::shared_ptr<ColorLut>(new ColorLut(size, std::move(entries)));
}

std::shared_ptr<ColorLut> ColorLut::LoadCube(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open colour table \"" + file.string() + "\"");
    std::stringstream text;
    text << in.rdbuf();
    return ParseCube(text.str(), file.string());
}

std::shared_ptr<ColorLut> ColorLut::ParseCube(std::string_view text, const std::string& sourceName) {
    int size = 0;
    glm::vec3 domainMin(0.0f), domainMax(1.0f);
    std::vector<glm::vec3> entries;
    int lineNumber = 0;
    // Returns the exception instead of throwing it, so that each call site reads as a throw. The
    // line number is captured by reference and is therefore the current one.
    auto fail = [&](const std::string& what) -> std::runtime_error {
        return std::runtime_error("Colour table \"" + sourceName + "\", line " + std::to_string(lineNumber) + ": " + what);
    };
    auto parseTriple = [&](const std::vector<std::string_view>& words, std::size_t first) {
        // The count must match exactly: first is 1 after a keyword and 0 on a data line, so a
        // fourth number is an error too.
        if (words.size() != first + 3) throw fail("expected three numbers");
        glm::vec3 v;
        for (int i = 0; i < 3; ++i) {
            if (!ParseFloat(words[first + i], v[i])) throw fail(Quoted(words[first + i]) + " is not a number");
        }
        return v;
    };
    std::size_t pos = 0;
    while (pos <= text.size()) {
        // Without a further newline find returns npos, and the minimum turns that into the end of
        // the text, so an unterminated last line is still read.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto words = Words(line);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const std::string_view key = words[0];
        if (key == "TITLE" || key == "LUT_1D_INPUT_RANGE" || key == "LUT_3D_INPUT_RANGE") continue;
        if (key == "LUT_1D_SIZE") throw fail("1D tables are not supported");
        if (key == "LUT_3D_SIZE") {
            if (words.size() != 2 || !std::from_chars(words[1].data(), words[1].data() + words[1].size(), size).ptr ||
                size < 2 || size > 256) {
                throw fail("bad LUT_3D_SIZE");
            }
            // Reserve no more than a small table's worth up front: the entries that follow, not the
            // declared size, decide how much a file can make us allocate.
            entries.reserve(std::min<std::size_t>(static_cast<std::size_t>(size) * size * size, 65536));
            continue;
        }
        if (key == "DOMAIN_MIN") {
            domainMin = parseTriple(words, 1);
            continue;
        }
        if (key == "DOMAIN_MAX") {
            domainMax = parseTriple(words, 1);
            continue;
        }
        if (size == 0) throw fail("data before LUT_3D_SIZE");
        glm::vec3 v = parseTriple(words, 0);
        // Stops at the first surplus entry, so a long file cannot grow the table past its declared
        // size.
        if (entries.size() >= static_cast<std::size_t>(size) * size * size) throw fail("more entries than LUT_3D_SIZE^3");
        entries.push_back(glm::clamp((v - domainMin) / glm::max(domainMax - domainMin, glm::vec3(1e-6f)), 0.0f, 1.0f));
        if (end == text.size()) break;
    }
    if (size == 0) throw fail("no LUT_3D_SIZE");
    const std::size_t expected = static_cast<std::size_t>(size) * size * size;
    // Surplus was refused above, so this catches tables that end early.
    if (entries.size() != expected) {
        throw fail(std::to_string(entries.size()) + " entries, expected " + std::to_string(expected));
    }
    return std::shared_ptr<ColorLut>(new ColorLut(size, std::move(entries)));
}

ColorLut::ColorLut(int size, std::vector<glm::vec3> entries) : _size(size), _entries(std::move(entries)) {}

// Blends the eight table entries around the colour, weighted by closeness; input outside 0..1 is
// clamped to the edge.
glm::vec3 ColorLut::Sample(glm::vec3 color) const {
    const glm::vec3 p = glm::clamp(color, 0.0f, 1.0f) * static_cast<float>(_size - 1);
    // Capped at size - 2 so that the neighbour at + 1 exists. With size 17, a channel of 1.0 gives
    // p = 16, i0 = 15 and f = 1, which puts the full weight on entry 16.
    const glm::ivec3 i0 = glm::min(glm::ivec3(p), glm::ivec3(_size - 2));
    const glm::vec3 f = p - glm::vec3(i0);
    auto at = [&](int r, int g, int b) { return _entries[(static_cast<std::size_t>(b) * _size + g) * _size + r]; };
    glm::vec3 result(0.0f);
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the lower or upper neighbour in red, green and blue.
        const int dr = corner & 1, dg = (corner >> 1) & 1, db = (corner >> 2) & 1;
        const float w = (dr ? f.r : 1 - f.r) * (dg ? f.g : 1 - f.g) * (db ? f.b : 1 - f.b);
        result += w * at(i0.r + dr, i0.g + dg, i0.b + db);
    }
    return result;
}

void PostEffect::AfterConfigure() {
    // 0 stands for off. A single level is raised to 2, and 300 becomes 255.
    _posterizeLevels = _posterizeLevels <= 0 ? 0 : std::clamp(static_cast<int>(_posterizeLevels), 2, 255);
    _vignette = std::clamp(static_cast<float>(_vignette), 0.0f, 1.0f);
    _grain = std::clamp(static_cast<float>(_grain), 0.0f, 1.0f);
    // A fresh slot drops the table made from earlier settings; whoever still holds the old slot
    // keeps its table.
    _lut = std::make_shared<LutSlot>();
    if (_cubeFile.empty()) return;
    try {
        _lut->lut = ColorLut::LoadCube(_cubeFile);
    } catch (...) {
        // Forgets the name before passing the error on, so the next configure does not fail on the
        // same file and Lut() uses the grading.
        _cubeFile.clear();
        throw;
    }
}

const std::shared_ptr<ColorLut>& PostEffect::Lut() {
    // Built on first use and then kept, so later grading changes show only after AfterConfigure
    // has replaced the slot.
    if (!_lut->lut) _lut->lut = ColorLut::FromGrading(_grading);
    return _lut->lut;
}

}  // namespace engine
