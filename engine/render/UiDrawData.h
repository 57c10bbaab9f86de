#pragma once
// What the UI hands the graphics backend to draw: one vertex and index list for the whole overlay,
// cut into commands that each bind one texture. No GL here: engine/ui fills it (UiRenderer), the GL
// backend draws it (the renderer's overlay pass, and UI rendered into a texture).
//
// Every vertex is coloured as colour x texel, so one program with one texture fetch serves
// everything. Art, text and plain colour all come from one shared atlas texture (plain colour samples
// a white block of it), so only a picture from another texture (a photo) starts a new command.
// Clipping (masks) is a per-vertex screen rectangle that GL turns into clip planes, so clipped and
// unclipped elements share commands too.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture2D;

// Screen pixels, origin bottom left. The clip rectangle is (xMin, yMin, xMax, yMax).
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    std::uint32_t color;  // RGBA8, red in the lowest byte
    glm::vec4 clip;
};

struct UiDrawCommand {
    const Texture2D* texture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Rows [rowBegin, rowEnd) of a texture whose CPU copy changed and whose GPU copy has to follow.
struct UiTextureUpdate {
    Texture2D* texture = nullptr;
    int rowBegin = 0;
    int rowEnd = 0;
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

    // Starts a primitive drawn from `texture`: returns the index the next vertex will get, after
    // choosing (or starting) the command it belongs to. Add the vertices, then the indices relative
    // to the returned base. All vertices of a primitive carry the same colour: the UI is drawn with
    // each triangle's colour taken from one of its corners.
    std::uint32_t BeginPrimitive(const Texture2D* texture);
    void AddVertex(const UiVertex& vertex) { _vertices.push_back(vertex); }
    void AddIndex(std::uint32_t index);

    // A quad from four corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Texture2D* texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], std::uint32_t color,
                 const glm::vec4& clip);

    std::span<const UiVertex> Vertices() const { return _vertices; }
    std::span<const std::uint32_t> Indices() const { return _indices; }
    std::span<const UiDrawCommand> Commands() const { return _commands; }

private:
    std::vector<UiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<UiDrawCommand> _commands;
};

// ---- UiDrawData and its source ----------------------------------------------------------------
// One frame of UI for the backend: the list and the rows of a texture to upload before drawing it.
// Borrowed: valid until the source builds again.
struct UiDrawData {
    const UiDrawList* list = nullptr;
    UiTextureUpdate textureUpdate;
};

// What the renderer draws over its cameras every frame (the UI renderer is one). The renderer calls
// it in the render phase, after the cameras, with the drawable's size.
class UiDrawSource {
public:
    virtual ~UiDrawSource() = default;
    virtual UiDrawData BuildDrawData(int width, int height) = 0;
};

}  // namespace engine
