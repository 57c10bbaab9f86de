#pragma once

namespace Corvane::Covertake {

// How a stage shows its hints: off, pointing at the right move, or in their finished form.
enum class TutorialState : int { Disabled = 0, InProgress = 1, Done = 2 };

}  // namespace Corvane::Covertake
