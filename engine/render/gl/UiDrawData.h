#pragma once
// What the UI hands the GL side to draw: one vertex and index list for the whole overlay, cut into
// commands that each bind one picture texture. No GL here; engine/ui fills it, UiBatch draws it.
//
// Every vertex says how it is coloured (its kind), so solid shapes and text never force a new
// command: only a textured vertex whose texture differs from the current command's starts one.
// Clipping (masks) is a per-vertex screen rectangle tested in the fragment stage, so clipped and
// unclipped elements share commands too.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture2D;

enum class UiVertexKind : std::uint8_t {
    Textured = 0,  // colour x texel of the command's texture
    Glyph = 1,     // colour with alpha x coverage from the glyph atlas
    Solid = 2,     // colour only
};

// Screen pixels, origin bottom left. The clip rectangle is (xMin, yMin, xMax, yMax), half-open.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    std::uint32_t color;  // RGBA8, red in the lowest byte
    float kind;           // a UiVertexKind as a float, for the shader
    glm::vec4 clip;
};

struct UiDrawCommand {
    const Texture2D* texture = nullptr;  // null while the command holds no textured vertex
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// A clip rectangle that lets everything through.
inline constexpr glm::vec4 kUiNoClip{-1e9f, -1e9f, 1e9f, 1e9f};

// Packs a colour (channels 0..1, clamped) into RGBA8.
std::uint32_t PackUiColor(float r, float g, float b, float a);

// ---- UiDrawList -----------------------------------------------------------------------------
// Cleared and refilled every frame; it keeps its capacity, so a steady UI frame allocates nothing.
class UiDrawList {
public:
    void Clear();

    // Starts a primitive: returns the index the next vertex will get, after choosing (or starting)
    // the command it belongs to. Add the vertices, then the indices relative to the returned base.
    std::uint32_t BeginPrimitive(UiVertexKind kind, const Texture2D* texture);
    void AddVertex(const UiVertex& vertex) { _vertices.push_back(vertex); }
    void AddIndex(std::uint32_t index);

    // A quad from four corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(UiVertexKind kind, const Texture2D* texture, const glm::vec2 (&corners)[4],
                 const glm::vec2 (&uvs)[4], std::uint32_t color, const glm::vec4& clip);

    std::span<const UiVertex> Vertices() const { return _vertices; }
    std::span<const std::uint32_t> Indices() const { return _indices; }
    std::span<const UiDrawCommand> Commands() const { return _commands; }

private:
    std::vector<UiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<UiDrawCommand> _commands;
};

// The glyph atlas as the GL side sees it: one byte of coverage per texel. `version` changes whenever
// the pixels change, so the GL side uploads only then.
struct UiAlphaAtlasView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;
};

}  // namespace engine
