#include "engine/ui/Font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/ui/UiAtlas.h"

namespace engine {

// ---- Font -----------------------------------------------------------------------------------------

struct Font::Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0) throw std::runtime_error("FreeType could not be initialised.");
    }
    ~Library() { FT_Done_FreeType(handle); }
};

namespace {

// FreeType lets faces of one library be used on different threads, one thread per face, as long as
// opening and closing faces (and the library) is serialised: this lock does that, and guards the
// shared library handle.
std::mutex& LibraryLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    const std::lock_guard<std::mutex> locked(LibraryLock());
    static std::weak_ptr<Library> shared;
    std::shared_ptr<Library> library = shared.lock();
    if (!library) {
        library = std::make_shared<Library>();
        shared = library;
    }
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(library->handle, file.c_str(), 0, &face);
    if (error != 0) {
        throw std::runtime_error("Cannot open the font file '" + file.string() + "' (FreeType error " +
                                 std::to_string(error) + ").");
    }
    auto font = std::shared_ptr<Font>(new Font());
    font->_file = file;
    font->_library = std::move(library);
    font->_face = face;
    font->_hasKerning = FT_HAS_KERNING(face);
    return font;
}

Font::~Font() {
    const std::lock_guard<std::mutex> locked(LibraryLock());
    if (_face) FT_Done_Face(static_cast<FT_Face>(_face));
    _library.reset();  // the last face of a library closes the library, under the same lock
}

void Font::SetSize(int pixelSize) {
    if (pixelSize == _currentSize) return;
    FT_Set_Pixel_Sizes(static_cast<FT_Face>(_face), 0, static_cast<FT_UInt>(std::max(1, pixelSize)));
    _currentSize = pixelSize;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
    SetSize(pixelSize);
    const FT_Size_Metrics& m = static_cast<FT_Face>(_face)->size->metrics;
    return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
            static_cast<float>(m.height) / 64.0f};
}

bool Font::HasCharacter(char32_t codepoint) const {
    return FT_Get_Char_Index(static_cast<FT_Face>(_face), codepoint) != 0;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
    UiAtlas& atlas = UiAtlas::Shared();
    if (_atlasGeneration != atlas.GlyphGeneration()) {
        _glyphs.clear();
        _atlasGeneration = atlas.GlyphGeneration();
    }
    const std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixelSize & 0xffff);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    FT_Face face = static_cast<FT_Face>(_face);
    SetSize(pixelSize);
    Glyph glyph;
    glyph.glyphIndex = FT_Get_Char_Index(face, codepoint);
    if (FT_Load_Glyph(face, glyph.glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        if (glyph.width > 0 && glyph.height > 0) {
            UiAtlas::Region region;
            if (!atlas.AllocateGlyph(glyph.width, glyph.height, region)) {
                // Full: start over. Callers notice the new generation and lay their text out again.
                atlas.ClearGlyphs();
                _glyphs.clear();
                _atlasGeneration = atlas.GlyphGeneration();
                if (!atlas.AllocateGlyph(glyph.width, glyph.height, region)) {
                    glyph.width = glyph.height = 0;  // larger than the whole glyph half: drawn as nothing
                }
            }
            if (glyph.width > 0) {
                atlas.WriteCoverageTopDown(region, bitmap.buffer, bitmap.pitch);
                const Rect uv = atlas.UvRect(region);
                glyph.uvMin = uv.Min();
                glyph.uvMax = uv.Max();
            }
        }
    }
    return _glyphs.emplace(key, glyph).first->second;
}

float Font::Kerning(std::uint32_t leftGlyphIndex, std::uint32_t rightGlyphIndex, int pixelSize) {
    if (!_hasKerning || leftGlyphIndex == 0 || rightGlyphIndex == 0) return 0.0f;
    SetSize(pixelSize);
    FT_Vector kerning{};
    if (FT_Get_Kerning(static_cast<FT_Face>(_face), leftGlyphIndex, rightGlyphIndex, FT_KERNING_DEFAULT, &kerning) != 0) {
        return 0.0f;
    }
    return static_cast<float>(kerning.x) / 64.0f;
}

Font::Bitmap Font::Render(char32_t codepoint, int pixelSize) {
    FT_Face face = static_cast<FT_Face>(_face);
    SetSize(pixelSize);
    Bitmap out;
    out.glyphIndex = FT_Get_Char_Index(face, codepoint);
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) != 0) return out;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int row = 0; row < out.height; ++row) {
        std::memcpy(&out.pixels[static_cast<std::size_t>(row) * out.width], bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                    static_cast<std::size_t>(out.width));
    }
    return out;
}

// ---- Fonts ----------------------------------------------------------------------------------------

namespace {

std::vector<std::filesystem::path>& ExtraPaths() {
    static std::vector<std::filesystem::path> paths;
    return paths;
}

std::string& PathVariable() {
    static std::string name;
    return name;
}

std::map<std::string, std::shared_ptr<Font>, std::less<>>& LoadedFonts() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}

}  // namespace

void Fonts::AddSearchPath(const std::filesystem::path& folder) {
    auto& paths = ExtraPaths();
    if (std::find(paths.begin(), paths.end(), folder) == paths.end()) paths.push_back(folder);
}

void Fonts::SearchPathVariable(std::string name) { PathVariable() = std::move(name); }

const std::string& Fonts::SearchPathVariable() { return PathVariable(); }

std::vector<std::filesystem::path> Fonts::SearchPaths() {
    std::vector<std::filesystem::path> paths;
    const char* env = PathVariable().empty() ? nullptr : std::getenv(PathVariable().c_str());
    if (env) {
        std::string_view rest(env);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view part = rest.substr(0, colon);
            if (!part.empty()) paths.emplace_back(std::string(part));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const auto& path : ExtraPaths()) paths.push_back(path);
    paths.emplace_back("/usr/share/fonts/truetype/dejavu");
    paths.emplace_back("/usr/share/fonts/truetype/font-awesome");
    return paths;
}

std::filesystem::path Fonts::Locate(std::string_view fileName) {
    const auto paths = SearchPaths();
    for (const auto& folder : paths) {
        std::error_code error;
        const auto candidate = folder / std::string(fileName);
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    std::string message = "Font file '" + std::string(fileName) + "' not found; searched:";
    for (const auto& folder : paths) message += " " + folder.string();
    const bool icons = fileName.find("fontawesome") != std::string_view::npos;
    message += icons ? ". It ships in the Debian package fonts-font-awesome."
                     : ". DejaVu fonts ship in the Debian package fonts-dejavu-core.";
    if (!PathVariable().empty()) message += " Set " + PathVariable() + " to a folder that has it.";
    throw std::runtime_error(message);
}

std::shared_ptr<Font> Fonts::Get(std::string_view fileName) {
    auto& fonts = LoadedFonts();
    if (auto it = fonts.find(fileName); it != fonts.end()) return it->second;
    auto font = Font::Load(Locate(fileName));
    fonts.emplace(std::string(fileName), font);
    return font;
}

}  // namespace engine
