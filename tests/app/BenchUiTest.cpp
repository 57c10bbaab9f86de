// The UI showcase driven through the handles its builder returns: every required reference is set,
// taps reach the buttons, and the verdict loop fills the bar with one icon per stage.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/scenes/BenchUi.h"
#include "engine/core/Fields.h"
#include "engine/ui/Font.h"
#include "engine/ui/PointerGestures.h"
#include "tests/support/TestWorld.h"

namespace Corvane::Covertake::App {
namespace {

std::filesystem::path SourceDir() { return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path(); }

struct BenchUi {
    engine::test::TestWorld world;
    std::unique_ptr<BenchUiScene> scene;
    BenchUi() {
        engine::Fonts::AddSearchPath(SourceDir() / "assets" / "fonts");
        SceneContext context{.world = world.GetWorld(), .screenWidth = 1080, .screenHeight = 1920,
                             .contentDir = SourceDir() / "content", .assetsDir = SourceDir() / "assets", .dataDir = {},
                             .keepCovers = false};
        world.GetScene().BeginLoad();
        scene = BuildBenchUi(context);
        world.GetScene().EndLoad();
    }
    void Tap(const engine::Ref<engine::Button>& button) {
        engine::TapOn(world.Pointer(), *button->GetComponent<engine::RectTransform>());
        world.Step(3);
    }
};

TEST(BenchUiScene, EveryRequiredReferenceIsSet) {
    BenchUi ui;
    EXPECT_NO_THROW(engine::CheckReferences(ui.world.GetScene()));
    EXPECT_NO_THROW(engine::CheckReferences(ui.world.Templates()));
}

TEST(BenchUiScene, TapsOnInteractableButtonsAreCountedOnTheStatusLine) {
    BenchUi ui;
    ui.world.Step();
    EXPECT_EQ(ui.scene->status->Text(), "Tap a button");
    ui.Tap(ui.scene->retake);  // not interactable
    EXPECT_EQ(ui.scene->status->Text(), "Tap a button");
    ui.Tap(ui.scene->next);
    EXPECT_EQ(ui.scene->status->Text(), "NEXT - 1 taps");
    ui.Tap(ui.scene->smile);
    EXPECT_EQ(ui.scene->status->Text(), "SMILE - 2 taps");
}

TEST(BenchUiScene, TheVerdictLoopShowsOneIconPerStage) {
    BenchUi ui;
    ui.world.Step();
    EXPECT_EQ(ui.scene->mainView->ElementCount(), 6);
    EXPECT_NE(ui.scene->referenceFrame->ReferenceImage()->Picture(), nullptr);
}

}  // namespace
}  // namespace Corvane::Covertake::App
