#include "game/studio/BG.h"

namespace Corvane::Covertake {

std::shared_ptr<engine::Material> BG::Material() const { return _meshRenderer->Material(); }

void BG::Material(std::shared_ptr<engine::Material> value) { _meshRenderer->Material(std::move(value)); }

void BG::ResetToDefault() { Material(_initialMaterial); }

void BG::OnCreate() { _initialMaterial = Material(); }

}  // namespace Corvane::Covertake
