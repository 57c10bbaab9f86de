#include <algorithm>
#include <vector>

#include "app/autoplay/StagePlayers.h"
#include "app/game/GameScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/finishing/TextItemView.h"

namespace Corvane::Covertake::App {
namespace {
constexpr int kDragFrames = 14;
}  // namespace

void TextPlayer::Play(PlayerHand& hand) {
    TextService& stage = *_scene.finishing.text;
    if (!Shown(stage) || !stage.Data().IsEnabled()) return;
    engine::RectTransform& cover = stage.Cover();
    const int placed = cover.ChildCount();
    engine::Button& next = stage.NextStepButton();
    // The stage unlocks Next once it counts the cover complete.
    if (hand.TapButton(next)) return;
    std::vector<TextItemView*> offered;
    for (TextItemView* item : stage.OfferedItems()) {
        if (Shown(*item) && RectOf(*item)) offered.push_back(item);
    }
    if (offered.empty()) return;
    TextItemView* item = offered.front();
    if (hand.IsRandom()) item = offered[hand.Pick(offered.size())];
    const engine::Rect area = cover.ScreenRect();
    // The title near the top (it snaps into a band), the subtitles down the side columns, taking turns.
    const float along = placed == 0 ? 0.82f : std::max(0.2f, 0.62f - 0.11f * static_cast<float>((placed - 1) / 2));
    const float across = placed == 0 ? 0.5f : (placed % 2 == 1 ? 0.2f : 0.8f);
    glm::vec2 to{area.x + area.width * across, area.y + area.height * along};
    if (hand.IsRandom() && hand.Chance(0.2)) {
        // Dropped beside the cover: the item goes back to its slot.
        to = {std::max(4.0f, area.XMin() * 0.5f), area.y + area.height * 0.5f};
        if (area.XMin() < 8.0f) to = {area.x + area.width * 0.5f, std::max(4.0f, area.YMin() - 40.0f)};
    }
    hand.Drag(CenterOf(*item), to, kDragFrames);
}

}  // namespace Corvane::Covertake::App
