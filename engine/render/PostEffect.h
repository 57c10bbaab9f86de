#pragma once
// PostEffect: processes the image of the camera on the same object before it reaches the camera's
// target: colour grading through a 3D lookup table, then posterisation, vignette and film grain.
// Several effects on one object run in the order they were added. An effect on an object without a
// camera does nothing.
//
// The lookup table is built from grading parameters, or read from a .cube file (the common text
// format: LUT_3D_SIZE, optional DOMAIN_MIN / DOMAIN_MAX, then size^3 "r g b" lines, red fastest).
// Named looks (ready-made setups) are content data: engine/content/PostEffectLooks.h reads them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Color.h"
#include "engine/render/GpuResource.h"

namespace engine {

// Colour grading parameters, applied in this order to colours in display space (0..1).
struct ColorGrading {
    float exposure = 0.0f;      // stops
    float temperature = 0.0f;   // -1 cool .. 1 warm
    float tint = 0.0f;          // -1 green .. 1 magenta
    float contrast = 1.0f;      // around mid grey
    float saturation = 1.0f;    // 0 = grey
    glm::vec3 lift{0.0f};       // raises the shadows per channel
    glm::vec3 gamma{1.0f};      // mid tones (above 1 brightens)
    glm::vec3 gain{1.0f};       // scales the highlights
    glm::vec3 toneColor{1.0f};  // colour that toning maps the luminance onto (sepia)
    float toneAmount = 0.0f;    // 0 = none, 1 = fully toned (monochrome in toneColor)

    glm::vec3 Apply(glm::vec3 color) const;
};

// A 3D colour lookup table: size^3 RGB entries, red index fastest, then green, then blue.
class ColorLut {
public:
    static std::shared_ptr<ColorLut> FromGrading(const ColorGrading& grading, int size = 32);
    // Throws std::runtime_error naming the file (and line) when it cannot be read or parsed.
    static std::shared_ptr<ColorLut> LoadCube(const std::filesystem::path& file);
    static std::shared_ptr<ColorLut> ParseCube(std::string_view text, const std::string& sourceName);
    ~ColorLut() = default;
    ColorLut(const ColorLut&) = delete;
    ColorLut& operator=(const ColorLut&) = delete;

    int Size() const { return _size; }
    const std::vector<glm::vec3>& Entries() const { return _entries; }
    // Trilinear lookup of a colour in 0..1.
    glm::vec3 Sample(glm::vec3 color) const;

    // ---- For the graphics backend --------------------------------------------------------------
    // The backend's 3D texture of the table (null until first used).
    GpuResource* GpuHalf() const { return _gpu.get(); }
    void GpuHalf(std::unique_ptr<GpuResource> half) { _gpu = std::move(half); }

private:
    ColorLut(int size, std::vector<glm::vec3> entries);
    int _size;
    std::vector<glm::vec3> _entries;
    std::unique_ptr<GpuResource> _gpu;
};

class PostEffect : public Component {
    // Configure reads the cube file at once (throws as LoadCube does, and then keeps the grading's
    // table); the levels, vignette and grain are clamped to their ranges.
    ENGINE_FIELDS((Optional, ColorGrading, _grading),
                  (Optional, std::filesystem::path, _cubeFile),  // when set, the table comes from this file instead
                  (Optional, int, _posterizeLevels, 0),          // 0 = off; otherwise levels per channel (2..255)
                  (Optional, float, _vignette, 0.0f),            // 0..1 darkening of the corners
                  (Optional, float, _grain, 0.0f))               // 0..1 strength of monochrome film grain

public:
    PostEffect() = default;
    PostEffect(const PostEffect& other) = default;


    // The table in use (built on first call). A copy of the effect (a clone of its object) shares
    // the table with the original, built or not, until either is configured again: clones of one
    // template build and upload one table between them.
    const std::shared_ptr<ColorLut>& Lut();

private:
    void AfterConfigure();

    struct LutSlot {
        std::shared_ptr<ColorLut> lut;
    };
    std::shared_ptr<LutSlot> _lut = std::make_shared<LutSlot>();
};

}  // namespace engine
