#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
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

std::shared_ptr<Texture2D> RenderUiSubtree(RectTransform& root, int width, int height) {
    World* world = World::Of(root.GetSceneObject()->GetScene());
    if (!world) throw std::runtime_error("RenderUiSubtree: '" + root.GetSceneObject()->Name() + "' belongs to no world");
    RenderService& service = RenderService::Require(*world, "RenderUiSubtree");
    UiDrawList list;
    // As in a frame: a glyph atlas that fills up mid-build is built once more.
    const std::uint64_t generation = UiAtlas::Shared().GlyphGeneration();
    Canvas::BuildSubtreeDrawList(root, width, height, list);
    if (UiAtlas::Shared().GlyphGeneration() != generation) {
        list.Clear();
        Canvas::BuildSubtreeDrawList(root, width, height, list);
    }
    return service.RenderUiToTexture({&list, UiAtlas::Shared().TakeUpdate()}, width, height);
}

UiSubtreeRender::UiSubtreeRender(RectTransform& root, int width, int height) {
    World* world = World::Of(root.GetSceneObject()->GetScene());
    if (!world) throw std::runtime_error("UiSubtreeRender: '" + root.GetSceneObject()->Name() + "' belongs to no world");
    RenderService& service = RenderService::Require(*world, "UiSubtreeRender");
    UiDrawList list;
    _glyphGeneration = UiAtlas::Shared().GlyphGeneration();
    Canvas::BuildSubtreeDrawList(root, width, height, list);
    if (UiAtlas::Shared().GlyphGeneration() != _glyphGeneration) {
        _glyphGeneration = UiAtlas::Shared().GlyphGeneration();
        list.Clear();
        Canvas::BuildSubtreeDrawList(root, width, height, list);
    }
    for (const UiDrawCommand& command : list.Commands()) {
        if (!command.texture) continue;
        const std::shared_ptr<Lifetime>& lifetime = command.texture->LifetimeBlock();
        if (std::find(_textures.begin(), _textures.end(), lifetime) == _textures.end()) _textures.push_back(lifetime);
    }
    _job = service.StartUiRender({&list, UiAtlas::Shared().TakeUpdate()}, width, height);
}

bool UiSubtreeRender::Intact() {
    if (!_problem.empty()) return false;
    if (_job->RowsLeft() == 0) return true;  // everything is drawn: what the list pointed at no longer matters
    for (const auto& lifetime : _textures) {
        if (!lifetime->object) _problem = "a texture it draws from was destroyed before it was drawn";
    }
    if (UiAtlas::Shared().GlyphGeneration() != _glyphGeneration) _problem = "the glyph atlas was rebuilt before it was drawn";
    return _problem.empty();
}

UiSubtreeRender::State UiSubtreeRender::Step(int rows) {
    if (!Intact()) return State::Lost;
    _job->DrawRows(rows);
    return _job->Finished() ? State::Finished : State::Drawing;
}

std::vector<std::uint8_t> UiSubtreeRender::TakePixels() {
    if (!Intact()) return {};
    return _job->TakePixels();
}

}  // namespace engine
