/*
 * Places the child rects in two passes: the first gathers them into rows and adds up the row
 * sizes, the second turns those sums into positions, because a row can be centred only once its
 * full width is known. Nothing is kept between calls, so a rebuild starts from the children as
 * they are then.
 */
#include "game/finishing/OfferFlow.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Corvane::Covertake {

void OfferFlow::Rebuild() {
    auto* self = engine::AsRectTransform(GetTransform());
    if (!self) return;
    const float width = self->Size().x;

    struct Row {
        std::vector<engine::RectTransform*> items;
        float width = 0.0f;
        float height = 0.0f;
    };
    std::vector<Row> rows(1);
    for (engine::Transform* child : self->Children()) {
        auto* rect = engine::AsRectTransform(*child);
        if (!rect || !child->GetSceneObject()->ActiveSelf() || child->GetSceneObject()->IsMarkedForDestroy()) continue;
        const glm::vec2 size = rect->Size();
        Row* row = &rows.back();
        // An empty row takes an item of any width, so one wider than the rect gets its own row.
        // With width 300, spacing 12 and items of 140, two need 292 and fit; a third would need
        // 444 and wraps.
        if (!row->items.empty() && row->width + _spacing.x + size.x > width) row = &rows.emplace_back();
        row->width += (row->items.empty() ? 0.0f : _spacing.x) + size.x;
        row->height = std::max(row->height, size.y);
        row->items.push_back(rect);
    }
    float top = 0.0f;
    for (const Row& row : rows) {
        // Positions count from the rect's top centre, y going down as negative. The row of 292
        // starts at -146, which puts its two centres at -76 and 76.
        float x = -row.width * 0.5f;
        for (engine::RectTransform* rect : row.items) {
            const glm::vec2 size = rect->Size();
            rect->Anchors({0.5f, 1.0f}, {0.5f, 1.0f});
            rect->Pivot({0.5f, 0.5f});
            rect->AnchoredPosition({x + size.x * 0.5f, -top - row.height * 0.5f});
            x += size.x + _spacing.x;
        }
        top += row.height + _spacing.y;
    }
}

}  // namespace Corvane::Covertake
