#pragma once
// The boss, drawn in code: a head-and-shoulders portrait of the magazine's editor in three moods
// that read at a glance (an angry scowl, a so-so shrug of a mouth, a delighted grin), and the calm
// face of the briefing.

#include <memory>

namespace engine {
class Picture;
}

namespace Corvane::Covertake::App {

enum class BossMood { Briefing, Angry, SoSo, Delighted };

// A new square picture `size` pixels across, transparent around the bust.
std::shared_ptr<engine::Picture> BossPortrait(BossMood mood, int size = 384);

}  // namespace Corvane::Covertake::App
