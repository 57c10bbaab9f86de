#include "engine/ui/UiRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/render/gl/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiAtlas.h"

namespace engine {

std::shared_ptr<UiRenderer> UiRenderer::Install(Renderer& renderer) {
    auto ui = std::make_shared<UiRenderer>(renderer.GetWorld());
    renderer.SetOverlay([ui](int width, int height) { ui->Draw(width, height); });
    return ui;
}

UiRenderer::UiRenderer(World& world) : _world(world), _batch(std::make_unique<UiBatch>()) {}

UiRenderer::~UiRenderer() = default;

void UiRenderer::Draw(int width, int height) {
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
    _stats.drawCalls = _batch->Draw(_list, UiAtlas::Shared().TakeUpdate(), width, height);
}

}  // namespace engine
