#pragma once
// A debug script kept on the scene's SDK object: it has no fields and does nothing at run time.

#include "engine/core/Component.h"

namespace Corvane::Quillrun {

class PlayerPrefsMenu final : public engine::Component {};

}  // namespace Corvane::Quillrun
