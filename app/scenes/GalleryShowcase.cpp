// "--scene gallery" and its settings: see GalleryShowcase.h.

#include "app/scenes/GalleryShowcase.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "engine/async/Awaiters.h"
#include "engine/compose/Compose.h"
#include "engine/ui/EventSystem.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

// Opens the gallery in its first frame and puts it in the scene's setting.
class GalleryShowcaseDriver final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<CoverGallery>, _gallery), (Optional, GallerySetting, _setting, GallerySetting::Few))

protected:
    void OnStart() override { Run().Forget(); }

private:
    engine::Task<void> Run() {
        _gallery->Open();
        if (_setting == GallerySetting::Many) _gallery->ScrollBy(_gallery->MaxScroll() * 0.5f);
        if (_setting == GallerySetting::Cover) {
            co_await engine::NextFrame();
            _gallery->OpenCover(1);
            _gallery->SaveShownCover();
        }
    }
};

const char* const kNames[] = {"First day", "Close in", "Colour it", "The look", "Front page", "Night shoot", "Summer issue", "Gold"};
constexpr int kStandInWidth = 270;
constexpr int kStandInHeight = 480;

}  // namespace

std::vector<CoverRecord> StandInRecords(int count) {
    std::vector<CoverRecord> records;
    for (int i = 0; i < count; ++i) {
        CoverRecord record;
        record.level = i + 1;
        record.name = kNames[i % std::size(kNames)];
        record.time = "2027-01-0" + std::to_string(1 + i % 9) + "T1" + std::to_string(i % 10) + ":3" + std::to_string(i % 10) + ":00+0000";
        record.stagesCount = std::min(6, 2 + i % 5);
        record.rightStages = record.stagesCount - i % 3;
        record.share = static_cast<float>(record.rightStages) / static_cast<float>(record.stagesCount);
        record.reward = 100 * (record.rightStages + record.stagesCount);
        records.push_back(std::move(record));
    }
    return records;
}

namespace {

void KeepStandInCovers(const fs::path& coversFolder, const std::vector<CoverRecord>& records) {
    CoverArchive archive(coversFolder);
    for (std::size_t i = 0; i < records.size(); ++i) {
        archive.Keep(records[i], PaintStandInCover(static_cast<int>(i), kStandInWidth, kStandInHeight));
    }
    archive.Drain();
}

std::string StandInFingerprint(const std::vector<CoverRecord>& records) {
    // FNV-1a over what the folder is made of: the records, a small painting of each cover (any change
    // to the painting shows there too) and the sizes.
    std::uint64_t hash = 1469598103934665603ull;
    const auto add = [&hash](const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= static_cast<const std::uint8_t*>(data)[i];
            hash *= 1099511628211ull;
        }
    };
    const int sizes[] = {kStandInWidth, kStandInHeight, kThumbnailWidth, kThumbnailHeight};
    add(sizes, sizeof sizes);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string line = CoverRecordLine(records[i]);
        add(line.data(), line.size());
        const engine::RgbaImage sample = PaintStandInCover(static_cast<int>(i), 9, 16);
        add(sample.pixels.data(), sample.pixels.size());
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Whether `coversFolder` holds every record's cover and thumbnail (a temporary folder's cleaner may
// have taken some).
bool HoldsAll(const fs::path& coversFolder, std::size_t count) {
    const CoverListing listing = ReadCoverIndex(coversFolder);
    if (listing.covers.size() != count || !listing.problems.empty()) return false;
    std::error_code error;
    return std::all_of(listing.covers.begin(), listing.covers.end(), [&](const CoverRecord& record) {
        return fs::exists(coversFolder / record.file, error) && fs::exists(CoverThumbnailFile(coversFolder, record), error);
    });
}

}  // namespace

fs::path SharedStandInCovers(const fs::path& parent, const std::vector<CoverRecord>& records, const fs::path& fallback) {
    const fs::path shared = parent / ("covertake-stand-in-covers-" + StandInFingerprint(records));
    const fs::path covers = shared / "covers";
    if (HoldsAll(covers, records.size())) return covers;
    std::error_code ignored;
    fs::remove_all(shared, ignored);
    // Made under a name of its own and renamed into place whole, so a run beside this one never reads
    // a half-made folder; the one that loses the race uses its own copy this once.
    const fs::path making = parent / (shared.filename().string() + ".making-" + std::to_string(::getpid()));
    fs::remove_all(making, ignored);
    KeepStandInCovers(making / "covers", records);
    if (!HoldsAll(making / "covers", records.size())) {
        // Not written whole (a full disk): the scene writes its own covers as it would without a share.
        fs::remove_all(making, ignored);
        KeepStandInCovers(fallback, records);
        return fallback;
    }
    std::error_code renamed;
    fs::rename(making, shared, renamed);
    if (!renamed) return covers;
    if (HoldsAll(covers, records.size())) {  // a run beside this one made it first
        fs::remove_all(making, ignored);
        return covers;
    }
    fs::create_directories(fallback.parent_path(), ignored);
    fs::rename(making / "covers", fallback, renamed);
    fs::remove_all(making, ignored);
    if (renamed) KeepStandInCovers(fallback, records);
    return fallback;
}

engine::RgbaImage PaintStandInCover(int index, int width, int height) {
    engine::RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    const float hue = std::fmod(static_cast<float>(index) * 0.137f, 1.0f) * 6.2832f;
    const float r = 0.55f + 0.35f * std::cos(hue), g = 0.55f + 0.35f * std::cos(hue - 2.094f), b = 0.55f + 0.35f * std::cos(hue + 2.094f);
    const float lean = static_cast<float>(index % 5 - 2) * 0.04f;
    for (int y = 0; y < height; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(height);  // 0 at the top
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            float shade = 0.75f + 0.35f * v;
            float cr = r * shade, cg = g * shade, cb = b * shade;
            const float cx = 0.5f + lean * (v - 0.4f) * 4.0f;
            const bool head = std::hypot((u - cx) * 1.0f, (v - 0.34f) * 0.56f) < 0.07f;
            const bool body = std::abs(u - cx) < 0.12f - (v - 0.45f) * 0.05f && v > 0.42f && v < 0.92f;
            if (head) cr = 0.93f, cg = 0.80f, cb = 0.68f;
            if (body) cr = 0.20f + 0.6f * b, cg = 0.18f, cb = 0.25f + 0.5f * r;
            if (v > 0.05f && v < 0.16f && u > 0.08f && u < 0.92f) cr = cg = cb = 0.97f;  // the title bar
            if (v > 0.80f && v < 0.84f && u > 0.12f && u < 0.60f) cr = 1.0f, cg = 0.76f, cb = 0.25f;  // a coverline
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(cr, 0.0f, 1.0f) * 255.0f);
            p[1] = static_cast<std::uint8_t>(std::clamp(cg, 0.0f, 1.0f) * 255.0f);
            p[2] = static_cast<std::uint8_t>(std::clamp(cb, 0.0f, 1.0f) * 255.0f);
            p[3] = 255;
        }
    }
    return image;
}

GalleryShowcaseScene::~GalleryShowcaseScene() {
    archive.reset();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
}

std::unique_ptr<GalleryShowcaseScene> BuildGalleryShowcase(SceneContext& context, GallerySetting setting, int count,
                                                           StandInCovers covers) {
    auto value = std::make_unique<GalleryShowcaseScene>();
    value->art = std::make_unique<GameArt>();
    const fs::path base = context.dataDir.empty() ? fs::temp_directory_path() : context.dataDir;
    value->folder = base / ("gallery-showcase-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(value->folder, ignored);
    if (count == 0) count = setting == GallerySetting::Empty ? 0 : setting == GallerySetting::Many ? 150 : 7;
    const std::vector<CoverRecord> records = StandInRecords(count);
    fs::path coversFolder = value->folder / "covers";
    if (covers == StandInCovers::Shared && count > 0) {
        coversFolder = SharedStandInCovers(fs::temp_directory_path(), records, value->folder / "covers");
    } else {
        KeepStandInCovers(coversFolder, records);
    }
    value->archive = std::make_shared<CoverArchive>(coversFolder);

    engine::Compose ui(context.world.GetScene());
    engine::Compose templates(context.world.Templates());
    engine::RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<engine::EventSystem>("EventSystem");
    ScreenContext screens{context.world, ui, templates, root, context.contentDir, context.assetsDir, *value->art};
    value->screen = BuildGalleryScreen(screens, root, value->archive);
    const fs::path pictures = value->folder / "Pictures";
    value->screen.gallery->PicturesFolder([pictures] { return pictures; });
    ui.Object<GalleryShowcaseDriver>("Driver", nullptr, {value->screen.gallery, setting});
    engine::CheckReferences(context.world.GetScene());
    return value;
}

namespace {

std::unique_ptr<SceneValue> Build(SceneContext& context, GallerySetting setting) {
    return BuildGalleryShowcase(context, setting, 0, StandInCovers::Shared);
}

SceneRegistration few{"gallery", [](SceneContext& c) { return Build(c, GallerySetting::Few); }};
SceneRegistration empty{"gallery-empty", [](SceneContext& c) { return Build(c, GallerySetting::Empty); }};
SceneRegistration many{"gallery-many", [](SceneContext& c) { return Build(c, GallerySetting::Many); }};
SceneRegistration cover{"gallery-cover", [](SceneContext& c) { return Build(c, GallerySetting::Cover); }};

}  // namespace
}  // namespace Corvane::Covertake::App
