#pragma once
// The boss, drawn in code: a head-and-shoulders portrait of the magazine's editor in three moods
// that read at a glance (an angry scowl, a so-so shrug of a mouth, a delighted grin), and the calm
// face of the briefing.

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace engine {
class Picture;
}

namespace Corvane::Covertake::App {

enum class BossMood { Briefing, Angry, SoSo, Delighted };

// A new square picture `size` pixels across, transparent around the bust.
std::shared_ptr<engine::Picture> BossPortrait(BossMood mood, int size = 384);

// The same in two steps, so that the painting (pure CPU work, a few milliseconds a mood) may run on a
// loading thread: PaintBossPortrait makes no engine object and touches nothing shared; MakeBossPortrait
// makes the picture from its pixels on the main thread.
struct BossPortraitPixels {
    BossMood mood = BossMood::Briefing;
    int size = 0;
    std::vector<std::uint8_t> rgba;  // size x size RGBA pixels, rows bottom-up
};
BossPortraitPixels PaintBossPortrait(BossMood mood, int size = 384);
std::shared_ptr<engine::Picture> MakeBossPortrait(const BossPortraitPixels& painted);

// Every mood (in the order of BossMood), painted at once on the loading threads.
std::vector<BossPortraitPixels> PaintBossPortraits(int size = 384);
// The same started on a thread of its own: the main thread takes the result (get()) when it builds
// the screens. The painting shares nothing with the main thread.
std::future<std::vector<BossPortraitPixels>> PaintBossPortraitsInBackground(int size = 384);

}  // namespace Corvane::Covertake::App
