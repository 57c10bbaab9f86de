#pragma once
// Material: how a mesh's surface looks: a shader (lit by the studio lights, or unlit), a main
// colour, an optional texture (multiplied with the colour) and, for lit surfaces, a smoothness
// that sets the size and strength of the highlight.
//
// Materials are shared assets: many renderers may draw with one. A renderer's Material() hands
// out a copy of its own the first time (so colour changes stay on that renderer).

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class ShaderKind { Lit, Unlit };

// How a surface combines with what is behind it. Blended surfaces are drawn after the opaque ones,
// farthest first, test depth but do not write it.
enum class BlendMode {
    Opaque,
    Alpha,     // colour over the background by its alpha
    Multiply,  // darkens the background by its colour (soft shadows, tints)
};

// Where a surface sits in its camera's draw order. A backdrop is drawn first, without testing or
// writing depth, and what is drawn after it covers it: the cheapest way to fill the screen behind a
// scene, for a surface that lies behind everything else and does not overlap itself as the camera
// sees it (a studio sweep seen from the front; back faces are culled).
enum class DrawQueue { Geometry, Backdrop };

// What Clone names the copy: the same name, or "<name> (Instance)" for a renderer's own copy.
enum class MaterialCopy { SameName, Instance };

class Material final : public Object {
public:
    static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Lit, Color color = Color::kWhite,
                                            std::string name = "Material");
    // A copy with the same settings, named as `copy` says.
    std::shared_ptr<Material> Clone(MaterialCopy copy = MaterialCopy::SameName) const;

    ShaderKind Shader() const { return _shader; }
    void Shader(ShaderKind shader) { _shader = shader; }

    Color MainColor() const { return _color; }
    void MainColor(Color color) { _color = color; }
    void MainColor(const glm::vec4& rgba) { _color = Color(rgba); }

    const std::shared_ptr<Texture2D>& MainTexture() const { return _texture; }
    void MainTexture(std::shared_ptr<Texture2D> texture) { _texture = std::move(texture); }

    BlendMode Blend() const { return _blend; }
    void Blend(BlendMode mode) { _blend = mode; }

    DrawQueue Queue() const { return _queue; }
    void Queue(DrawQueue queue) { _queue = queue; }

    // 0 = matte (broad, faint highlight) .. 1 = glossy (small, bright highlight).
    float Smoothness() const { return _smoothness; }
    void Smoothness(float value);

private:
    Material(ShaderKind shader, Color color, std::string name);
    Material(const Material&) = default;

    ShaderKind _shader;
    Color _color;
    std::shared_ptr<Texture2D> _texture;
    float _smoothness = 0.3f;
    BlendMode _blend = BlendMode::Opaque;
    DrawQueue _queue = DrawQueue::Geometry;
};

}  // namespace engine
