// The covers gallery driven through its UI: the empty grid, newest first, a fixed pool of tiles that
// holds only the thumbnails in view while a drag or the wheel scrolls through many covers, a tap that
// opens the cover full size and saves it, back twice, and a damaged folder that shows blank tiles,
// logs each problem once and never crashes. On the game scene: COVERS opens the gallery from the
// briefing without starting the level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/game/GameScene.h"
#include "app/scenes/GalleryShowcase.h"
#include "engine/platform/Input.h"
#include "engine/ui/PointerGestures.h"
#include "tests/app/GameSceneHost.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App {
namespace {

namespace fs = std::filesystem;

class GalleryScreenTest : public ::testing::Test {
protected:
    void Build(GallerySetting setting, int count) {
        SceneContext context{world.GetWorld(), 1080, 1920, nullptr, nullptr, fs::path(COVERTAKE_SOURCE_DIR) / "content", {},
                             {}, true};
        world.GetScene().BeginLoad();
        scene = BuildGalleryShowcase(context, setting, count);
        world.GetScene().EndLoad();
        gallery = scene->screen.gallery.Get();
        world.Step(2);
        Settle();
    }
    // Waits for the loading thread and steps until the thumbnails asked for are in (frames here are
    // far quicker than the loads).
    void Settle() {
        for (int round = 0; round < 100 && (gallery->LoadsInFlight() > 0 || gallery->Archive()->PendingLoads() > 0); ++round) {
            gallery->Archive()->Drain();
            world.Step();
        }
        ASSERT_EQ(gallery->LoadsInFlight(), 0);
        world.Step();
    }
    void Tap(engine::RectTransform& element) {
        engine::TapOn(world.Pointer(), element);
        world.Step(8);
    }
    int ShownTiles() const {
        int shown = 0;
        for (std::size_t i = 0; i < scene->screen.gallery->Covers().size() + 20; ++i) shown += gallery->TileCover(static_cast<int>(i)) >= 0;
        return shown;
    }
    // The tile showing `cover`: the tiles are the grid's first children, in pool order.
    engine::RectTransform& TileOf(int cover) {
        for (int tile = 0;; ++tile) {
            if (gallery->TileCover(tile) == cover) return *engine::AsRectTransform(*scene->screen.viewport->GetTransform().GetChild(tile));
        }
    }

    engine::test::TestWorld world;
    std::unique_ptr<GalleryShowcaseScene> scene;
    CoverGallery* gallery = nullptr;
};

TEST_F(GalleryScreenTest, WithoutCoversTheGridSaysSoAndShowsNoTile) {
    Build(GallerySetting::Empty, 0);
    EXPECT_TRUE(gallery->GetSceneObject()->ActiveInHierarchy());
    EXPECT_TRUE(gallery->Covers().empty());
    EXPECT_EQ(ShownTiles(), 0);
    EXPECT_EQ(gallery->MaxScroll(), 0.0f);
    Tap(*engine::AsRectTransform(scene->screen.back->GetTransform()));
    EXPECT_FALSE(gallery->GetSceneObject()->ActiveInHierarchy()) << "back closes the gallery";
}

TEST_F(GalleryScreenTest, ManyCoversScrollByDragAndWheelWithOnlyTheTilesInViewResident) {
    Build(GallerySetting::Many, 90);
    ASSERT_EQ(gallery->Covers().size(), 90u);
    EXPECT_EQ(gallery->Covers().front().level, 90) << "newest first";
    gallery->ScrollBy(-1e6f);  // the showcase starts in the middle
    Settle();
    EXPECT_EQ(gallery->TileCover(0), 0);
    const int pool = ShownTiles();
    EXPECT_LT(pool, 20) << "a pool of tiles, not one per cover";
    EXPECT_EQ(gallery->ResidentThumbnails(), pool);

    // A drag upward over the grid shows older covers; the wheel turned toward the player does too.
    engine::RectTransform& grid = *scene->screen.viewport;
    const glm::vec2 centre = engine::ScreenCenter(grid);
    world.Pointer().Drag(centre, centre + glm::vec2(0.0f, 500.0f), 10);
    world.Step(20);
    const float dragged = gallery->Scroll();
    EXPECT_GT(dragged, 300.0f);
    world.PointerMove(centre);
    world.GetWorld().GetInput().QueueWheel(engine::InputSource::Script, -2.0f);
    world.Step(2);
    EXPECT_NEAR(gallery->Scroll(), dragged + 400.0f, 1.0f);
    world.GetWorld().GetInput().QueueWheel(engine::InputSource::Script, 1.0f);
    world.Step(2);
    EXPECT_NEAR(gallery->Scroll(), dragged + 200.0f, 1.0f);

    // All the way down and back: never more textures than tiles, and the last covers are reached.
    while (gallery->Scroll() < gallery->MaxScroll()) {
        gallery->ScrollBy(250.0f);
        world.Step();
        EXPECT_LE(gallery->ResidentThumbnails(), pool);
        EXPECT_LE(gallery->LoadsInFlight(), 6);
    }
    EXPECT_EQ(gallery->Scroll(), gallery->MaxScroll());
    Settle();
    bool lastShown = false;
    for (int tile = 0; tile < pool; ++tile) lastShown = lastShown || gallery->TileCover(tile) == 89;
    EXPECT_TRUE(lastShown);
    EXPECT_EQ(gallery->ResidentThumbnails(), ShownTiles());
    EXPECT_EQ(world.Logs().CountErrors(), 0);
}

TEST_F(GalleryScreenTest, ATapOpensTheCoverFullSizeThatSavesToPicturesAndBackGoesBackTwice) {
    Build(GallerySetting::Few, 5);
    Tap(TileOf(1));
    ASSERT_EQ(gallery->ShownCover(), 1);
    const CoverRecord& record = gallery->Covers()[1];
    EXPECT_EQ(record.level, 4);
    scene->archive->Drain();
    world.Step();
    Tap(*engine::AsRectTransform(scene->screen.save->GetTransform()));
    scene->archive->Drain();
    world.Step();
    const fs::path saved = scene->folder / "Pictures" / "Covertake cover \xE2\x80\x93 level 4.png";
    EXPECT_TRUE(LooksLikeWholePng(saved));
    EXPECT_EQ(gallery->SavedFile(), saved);
    EXPECT_NE(gallery->Toast().find("Covertake cover \xE2\x80\x93 level 4.png"), std::string::npos) << gallery->Toast();
    EXPECT_EQ(gallery->Toast().rfind("Saved to ", 0), 0u) << gallery->Toast();

    Tap(*engine::AsRectTransform(scene->screen.fullBack->GetTransform()));
    EXPECT_EQ(gallery->ShownCover(), -1);
    EXPECT_TRUE(gallery->GetSceneObject()->ActiveInHierarchy());
    Tap(*engine::AsRectTransform(scene->screen.back->GetTransform()));
    EXPECT_FALSE(gallery->GetSceneObject()->ActiveInHierarchy());
    EXPECT_EQ(gallery->ResidentThumbnails(), 0) << "a closed gallery holds no texture";
}

TEST_F(GalleryScreenTest, ADamagedFolderShowsBlankTilesAndLogsEachProblemOnce) {
    Build(GallerySetting::Few, 4);
    const fs::path covers = scene->archive->Folder();
    // Level 4's thumbnail and cover are garbage, level 3's are gone, and the index has a broken line.
    for (const fs::path& file : {covers / "level-0004.png", covers / "thumbs" / "level-0004.png"}) std::ofstream(file) << "garbage";
    fs::remove(covers / "level-0003.png");
    fs::remove(covers / "thumbs" / "level-0003.png");
    std::ofstream(covers / "index.jsonl", std::ios::app) << "{\"level\": 9, \"fi";
    for (int open = 0; open < 2; ++open) {
        gallery->Close();
        gallery->Open();
        Settle();
        ASSERT_EQ(gallery->Covers().size(), 4u);
        EXPECT_EQ(ShownTiles(), 4);
        EXPECT_EQ(gallery->ResidentThumbnails(), 2) << "two blank tiles";
    }
    EXPECT_EQ(world.Logs().CountErrors("Gallery: "), 3) << "one line per problem, not per showing";
    EXPECT_EQ(world.Logs().CountErrors("line 5 of the covers index"), 1);
    Tap(TileOf(0));  // the garbage cover, full size: stays blank, no crash
    Settle();
    scene->archive->Drain();
    world.Step();
    EXPECT_EQ(gallery->ShownCover(), 0);
}

TEST(GalleryOnTheBriefing, CoversOpensTheGalleryWithoutStartingTheLevelAndBackReturns) {
    test::GameSceneHost host(540, 960, test::GameSceneHost::Covers::Kept);
    auto& world = *host.world;
    GameScene& scene = *host.scene;
    ASSERT_GE(world.StepUntil([&] { return scene.game->Phase() == GamePhase::Introduction && scene.boss.bossStart->GetSceneObject()->ActiveInHierarchy(); }, 300), 0);
    world.Step(30);
    engine::TapOn(world.Pointer(), *engine::AsRectTransform(scene.gallery.open->GetTransform()));
    world.Step(20);
    EXPECT_TRUE(scene.gallery.gallery->GetSceneObject()->ActiveInHierarchy());
    EXPECT_EQ(scene.game->Phase(), GamePhase::Introduction);
    // Taps inside the open gallery do not start the level either.
    engine::TapOn(world.Pointer(), *scene.gallery.viewport);
    world.Step(20);
    EXPECT_EQ(scene.game->Phase(), GamePhase::Introduction);
    engine::TapOn(world.Pointer(), *engine::AsRectTransform(scene.gallery.back->GetTransform()));
    world.Step(20);
    EXPECT_FALSE(scene.gallery.gallery->GetSceneObject()->ActiveInHierarchy());
    EXPECT_EQ(scene.game->Phase(), GamePhase::Introduction);
    // The briefing itself still starts the level with a tap.
    engine::TapOn(world.Pointer(), *engine::AsRectTransform(scene.boss.startLevel->GetTransform()));
    ASSERT_GE(world.StepUntil([&] { return scene.game->Phase() != GamePhase::Introduction; }, 120), 0);
}

}  // namespace
}  // namespace Corvane::Covertake::App
