#include "game/gallery/CoverGallery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "game/support/PointerInput.h"
#include "engine/platform/Time.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"

namespace Corvane::Covertake {
namespace {

std::shared_ptr<engine::Picture> PictureOf(const engine::RgbaImage& image) {
    auto texture = engine::Texture2D::Create(image.width, image.height, engine::TextureFormat::RGBA32, engine::Mipmaps::Full);
    texture->Name("Cover");
    texture->SetPixels(engine::FlipRows(image.pixels, image.width, image.height));
    texture->Apply();
    return engine::Picture::Create(std::move(texture), engine::Rect{0.0f, 0.0f, static_cast<float>(image.width), static_cast<float>(image.height)},
                                   {0.5f, 0.5f});
}

std::string LevelText(const CoverRecord& record) { return fmt::format("LEVEL {0}", record.level); }

// A folder as the player knows it: the home folder as "~".
std::string ShortPath(const std::filesystem::path& folder) {
    const char* home = std::getenv("HOME");
    const std::string text = folder.string();
    if (home && home[0] == '/' && text.starts_with(home) && (text.size() == std::strlen(home) || text[std::strlen(home)] == '/')) {
        return "~" + text.substr(std::strlen(home));
    }
    return text;
}

}  // namespace

void CoverGallery::OnCreate() {
    _back->OnClick.Add([this] { Close(); });
    _fullBack->OnClick.Add([this] { CloseCover(); });
    _save->OnClick.Add([this] { SaveShownCover(); });
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        _tiles[i]->OnClick.Add([this, i] { OpenCover(TileCover(static_cast<int>(i))); });
    }
    _slots.assign(_tiles.size(), Slot{});
    if (!_picturesFolder) _picturesFolder = [] { return engine::PicturesFolder(); };
}

// ---- Showing -------------------------------------------------------------------------------------------

void CoverGallery::Open() {
    GetSceneObject()->SetActive(true);
    _fullView->SetActive(false);
    ToastObject().SetActive(false);
    _shownCover = -1;
    _scroll = 0.0f;
    Reload();
}

void CoverGallery::Close() {
    CloseCover();
    // The textures go with the screen: a closed gallery holds none.
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _thumbnails[i]->Picture(nullptr);
        _slots[i] = Slot{};
    }
    GetSceneObject()->SetActive(false);
}

void CoverGallery::Reload() {
    _generation = _archive ? _archive->Generation() : 0;
    _covers.clear();
    if (_archive) {
        CoverListing listing = ReadCoverIndex(_archive->Folder());
        for (const std::string& problem : listing.problems) LogOnce(problem);
        _covers = std::move(listing.covers);
    }
    _empty->SetActive(_covers.empty());
    if (_hint) _hint->SetActive(!_covers.empty());
    _count->Text(_covers.size() == 1 ? std::string("1 COVER") : fmt::format("{0} COVERS", _covers.size()));
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _thumbnails[i]->Picture(nullptr);
        _slots[i] = Slot{};
    }
    _scroll = std::clamp(_scroll, 0.0f, MaxScroll());
    LayOut();
}

void CoverGallery::OpenCover(int index) {
    if (index < 0 || index >= static_cast<int>(_covers.size())) return;
    _shownCover = index;
    const CoverRecord& record = _covers[static_cast<std::size_t>(index)];
    _fullView->SetActive(true);
    _fullImage->Picture(nullptr);
    _fullImage->Color(_blankTileColor);
    _fullTitle->Text(record.name.empty() ? LevelText(record) : LevelText(record) + "  \xC2\xB7  " + record.name);
    const int percent = static_cast<int>(std::lround(record.share * 100.0f));
    std::string details = ReadableTime(record.time);
    details += (details.empty() ? "" : "  \xC2\xB7  ") +
               (record.stagesCount > 0 ? fmt::format("{0} of {1} right ({2} %)", record.rightStages, record.stagesCount, percent)
                                       : fmt::format("{0} % right", percent));
    _fullDetails->Text(details);
    if (!_archive) return;
    const int request = ++_fullRequest;
    engine::Ref<CoverGallery> self(this);
    _archive->LoadCover(record, [self, request, index](engine::PngDecodeResult result) {
        if (!self || self->_fullRequest != request || self->_shownCover != index) return;
        if (!result.error.empty()) {
            self->LogOnce(result.error);
            return;
        }
        self->_fullImage->Color(engine::Color::kWhite);
        self->_fullImage->Picture(PictureOf(result.image));
    });
}

void CoverGallery::CloseCover() {
    _shownCover = -1;
    ++_fullRequest;
    _fullImage->Picture(nullptr);
    _fullView->SetActive(false);
}

void CoverGallery::SaveShownCover() {
    if (_shownCover < 0 || !_archive) return;
    engine::Ref<CoverGallery> self(this);
    _archive->SaveCopy(_covers[static_cast<std::size_t>(_shownCover)], _picturesFolder, [self](const CoverSaveResult& result) {
        if (!result.error.empty()) engine::LogError("Saving a cover to the pictures folder failed: " + result.error);
        if (!self) return;
        self->_savedFile = result.file;
        self->ShowToast(result.error.empty() ? "Saved to " + ShortPath(result.file.parent_path()) + "/\n" + result.file.filename().string()
                                             : "Not saved: " + result.error);
    });
}

engine::SceneObject& CoverGallery::ToastObject() const {
    engine::Transform* pill = _toast->GetTransform().Parent();
    return pill ? *pill->GetSceneObject() : *_toast->GetSceneObject();
}

void CoverGallery::ShowToast(std::string text) {
    _toastText = std::move(text);
    _toast->Text(_toastText);
    ToastObject().SetActive(true);
    _toastLeft = _toastSeconds;
}

// ---- Scrolling and the tiles ---------------------------------------------------------------------------

float CoverGallery::MaxScroll() const {
    const int columns = std::max(1, _columns);
    const int rows = (static_cast<int>(_covers.size()) + columns - 1) / columns;
    const float content = _gap.y + static_cast<float>(rows) * (_tileSize.y + _gap.y);
    return std::max(0.0f, content - _viewport->Size().y);
}

void CoverGallery::ScrollBy(float units) {
    const float scroll = std::clamp(_scroll + units, 0.0f, MaxScroll());
    if (scroll == _scroll) return;
    _scroll = scroll;
    LayOut();
}

float CoverGallery::UnitsPerPixel() const {
    const auto corners = _viewport->WorldCorners();
    const float pixels = std::abs(corners[1].y - corners[0].y);
    return pixels > 0.0f ? _viewport->Size().y / pixels : 1.0f;
}

int CoverGallery::TileCover(int tile) const {
    return tile >= 0 && tile < static_cast<int>(_slots.size()) ? _slots[static_cast<std::size_t>(tile)].cover : -1;
}

int CoverGallery::ResidentThumbnails() const {
    return static_cast<int>(std::count_if(_slots.begin(), _slots.end(), [](const Slot& slot) { return slot.resident; }));
}

void CoverGallery::LayOut() {
    const int columns = std::max(1, _columns);
    const int pool = static_cast<int>(_slots.size());
    const float rowHeight = _tileSize.y + _gap.y;
    const float width = static_cast<float>(columns) * _tileSize.x + static_cast<float>(columns - 1) * _gap.x;
    const float left = (_viewport->Size().x - width) * 0.5f;
    const int firstRow = std::max(0, static_cast<int>(std::floor((_scroll - _gap.y) / rowHeight)));
    const int first = firstRow * columns;
    const int count = static_cast<int>(_covers.size());
    for (int tile = 0; tile < pool; ++tile) {
        // Cover i is on tile i mod pool: of the pool's run of covers from `first`, the one for this tile.
        const int cover = first + ((tile - first % pool) + pool) % pool;
        Slot& slot = _slots[static_cast<std::size_t>(tile)];
        engine::Button& button = *_tiles[static_cast<std::size_t>(tile)];
        const bool shown = cover < count;
        if (button.GetSceneObject()->ActiveSelf() != shown) button.GetSceneObject()->SetActive(shown);
        if (!shown) {
            if (slot.resident) _thumbnails[static_cast<std::size_t>(tile)]->Picture(nullptr);
            slot = Slot{};
            continue;
        }
        if (slot.cover != cover) {
            slot.cover = cover;
            slot.resident = false;
            engine::Image& thumbnail = *_thumbnails[static_cast<std::size_t>(tile)];
            thumbnail.Picture(nullptr);
            thumbnail.Color(_blankTileColor);
            _tileLabels[static_cast<std::size_t>(tile)]->Text(LevelText(_covers[static_cast<std::size_t>(cover)]));
        }
        const int row = cover / columns, column = cover % columns;
        engine::RectTransform& rect = *engine::AsRectTransform(button.GetTransform());
        rect.AnchoredPosition({left + static_cast<float>(column) * (_tileSize.x + _gap.x) + _tileSize.x * 0.5f,
                               _scroll - _gap.y - static_cast<float>(row) * rowHeight - _tileSize.y * 0.5f});
    }
    RequestThumbnails();
}

void CoverGallery::RequestThumbnails() {
    if (!_archive) return;
    for (std::size_t tile = 0; tile < _slots.size() && _loadsInFlight < _maxLoadsInFlight; ++tile) {
        Slot& slot = _slots[tile];
        if (slot.cover < 0 || slot.resident || slot.requested == slot.cover) continue;
        slot.requested = slot.cover;
        ++_loadsInFlight;
        engine::Ref<CoverGallery> self(this);
        const int cover = slot.cover;
        _archive->LoadThumbnail(_covers[static_cast<std::size_t>(cover)], [self, tile, cover](engine::PngDecodeResult result) {
            if (!self) return;
            --self->_loadsInFlight;
            self->ShowThumbnail(static_cast<int>(tile), cover, std::move(result));
        });
    }
}

void CoverGallery::ShowThumbnail(int tile, int cover, engine::PngDecodeResult result) {
    Slot& slot = _slots[static_cast<std::size_t>(tile)];
    if (slot.cover == cover && slot.requested == cover) {
        if (result.error.empty()) {
            engine::Image& thumbnail = *_thumbnails[static_cast<std::size_t>(tile)];
            thumbnail.Color(engine::Color::kWhite);
            thumbnail.Picture(PictureOf(result.image));
            slot.resident = true;
        } else {
            LogOnce(result.error);  // the tile stays blank
        }
    }
    RequestThumbnails();
}

void CoverGallery::LogOnce(const std::string& line) {
    if (_logged.insert(line).second) engine::LogError("Gallery: " + line);
}

// ---- Input -----------------------------------------------------------------------------------------------

void CoverGallery::OnBeginDrag(const engine::PointerEventData&) {}

void CoverGallery::OnDrag(const engine::PointerEventData& event) {
    if (_fullView->ActiveSelf()) return;
    // The content follows the finger: dragging up shows older covers.
    ScrollBy(event.delta.y * UnitsPerPixel());
}

void CoverGallery::OnEndDrag(const engine::PointerEventData&) {}

void CoverGallery::OnUpdate() {
    if (_archive) _archive->RunFollowUps();
    if (_archive && _archive->Generation() != _generation && !_fullView->ActiveSelf()) Reload();
    const float wheel = PointerInput::WheelThisFrame();
    if (wheel != 0.0f && !_fullView->ActiveSelf() && _viewport->ContainsScreenPoint(PointerInput::Position())) {
        ScrollBy(-wheel * _wheelStep);
    }
    if (_toastLeft > 0.0f) {
        _toastLeft -= engine::Time::UnscaledDeltaTime();
        if (_toastLeft <= 0.0f) ToastObject().SetActive(false);
    }
}

}  // namespace Corvane::Covertake
