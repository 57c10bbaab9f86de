#include "game/finishing/FinishingContent.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include "engine/content/ContentJson.h"
#include "engine/content/ParallelLoad.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/PostEffect.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextPicture.h"

namespace Corvane::Covertake {

namespace content = engine::content;
using nlohmann::json;

namespace {

double Ranged(const json& object, const char* key, double low, double high, double fallback, std::string_view file,
              std::string_view where) {
    if (!object.contains(key)) return fallback;
    const double value = content::Number(object, key, file, where);
    if (value < low || value > high) {
        content::Fail(file, where, std::string("\"") + key + "\" is " + content::NumberText(value) + ", outside " +
                                       content::NumberText(low) + " .. " + content::NumberText(high));
    }
    return value;
}

engine::Color ReadColor(const json& value, std::string_view file, const std::string& where) {
    const glm::vec3 c = content::Vec3(value, file, where);
    for (int i = 0; i < 3; ++i) {
        if (c[i] < 0.0f || c[i] > 1.0f) content::Fail(file, where, "holds " + content::NumberText(c[i]) + ", outside 0 .. 1");
    }
    return engine::Color(c.x, c.y, c.z, 1.0f);
}

glm::vec2 ReadFraction(const json& value, std::string_view file, const std::string& where) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        content::Fail(file, where, "is not an [x, y] pair of numbers");
    }
    const glm::vec2 v(value[0].get<float>(), value[1].get<float>());
    if (!(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)) {
        content::Fail(file, where, "lies outside the cover (each of x and y is a fraction 0 .. 1)");
    }
    return v;
}

struct KindStyle {
    std::filesystem::path font;
    engine::TextPictureStyle style;
};

KindStyle ReadStyle(const json& root, const char* kind, std::string_view file) {
    const std::string where = std::string("\"") + kind + "\"";
    const json& style = content::Member(root, kind, file, "");
    content::OnlyKnownMembers(style, {"font", "size", "color", "tracking", "lineSpacing", "outline", "shadow"}, file, where);
    KindStyle result;
    const std::string fontName = content::String(style, "font", file, where);
    try {
        result.font = FindFontFile(fontName);
    } catch (const engine::ContentError& error) {
        content::Fail(file, where, error.what());
    }
    engine::TextPictureStyle& s = result.style;
    s.pixelSize = static_cast<int>(Ranged(style, "size", 8, 400, 64, file, where));
    if (style.contains("color")) s.color = ReadColor(style["color"], file, where + " \"color\"");
    s.tracking = static_cast<float>(Ranged(style, "tracking", -40, 200, 0, file, where));
    s.lineSpacing = static_cast<float>(Ranged(style, "lineSpacing", 0.5, 3, 1, file, where));
    const double outline = Ranged(style, "outline", 0, 20, 0, file, where);
    if (outline > 0.0) s.outline = engine::TextOutline{engine::Color(0.05f, 0.05f, 0.08f, 0.85f), static_cast<float>(outline)};
    const double shadow = Ranged(style, "shadow", 0, 1, 0, file, where);
    if (shadow > 0.0) {
        const float offset = std::max(2.0f, static_cast<float>(s.pixelSize) * 0.04f);
        s.shadow = engine::TextShadow{engine::Color(0.0f, 0.0f, 0.0f, static_cast<float>(shadow)), {offset, -offset}};
    }
    s.canvas = engine::TextCanvas::Trimmed;
    s.padding = 4;
    return result;
}

// A cover line read and checked, waiting to be drawn.
struct LineToDraw {
    std::string text;
    std::string where;  // the entry, for errors
    const KindStyle* kind = nullptr;
    engine::TextPictureStyle style;
};

// Reads and checks the entries of `list`, appending each checked line to `lines` before it reads the
// next, so that `lines` holds the lines before the faulty entry when an entry is refused.
void ReadLines(const json& root, const char* list, std::size_t atLeast, const KindStyle& style, std::string_view file,
               std::vector<LineToDraw>& lines) {
    const json& entries = content::Array(root, list, file, "");
    if (entries.size() < atLeast) {
        content::Fail(file, std::string("\"") + list + "\"",
                      "has " + std::to_string(entries.size()) + " entries; at least " + std::to_string(atLeast) + " are needed");
    }
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json& entry = entries[i];
        std::string where = content::EntryName(list, i, entry, "text");
        engine::TextPictureStyle lineStyle = style.style;
        std::string text;
        if (entry.is_string()) {
            text = entry.get<std::string>();
            where += " (" + content::Quote(text) + ")";
        } else {
            content::OnlyKnownMembers(entry, {"text", "color"}, file, where);
            text = content::String(entry, "text", file, where);
            if (entry.contains("color")) lineStyle.color = ReadColor(entry["color"], file, where + " \"color\"");
        }
        if (text.find_first_not_of(" \n") == std::string::npos) content::Fail(file, where, "has no text to draw");
        if (!seen.insert(text).second) content::Fail(file, where, "repeats the text of an earlier entry");
        lines.push_back({std::move(text), std::move(where), &style, lineStyle});
    }
}

// Draws one line; runs on any thread (its own font face, the line's own data; see ParallelLoad.h).
engine::TextPixels DrawLine(const LineToDraw& line, std::string_view file) {
    const std::shared_ptr<engine::Font> font = engine::Font::Load(line.kind->font);
    try {
        return engine::RenderTextPixels(*font, line.text, line.style);
    } catch (const std::invalid_argument& error) {
        // A line too long or too large to draw is a fault of this entry, not of the program.
        content::Fail(file, line.where, error.what());
    }
}

// Draws the lines in file order, stopping at the first that cannot be drawn: what the lines before a
// refused entry would have reported, had each been drawn as soon as it was read.
void DrawInOrder(const std::vector<LineToDraw>& lines, std::string_view file) {
    for (const LineToDraw& line : lines) DrawLine(line, file);
}

}  // namespace

// ---- Effects ---------------------------------------------------------------------------------------

std::vector<EffectDefinition> LoadEffects(const std::filesystem::path& file) {
    return ParseEffects(content::ReadText(file), file.filename().string(), file.parent_path());
}

std::vector<EffectDefinition> ParseEffects(std::string_view jsonText, std::string_view fileName,
                                           const std::filesystem::path& folder) {
    const json root = content::ParseJson(jsonText, fileName);
    return content::ReadingFile(fileName, [&] {
        content::OnlyKnownMembers(root, {"looks", "effects"}, fileName, "");
        const std::string looksName = content::String(root, "looks", fileName, "");
        const std::filesystem::path looksFile = content::FileInFolder(folder, looksName, "looks", fileName, "");
        std::vector<engine::PostEffectLook> looks;
        try {
            looks = engine::LoadPostEffectLooks(looksFile);
        } catch (const engine::ContentError& error) {
            // Say which entry sent the reader to the looks file, not only what is wrong with it.
            content::Fail(fileName, "\"looks\"", error.what());
        }
        const json& entries = content::Array(root, "effects", fileName, "");
        if (entries.empty()) content::Fail(fileName, "\"effects\"", "is empty; the retouch stage needs at least one effect");
        std::vector<EffectDefinition> effects;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const json& entry = entries[i];
            const std::string where = content::EntryName("effects", i, entry, "name");
            content::OnlyKnownMembers(entry, {"name", "look"}, fileName, where);
            EffectDefinition effect;
            effect.name = content::String(entry, "name", fileName, where);
            if (effect.name.empty()) content::Fail(fileName, where, "has an empty name");
            for (const EffectDefinition& earlier : effects) {
                if (earlier.name == effect.name) content::Fail(fileName, where, "has the name of an earlier effect");
            }
            const std::string lookName = content::String(entry, "look", fileName, where);
            const engine::PostEffectLook* look = engine::FindLook(looks, lookName);
            if (!look) content::Fail(fileName, where, "names the look " + content::Quote(lookName) + ", which " + looksName + " does not have");
            effect.look = *look;
            effects.push_back(std::move(effect));
        }
        return effects;
    });
}

std::vector<engine::Ref<Stagecraft::Common::CameraScrenCapture>> BuildEffectTemplates(
    engine::Scene& templates, const std::vector<EffectDefinition>& effects) {
    std::vector<engine::Ref<Stagecraft::Common::CameraScrenCapture>> result;
    for (const EffectDefinition& effect : effects) {
        engine::SceneObject* object = templates.CreateObject("Effect " + effect.name);
        object->AddComponent<engine::Camera>();
        object->AddComponent<engine::PostEffect>()->Configure(effect.look.setup);
        result.emplace_back(object->AddComponent<Stagecraft::Common::CameraScrenCapture>());
    }
    return result;
}

// ---- Cover texts -----------------------------------------------------------------------------------

std::vector<std::shared_ptr<engine::Picture>> CoverTexts::TitlePictures() const {
    std::vector<std::shared_ptr<engine::Picture>> pictures;
    for (const CoverLine& line : titles) pictures.push_back(line.picture);
    return pictures;
}

std::vector<std::shared_ptr<engine::Picture>> CoverTexts::SubtitlePictures() const {
    std::vector<std::shared_ptr<engine::Picture>> pictures;
    for (const CoverLine& line : subtitles) pictures.push_back(line.picture);
    return pictures;
}

DrawnCoverTexts DrawCoverTexts(const std::filesystem::path& file) {
    return DrawCoverTexts(content::ReadText(file), file.filename().string());
}

DrawnCoverTexts DrawCoverTexts(std::string_view jsonText, std::string_view fileName) {
    const json root = content::ParseJson(jsonText, fileName);
    return content::ReadingFile(fileName, [&] {
        content::OnlyKnownMembers(root, {"title", "subtitle", "titles", "subtitles", "titlePosition", "placeholders"},
                         fileName, "");
        const KindStyle titleStyle = ReadStyle(root, "title", fileName);
        const KindStyle subtitleStyle = ReadStyle(root, "subtitle", fileName);
        DrawnCoverTexts texts;
        texts.titlePosition = ReadFraction(content::Member(root, "titlePosition", fileName, ""), fileName, "\"titlePosition\"");
        const json& places = content::Array(root, "placeholders", fileName, "");
        if (places.size() < 4) {
            content::Fail(fileName, "\"placeholders\"",
                          "has " + std::to_string(places.size()) + " entries; the automatic cover needs at least 4");
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            texts.placeholders.push_back(ReadFraction(places[i], fileName, "placeholders[" + std::to_string(i) + "]"));
        }
        // Every line is read and checked first, then all are drawn at once on the loading threads; the
        // errors are the ones drawing each line right after reading it would give, in the same order.
        std::vector<LineToDraw> lines;
        std::size_t titleCount = 0;
        try {
            ReadLines(root, "titles", 2, titleStyle, fileName, lines);
            titleCount = lines.size();
            ReadLines(root, "subtitles", 4, subtitleStyle, fileName, lines);
        } catch (...) {
            DrawInOrder(lines, fileName);
            throw;
        }
        std::vector<engine::TextPixels> drawn =
            engine::ParallelLoad(lines.size(), [&](std::size_t i) { return DrawLine(lines[i], fileName); });
        for (std::size_t i = 0; i < lines.size(); ++i) {
            (i < titleCount ? texts.titles : texts.subtitles).push_back({std::move(lines[i].text), std::move(drawn[i])});
        }
        return texts;
    });
}

CoverTexts MakeCoverTexts(DrawnCoverTexts drawn) {
    CoverTexts texts;
    texts.titlePosition = drawn.titlePosition;
    texts.placeholders = std::move(drawn.placeholders);
    auto make = [](std::vector<DrawnCoverTexts::Line>& from, std::vector<CoverLine>& to) {
        for (DrawnCoverTexts::Line& line : from) {
            std::shared_ptr<engine::Picture> picture = engine::MakeTextPicture(std::move(line.pixels));
            picture->Name(line.text);
            to.push_back({std::move(line.text), std::move(picture)});
        }
    };
    make(drawn.titles, texts.titles);
    make(drawn.subtitles, texts.subtitles);
    return texts;
}

CoverTexts LoadCoverTexts(const std::filesystem::path& file) { return MakeCoverTexts(DrawCoverTexts(file)); }

CoverTexts ParseCoverTexts(std::string_view jsonText, std::string_view fileName) {
    return MakeCoverTexts(DrawCoverTexts(jsonText, fileName));
}

std::filesystem::path FindFontFile(std::string_view fileName) {
    if (fileName.empty() || fileName.find('/') != std::string_view::npos) {
        throw engine::ContentError("font " + content::Quote(fileName) + ": give a plain file name");
    }
    std::string searched;
    for (const std::filesystem::path& folder : engine::Fonts::SearchPaths()) {
        std::error_code error;
        const std::filesystem::path candidate = folder / std::string(fileName);
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        searched += " " + folder.string();
    }
    // Debian's font packages put their files in a folder per package below the system font folder.
    const std::filesystem::path system = "/usr/share/fonts";
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(system, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() == fileName && it->is_regular_file(error)) return it->path();
    }
    searched += " " + system.string() + " (and below)";
    throw engine::ContentError("font " + content::Quote(fileName) + " not found; searched:" + searched +
                               ". The cover typefaces ship in Debian font packages (see scripts/install-deps).");
}

}  // namespace Corvane::Covertake
