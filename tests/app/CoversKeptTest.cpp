// Covers kept by the real game: three levels played by the bot leave three PNGs and three index lines
// that say what each verdict said, at the cover's portrait size, with a picture in them; with covers
// off for the run, or keeping switched off by the player, nothing new is written.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/autoplay/AutoplayDriver.h"
#include "app/game/GameScene.h"
#include "engine/platform/Input.h"
#include "engine/render/PngImage.h"
#include "game/gallery/CoverArchive.h"
#include "tests/app/GameSceneHost.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

// The spread of the pixels' brightness: a blank or single-colour image has none.
double BrightnessDeviation(const engine::RgbaImage& image) {
    double sum = 0.0, squares = 0.0;
    const std::size_t count = image.pixels.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = (image.pixels[i * 4] + image.pixels[i * 4 + 1] + image.pixels[i * 4 + 2]) / 3.0;
        sum += value;
        squares += value * value;
    }
    const double mean = sum / static_cast<double>(count);
    return std::sqrt(std::max(0.0, squares / static_cast<double>(count) - mean * mean));
}

struct PlayedLevels {
    std::unique_ptr<test::GameSceneHost> host;
    std::unique_ptr<AutoplayDriver> bot;
    ~PlayedLevels() {
        if (host) host->world->GetWorld().Driver({});
        bot.reset();
        host.reset();
    }
};

void Play(PlayedLevels& played, test::GameSceneHost::Covers covers, AutoplayPolicy policy, long levels) {
    played.host = std::make_unique<test::GameSceneHost>(540, 960, covers);
    auto& world = *played.host->world;
    played.bot = std::make_unique<AutoplayDriver>(world.GetWorld(), *played.host->scene, nullptr,
                                                  AutoplaySettings{policy, levels, {}, 7});
    world.GetWorld().Driver([bot = played.bot.get()] { bot->Frame(); });
    ASSERT_GE(world.StepUntil([&] { return played.bot->Finished(); }, 8000), 0) << played.bot->Report();
    ASSERT_EQ(played.bot->Outcome(), AutoplayOutcome::Done) << played.bot->Report();
    played.host->scene->coverKeeper->Finish();  // the last cover may still be drawing its bands
    if (played.host->scene->covers) played.host->scene->covers->Drain();
}

TEST(CoversKept, ThreeLevelsLeaveThreeCoversThatSayWhatTheVerdictsSaid) {
    PlayedLevels played;
    ASSERT_NO_FATAL_FAILURE(Play(played, test::GameSceneHost::Covers::Kept, AutoplayPolicy::Random, 3));
    const fs::path folder = played.host->DataDir() / "covers";
    const CoverListing listing = ReadCoverIndex(folder);
    EXPECT_TRUE(listing.problems.empty());
    ASSERT_EQ(listing.covers.size(), 3u);
    const auto& summaries = played.bot->Summaries();
    ASSERT_EQ(summaries.size(), 3u);
    const glm::vec2 coverSize = played.host->scene->finishing.text->Cover().Size();
    const glm::ivec2 expectedSize = CoverKeeper::CoverPixels(coverSize, {720, 1280});
    for (std::size_t i = 0; i < 3; ++i) {
        const LevelSummary& level = summaries[i];
        const CoverRecord& cover = listing.covers[2 - i];  // newest first
        SCOPED_TRACE(SummaryLine(level));
        EXPECT_EQ(cover.level, level.levelIndex + 1);
        EXPECT_EQ(cover.file, CoverFileName(level.levelIndex + 1));
        EXPECT_FALSE(cover.name.empty());
        EXPECT_FALSE(cover.time.empty());
        EXPECT_EQ(cover.rightStages, level.rightStages);
        EXPECT_EQ(cover.stagesCount, level.stagesEnabled);
        EXPECT_NEAR(cover.share, level.share, 1e-4);
        EXPECT_EQ(cover.reward, level.reward);

        const engine::PngDecodeResult png = engine::ReadPng(folder / cover.file);
        ASSERT_EQ(png.error, "");
        EXPECT_EQ(png.image.width, expectedSize.x);
        EXPECT_EQ(png.image.height, expectedSize.y);
        EXPECT_GT(png.image.height, png.image.width) << "a cover is portrait";
        EXPECT_EQ(cover.width, png.image.width);
        EXPECT_EQ(cover.height, png.image.height);
        EXPECT_GT(BrightnessDeviation(png.image), 12.0) << "the cover is blank";
        EXPECT_TRUE(fs::exists(CoverThumbnailFile(folder, cover))) << "the thumbnail is made when the cover is kept";
    }
    EXPECT_EQ(played.host->world->Logs().CountErrors(), 0);
}

TEST(CoversKept, WithCoversOffNothingIsWritten) {
    PlayedLevels played;
    ASSERT_NO_FATAL_FAILURE(Play(played, test::GameSceneHost::Covers::Off, AutoplayPolicy::Perfect, 1));
    EXPECT_EQ(played.host->scene->covers, nullptr);
    EXPECT_FALSE(fs::exists(played.host->DataDir() / "covers"));
}

// Keeping switched off leaves no new cover file, however it was switched off: stored so before the
// start, tapped off in the pause menu, or switched off while a cover was being drawn (that cover is
// dropped). Tapped off and on again, every cover is kept. The archive stays for the gallery.
TEST(CoversKept, KeepingSwitchedOffLeavesNoNewCoverFiles) {
    enum class Way { StoredOff, TappedOff, TappedOffAndOn, OffWhileDrawing };
    for (const Way way : {Way::StoredOff, Way::TappedOff, Way::TappedOffAndOn, Way::OffWhileDrawing}) {
        SCOPED_TRACE(static_cast<int>(way));
        PlayedLevels played;
        played.host = std::make_unique<test::GameSceneHost>(540, 960, test::GameSceneHost::Covers::Kept, [&](engine::test::TestWorld& fresh) {
            if (way == Way::StoredOff) fresh.Store().SetInt(kCoversOffKey, 1);
        });
        engine::test::TestWorld& world = *played.host->world;
        GameScene& scene = *played.host->scene;
        world.Step(30);
        if (way == Way::TappedOff || way == Way::TappedOffAndOn) {
            world.PressKey(engine::Key::Escape);
            world.Step();
            const auto corners = static_cast<engine::RectTransform&>(scene.pause->covers->GetTransform()).WorldCorners();
            const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
            for (int tap = 0; tap < (way == Way::TappedOffAndOn ? 2 : 1); ++tap) {
                world.Click(centre);
                world.Step();
            }
            world.PressKey(engine::Key::Escape);
            world.Step();
            ASSERT_FALSE(scene.pause->menu->IsOpen());
        }
        ASSERT_EQ(scene.coverKeeper->Keeping(), way == Way::TappedOffAndOn || way == Way::OffWhileDrawing);

        played.bot = std::make_unique<AutoplayDriver>(world.GetWorld(), scene, nullptr, AutoplaySettings{AutoplayPolicy::Perfect, 2, {}, 7});
        bool dropped = false;
        world.GetWorld().Driver([&] {
            played.bot->Frame();
            if (way == Way::OffWhileDrawing && !dropped && scene.coverKeeper->CoversInProgress() > 0) {
                scene.coverKeeper->Keeping(false);
                dropped = true;
            }
        });
        ASSERT_GE(world.StepUntil([&] { return played.bot->Finished(); }, 8000), 0) << played.bot->Report();
        ASSERT_EQ(played.bot->Outcome(), AutoplayOutcome::Done) << played.bot->Report();
        EXPECT_EQ(dropped, way == Way::OffWhileDrawing);
        scene.coverKeeper->Finish();
        ASSERT_NE(scene.covers, nullptr) << "the gallery keeps its archive";
        scene.covers->Drain();

        const fs::path folder = played.host->DataDir() / "covers";
        if (way == Way::TappedOffAndOn) {
            EXPECT_EQ(ReadCoverIndex(folder).covers.size(), 2u);
        } else {
            EXPECT_FALSE(fs::exists(folder)) << "a cover file was written with keeping off";
            EXPECT_EQ(scene.covers->KeptThisRun(), 0);
        }
        EXPECT_EQ(world.Logs().CountErrors(), 0);
    }
}

}  // namespace
}  // namespace Corvane::Covertake::App
