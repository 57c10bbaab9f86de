#pragma once
// The boss, drawn in code: a head-and-shoulders portrait of the magazine's editor in three moods
// that read at a glance (an angry scowl, a so-so shrug of a mouth, a delighted grin), and the calm
// face of the briefing.

#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/TextureCompression.h"

namespace engine {
class Picture;
class Texture2D;
}

namespace Corvane::Covertake::App {

enum class BossMood { Briefing, Angry, SoSo, Delighted };

// What of him a picture shows: the whole bust, or one of the layers the briefing's idle moves (the
// torso, and over it the head, with the eyes open or shut). Every part is drawn in the same square,
// so the layers laid over one another give the whole bust.
enum class BossPart { Whole, Torso, Head, HeadEyesShut };

// A new square picture `size` pixels across, transparent around the bust.
std::shared_ptr<engine::Picture> BossPortrait(BossMood mood, int size = 384, BossPart part = BossPart::Whole);

// The same in two steps, so that the painting (pure CPU work, a few milliseconds a mood) may run on a
// loading thread: PaintBossPortrait makes no engine object and touches nothing shared; MakeBossPortrait
// makes the picture from its pixels on the main thread.
struct BossPortraitPixels {
    BossMood mood = BossMood::Briefing;
    int size = 0;
    engine::ByteBuffer rgba;  // size x size RGBA pixels, rows bottom-up
    BossPart part = BossPart::Whole;
};
BossPortraitPixels PaintBossPortrait(BossMood mood, int size = 384, BossPart part = BossPart::Whole);
std::shared_ptr<engine::Picture> MakeBossPortrait(BossPortraitPixels painted);

// A picture to paint into later: its texture has the portrait's size and name but no pixels yet
// (transparent); FillBossPortrait gives it the painted pixels (and marks it for upload). MakeBossPortrait
// is the two at once.
std::shared_ptr<engine::Picture> BlankBossPortrait(int size = 384);
void FillBossPortrait(engine::Texture2D& texture, BossPortraitPixels painted);

// The moods given, painted at once on the loading threads, in the order given.
std::vector<BossPortraitPixels> PaintBossPortraits(std::span<const BossMood> moods, int size = 384);
// The same started on a thread of its own: the main thread takes the result (get()) when it needs the
// pictures. The painting shares nothing with the main thread.
std::future<std::vector<BossPortraitPixels>> PaintBossPortraitsInBackground(std::vector<BossMood> moods, int size = 384);

// The briefing's layers, in the order torso, head, head with the eyes shut; at once on the loading
// threads, or on a thread of its own.
std::vector<BossPortraitPixels> PaintBriefingParts(int size = 384);
std::future<std::vector<BossPortraitPixels>> PaintBriefingInBackground(int size = 384);

}  // namespace Corvane::Covertake::App
