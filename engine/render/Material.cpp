#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Material> Material::Create(ShaderKind shader, Color color, std::string name) {
    return std::shared_ptr<Material>(new Material(shader, color, std::move(name)));
}

Material::Material(ShaderKind shader, Color color, std::string name) : _shader(shader), _color(color) {
    Name(std::move(name));
}

std::shared_ptr<Material> Material::Clone(MaterialCopy naming) const {
    std::shared_ptr<Material> copy(new Material(*this));
    if (naming == MaterialCopy::Instance) copy->Name(Name() + " (Instance)");
    return copy;
}

void Material::Smoothness(float value) { _smoothness = std::clamp(value, 0.0f, 1.0f); }

}  // namespace engine
