#pragma once
// Fonts: FreeType faces whose glyphs are rasterised on demand into the glyph half of the UI atlas,
// and the font files the UI finds at run time.
//
// Contents: Font (a face: metrics, glyphs, kerning, rendering a glyph to a bitmap for art); Fonts
// (finding font files by name on search paths).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>


namespace engine {

// ---- Font -----------------------------------------------------------------------------------------
class Font {
public:
    // Opens a font file; throws std::runtime_error naming the file when it cannot be read. Safe to
    // call from any thread (opening and closing faces is serialised); a font is then used by one
    // thread at a time.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::filesystem::path& File() const { return _file; }

    struct Metrics {
        float ascender;    // pixels above the baseline
        float descender;   // pixels below the baseline (negative)
        float lineHeight;  // baseline to baseline
    };
    Metrics GetMetrics(int pixelSize);

    // A glyph at a pixel size, with its place in the UI atlas (valid for the glyph generation it was
    // made in; asking again after the glyphs were wiped rasterises it anew). Missing characters give
    // the face's "missing" glyph.
    struct Glyph {
        float advance = 0.0f;  // pixels
        int left = 0;          // bitmap offset from the pen, pixels
        int top = 0;           // bitmap top above the baseline, pixels
        int width = 0;
        int height = 0;
        glm::vec2 uvMin{0.0f};  // atlas coordinates of the bitmap's bottom-left corner
        glm::vec2 uvMax{0.0f};  // and of its top-right corner
        std::uint32_t glyphIndex = 0;
    };
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    float Kerning(std::uint32_t leftGlyphIndex, std::uint32_t rightGlyphIndex, int pixelSize);
    bool HasCharacter(char32_t codepoint) const;

    // Renders one character into a fresh coverage bitmap (rows top to bottom), for art made from
    // glyphs (icons). `top` and `left` as in Glyph.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        float advance = 0.0f;
        std::uint32_t glyphIndex = 0;  // for Kerning
        std::vector<std::uint8_t> pixels;
    };
    Bitmap Render(char32_t codepoint, int pixelSize);

private:
    struct Library;
    Font() = default;
    void SetSize(int pixelSize);

    std::filesystem::path _file;
    std::shared_ptr<Library> _library;
    void* _face = nullptr;  // FT_Face
    int _currentSize = 0;
    bool _hasKerning = false;
    std::uint64_t _atlasGeneration = 0;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
};

// ---- Fonts ----------------------------------------------------------------------------------------
// Font files by name. The search path is, in order: the folders in the environment variable the
// program names with SearchPathVariable (colon separated; none until named), the folders given to
// AddSearchPath (the app adds assets/fonts), then the Debian font folders of fonts-dejavu-core and
// fonts-font-awesome. A missing file is an error that names the file, every folder searched, the
// package that ships it and the variable to set.
class Fonts {
public:
    static constexpr std::string_view kRegular = "DejaVuSans.ttf";
    static constexpr std::string_view kBold = "DejaVuSans-Bold.ttf";
    static constexpr std::string_view kIcons = "fontawesome-webfont.ttf";

    static void AddSearchPath(const std::filesystem::path& folder);
    // The environment variable whose folders are searched first; empty: none.
    static void SearchPathVariable(std::string name);
    static const std::string& SearchPathVariable();
    static std::vector<std::filesystem::path> SearchPaths();
    // The full path of a font file; throws std::runtime_error when no folder has it.
    static std::filesystem::path Locate(std::string_view fileName);
    // Loads (once) and returns the font; throws like Locate.
    static std::shared_ptr<Font> Get(std::string_view fileName);

    static std::shared_ptr<Font> Regular() { return Get(kRegular); }
    static std::shared_ptr<Font> Bold() { return Get(kBold); }
    static std::shared_ptr<Font> Icons() { return Get(kIcons); }
};

}  // namespace engine
