// The gallery's bands on the 1080x1920 reference: the title and the count at the top, the grid of
// thumbnails (three columns, masked) in the middle, BACK in the control band; the full-size view
// over it all, with the level and date above the cover and BACK and SAVE TO PICTURES below.

#include "app/game/GalleryScreen.h"

#include <string>
#include <vector>

#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Anchored;
using engine::Centered;
using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::Stretched;
using engine::UiArt;

constexpr engine::Alignment kLeft = engine::Alignment::MiddleLeft;
constexpr float kTopBand = 280.0f;       // title and count
constexpr glm::vec2 kTile{300.0f, 533.0f};
constexpr glm::vec2 kGap{36.0f, 36.0f};

// The grid's window: between the top band and the control band, masked so rows scroll out cleanly.
RectTransform* Viewport(engine::Compose& ui, const engine::Component* column) {
    engine::RectPlacement placement;
    placement.anchorMin = {0.0f, 0.0f};
    placement.anchorMax = {1.0f, 1.0f};
    placement.sizeDelta = {0.0f, -(kTopBand + kControlBandHeight)};
    placement.anchoredPosition = {0.0f, (kControlBandHeight - kTopBand) * 0.5f};
    engine::Mask* mask = ui.Mask(column, "Grid", placement, {._color = Color(1.0f, 1.0f, 1.0f, 0.0f)}, {._showMaskGraphic = false});
    return engine::AsRectTransform(mask->GetTransform());
}

}  // namespace

GalleryScreen BuildGalleryScreen(ScreenContext& context, RectTransform* screenRoot, std::shared_ptr<CoverArchive> archive) {
    engine::Compose& ui = context.ui;
    const GameArt& art = context.art;
    GalleryScreen out;
    RectTransform* screen = ui.Rect(screenRoot, "Gallery", Stretched());
    ui.Image(screen, "Backdrop", Stretched(), {._color = kBackdropColor});
    RectTransform* column = PortraitColumn(ui, screen, "Column");
    engine::Add<engine::UiTween>(column, {._duration = 0.25f, ._fromScale = 0.94f, ._fromAlpha = 0.0f});

    ui.Label(column, "Title", Anchored({0.5f, 1.0f}, {0.0f, -110.0f}, {1000.0f, 100.0f}), art.Text("YOUR COVERS", kTitleSize));
    engine::Label* count = ui.Label(column, "Count", Anchored({0.5f, 1.0f}, {0.0f, -200.0f}, {1000.0f, 50.0f}),
                                    art.Text("0 COVERS", kCaptionSize, kMutedTextColor));

    // The grid: a pool of tiles for the rows in view and one more.
    RectTransform* viewport = Viewport(ui, column);
    const float viewportHeight = 1920.0f - kTopBand - kControlBandHeight;
    const int rows = static_cast<int>(viewportHeight / (kTile.y + kGap.y)) + 2;
    std::vector<engine::Ref<engine::Button>> tiles;
    std::vector<engine::Ref<Image>> thumbnails;
    std::vector<engine::Ref<engine::Label>> labels;
    for (int i = 0; i < rows * 3; ++i) {
        engine::Button* tile = ui.Button(viewport, "Tile", Anchored({0.0f, 1.0f}, {0.0f, 0.0f}, kTile),
                                         {._picture = UiArt::RoundedRect(14), ._color = kTextColor, ._type = Image::Type::Sliced,
                                          ._border = UiArt::RoundedBorder(14)});
        thumbnails.emplace_back(ui.Image(tile, "Thumbnail", Stretched(8.0f), {._preserveAspect = true, ._raycastTarget = false}));
        Image* strip = ui.Image(tile, "Strip", Anchored({0.5f, 0.0f}, {0.0f, 38.0f}, {kTile.x - 16.0f, 60.0f}),
                                {._color = Color(0.0f, 0.0f, 0.0f, 0.55f), ._raycastTarget = false});
        labels.emplace_back(ui.Label(strip, "Level", Stretched(), art.Text("LEVEL 1", kCaptionSize)));
        tiles.emplace_back(tile);
        tile->GetSceneObject()->SetActive(false);
    }
    RectTransform* empty = ui.Rect(viewport, "Empty", Centered({1000.0f, 300.0f}));
    ui.Image(empty, "Mark", Anchored({0.5f, 1.0f}, {0.0f, -60.0f}, {120.0f, 120.0f}),
             {._picture = IconPicture(Icon::Image, 128), ._color = kMutedTextColor, ._raycastTarget = false});
    ui.Label(empty, "Line", Anchored({0.5f, 1.0f}, {0.0f, -180.0f}, {1000.0f, 70.0f}), art.Text("No covers yet", kMoneySize));
    ui.Label(empty, "Hint", Anchored({0.5f, 1.0f}, {0.0f, -250.0f}, {1000.0f, 50.0f}),
             art.Text("Finish a level and its cover is kept here", kHintSize, kMutedTextColor));

    Image* band = art.ControlBand(ui, column);
    engine::Label* hint = ui.Label(band, "Hint", Anchored({0.5f, 1.0f}, {0.0f, -80.0f}, {1000.0f, 60.0f}),
                                   art.Text("Tap a cover to see it whole", kHintSize, kMutedTextColor));
    engine::Button* back = art.SecondaryButton(ui, band, "Back", Anchored({0.0f, 1.0f}, {200.0f, -230.0f}, {300.0f, 120.0f}), "BACK");

    // The full-size view.
    RectTransform* full = ui.Rect(column, "Full", Stretched());
    ui.Image(full, "Backdrop", Stretched(), {._color = kBackdropColor});
    engine::Label* title = ui.Label(full, "Title", Anchored({0.5f, 1.0f}, {0.0f, -100.0f}, {1040.0f, 80.0f}), art.Text("LEVEL 1", kMoneySize));
    engine::Label* details = ui.Label(full, "Details", Anchored({0.5f, 1.0f}, {0.0f, -175.0f}, {1040.0f, 50.0f}),
                                      art.Text("", kHintSize, kMutedTextColor));
    RectTransform* coverBox = ui.Rect(full, "CoverBox", Anchored({0.5f, 1.0f}, {0.0f, -230.0f - 1230.0f * 0.5f}, {1000.0f, 1230.0f}));
    Image* cover = ui.Image(coverBox, "Cover", Stretched(), {._preserveAspect = true, ._raycastTarget = false});
    Image* fullBand = art.ControlBand(ui, full);
    engine::Button* fullBack = art.SecondaryButton(ui, fullBand, "Back", Anchored({0.0f, 1.0f}, {200.0f, -230.0f}, {300.0f, 120.0f}), "BACK");
    engine::Button* save = art.PrimaryButton(ui, fullBand, "Save", Anchored({1.0f, 1.0f}, {-330.0f, -230.0f}, {560.0f, 120.0f}),
                                             "SAVE TO PICTURES");
    Image* toastPill = ui.Panel(full, "Toast", Anchored({0.5f, 0.0f}, {0.0f, kControlBandHeight + 80.0f}, {1040.0f, 130.0f}),
                                Color(0.0f, 0.0f, 0.0f, 0.85f), 40);
    toastPill->RaycastTarget(false);
    engine::Label* toast = ui.Label(toastPill, "Text", Stretched(16.0f), art.Text("", kCaptionSize - 4.0f, kTextColor));
    toastPill->GetSceneObject()->SetActive(false);
    full->GetSceneObject()->SetActive(false);

    out.gallery = engine::Add<CoverGallery>(
        screen, {._viewport = viewport,
                 ._tiles = tiles,
                 ._thumbnails = thumbnails,
                 ._tileLabels = labels,
                 ._empty = empty->GetSceneObject(),
                 ._count = count,
                 ._back = back,
                 ._fullView = full->GetSceneObject(),
                 ._fullImage = cover,
                 ._fullTitle = title,
                 ._fullDetails = details,
                 ._save = save,
                 ._fullBack = fullBack,
                 ._toast = toast,
                 ._hint = hint->GetSceneObject(),
                 ._archive = std::move(archive),
                 ._columns = 3,
                 ._tileSize = kTile,
                 ._gap = kGap});
    out.back = back;
    out.save = save;
    out.fullBack = fullBack;
    out.viewport = viewport;
    screen->GetSceneObject()->SetActive(false);
    return out;
}

void AddCoversButton(ScreenContext& context, const BossScreens& boss, GalleryScreen& screen) {
    // Centred under the briefing's card, drawn over the briefing whatever its own layout.
    RectTransform* briefing = engine::AsRectTransform(boss.bossStart->GetTransform());
    engine::Button* open = context.art.SecondaryButton(context.ui, briefing, "Covers",
                                           Anchored({0.5f, 0.0f}, {0.0f, 160.0f}, {360.0f, 110.0f}), "COVERS");
    engine::Ref<CoverGallery> gallery = screen.gallery;
    open->OnClick.Add([gallery] {
        if (gallery) gallery->Open();
    });
    boss.bossStart->AddNotStarting(engine::AsRectTransform(open->GetTransform()));
    boss.bossStart->AddNotStarting(engine::AsRectTransform(gallery->GetTransform()));
    screen.open = open;
}

}  // namespace Corvane::Covertake::App
