#include "engine/ui/UiRenderer.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiAtlas.h"

namespace engine {

UiRenderer::UiRenderer(World& world) : _world(world) {}

UiDrawData UiRenderer::BuildDrawData(int width, int height) {
    // A glyph atlas that fills up is cleared mid-build, leaving the text built before it pointing at
    // wiped texels; building once more draws everything from the fresh atlas.
    const std::uint64_t generation = UiAtlas::Shared().GlyphGeneration();
    _list.Clear();
    Canvas::BuildDrawList(_world, _list);
    if (UiAtlas::Shared().GlyphGeneration() != generation) {
        _list.Clear();
        Canvas::BuildDrawList(_world, _list);
    }
    _stats.vertices = static_cast<int>(_list.Vertices().size());
    _stats.triangles = static_cast<int>(_list.Indices().size() / 3);
    return {&_list, UiAtlas::Shared().TakeUpdate()};
}

}  // namespace engine
