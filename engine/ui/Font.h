#pragma once
// Fonts: FreeType faces whose glyphs are rasterised on demand into the shared glyph atlas, and the
// font files the UI finds at run time.
//
// Contents: GlyphAtlas (one coverage texture shared by every font); Font (a face: metrics, glyphs,
// kerning, rendering a glyph to a bitmap for art); Fonts (finding font files by name on search paths).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/gl/UiDrawData.h"

namespace engine {

// ---- GlyphAtlas -------------------------------------------------------------------------------------
// Coverage bitmaps of rasterised glyphs, packed in rows. When it is full it is cleared and refilled
// from scratch (Generation() changes); whoever keeps atlas coordinates compares generations.
class GlyphAtlas {
public:
    static GlyphAtlas& Shared();
    explicit GlyphAtlas(int width = 1024, int height = 1024);

    // Finds room for a width x height bitmap (with a gap around it); false when full.
    bool Allocate(int width, int height, int& x, int& y);
    // Copies rows of coverage into the atlas at (x, y); `pitch` bytes per source row.
    void Write(int x, int y, int width, int height, const std::uint8_t* source, int pitch);
    void Clear();

    int Width() const { return _width; }
    int Height() const { return _height; }
    std::uint64_t Generation() const { return _generation; }
    UiAlphaAtlasView View() const { return {_pixels.data(), _width, _height, _version}; }

private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    std::uint64_t _generation = 1;
    std::uint64_t _version = 1;
};

// ---- Font -----------------------------------------------------------------------------------------
class Font {
public:
    // Opens a font file; throws std::runtime_error naming the file when it cannot be read.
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

    // A glyph at a pixel size, with its place in the shared atlas (valid for the atlas generation it
    // was made in; asking again after a clear rasterises it anew). Missing characters give the face's
    // "missing" glyph.
    struct Glyph {
        float advance = 0.0f;  // pixels
        int left = 0;          // bitmap offset from the pen, pixels
        int top = 0;           // bitmap top above the baseline, pixels
        int width = 0;
        int height = 0;
        glm::vec2 uvMin{0.0f};  // atlas coordinates, v grows upward like the bitmap rows flipped
        glm::vec2 uvMax{0.0f};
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
// Font files by name. The search path is, in order: the folders in $COVERTAKE_FONT_PATH (colon
// separated), the folders given to AddSearchPath (the app adds assets/fonts), then the Debian font
// folders of fonts-dejavu-core and fonts-font-awesome. A missing file is an error that names the file,
// every folder searched and the package that ships it.
class Fonts {
public:
    static constexpr std::string_view kRegular = "DejaVuSans.ttf";
    static constexpr std::string_view kBold = "DejaVuSans-Bold.ttf";
    static constexpr std::string_view kIcons = "fontawesome-webfont.ttf";

    static void AddSearchPath(const std::filesystem::path& folder);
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
