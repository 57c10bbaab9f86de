// The autoplay stage players on their own stages, with a hand that plays straight into the test
// world's pointer script (no pauses, no dice).
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "app/autoplay/StagePlayers.h"
#include "engine/ui/Button.h"
#include "tests/app/CameraStagesFixture.h"

namespace Corvane::Covertake::App::test {
namespace {

using Level = ZoomData::ZoomLevel;

class ScriptHand : public PlayerHand {
public:
    explicit ScriptHand(engine::PointerScript& script) : _script(script) {}

    void Hold(glm::vec2 at, int frames, double) override { _script.Hold(at, frames); }
    bool TapButton(const engine::Button& button) override {
        if (!Shown(button) || !button.Enabled() || !button.Interactable()) return false;
        _script.Hold(CenterOf(button), kTapFrames);
        tapped.push_back(&button);
        return true;
    }
    void Drag(glm::vec2 from, glm::vec2 to, int frames) override { _script.Drag(from, to, frames); }
    void PressAgain(glm::vec2 at) override { _script.NextFrame(2).Hold(at, 2); }
    void SwipeAlong(glm::vec2 from, glm::vec2 to, int frames) override { _script.Drag(from, to, frames); }
    bool IsNewcomer() const override { return false; }
    bool IsRandom() const override { return false; }
    bool Chance(double) override { return false; }
    std::size_t Pick(std::size_t) override { return 0; }
    double StageSeconds() const override { return 0.0; }
    int Presses() const override { return static_cast<int>(tapped.size()); }
    void Shot(const std::string&) override {}

    std::vector<const engine::Button*> tapped;

private:
    engine::PointerScript& _script;
};

struct ZoomCase {
    Level target;
    bool wantRight;
    bool tutorial;   // a tutorial run keeps Complete locked until the right framing
    int heldBefore;  // frames of zoom in held before the player starts
    bool paid;       // the stage pays the right framing's reward
};
std::ostream& operator<<(std::ostream& out, const ZoomCase& c) {
    return out << "target " << static_cast<int>(c.target) << (c.wantRight ? " right" : " wrong")
               << (c.tutorial ? " tutorial" : "") << " held " << c.heldBefore;
}

class ZoomPlayerFraming : public ::testing::TestWithParam<ZoomCase> {};

// The player stops inside the framing it aims at, whatever the share it starts from, and completes
// the stage there: right where it wants right (or the tutorial insists), wrong otherwise.
TEST_P(ZoomPlayerFraming, StopsInsideTheWantedFramingAndCompletes) {
    const ZoomCase c = GetParam();
    CameraStagesWorld set;
    set.world.Store().SetInt("ZoomService_showedtutorialsCount", c.tutorial ? 0 : 3);
    ZoomService& zoom = *set.stages.zoom;
    zoom.Initialize(ZoomData(200, 100, false, c.target));
    auto task = zoom.StartZooming(set.rig, nullptr);
    set.world.Step();
    if (c.heldBefore > 0) {
        set.Hold(set.stages.zoomView->ZoomInButton().Get(), c.heldBefore);
        set.PlayScript();
    }

    ZoomPlayer player(zoom, c.wantRight);
    ScriptHand hand(set.Pointer());
    float shareAtComplete = -1.0f;
    for (int turn = 0; turn < 12 && !task.IsDone(); ++turn) {
        const std::size_t before = hand.tapped.size();
        const float share = zoom.ZoomPercentage();
        player.Play(hand);
        if (hand.tapped.size() > before) shareAtComplete = share;
        set.PlayScript();
    }
    ASSERT_TRUE(task.IsDone()) << "share " << zoom.ZoomPercentage();
    const bool right = ZoomData::PercentageToZoomLevel(shareAtComplete) == c.target;
    EXPECT_EQ(right, c.paid) << "share " << shareAtComplete;
    EXPECT_EQ(task.Result().Reward, c.paid ? 200 : 100) << "share " << shareAtComplete;
    if (c.paid && !c.tutorial) {
        // Inside the framing, not on its edge: one frame of zoom more either way stays in it. (A
        // tutorial run locks the zoom the moment the share enters the target, on its edge.)
        const float frame = 1.0f / 60.0f;
        EXPECT_EQ(ZoomData::PercentageToZoomLevel(std::min(1.0f, shareAtComplete + frame)), c.target) << shareAtComplete;
        EXPECT_EQ(ZoomData::PercentageToZoomLevel(std::max(0.0f, shareAtComplete - frame)), c.target) << shareAtComplete;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomPlayerFraming,
    ::testing::Values(ZoomCase{Level::FullHeight, true, false, 0, true}, ZoomCase{Level::FullHeight, true, false, 50, true},
                      ZoomCase{Level::Waist, true, false, 0, true}, ZoomCase{Level::Waist, true, false, 45, true},
                      ZoomCase{Level::Waist, true, false, 60, true}, ZoomCase{Level::Head, true, false, 0, true},
                      ZoomCase{Level::Head, true, false, 30, true}, ZoomCase{Level::FullHeight, false, false, 0, false},
                      ZoomCase{Level::Waist, false, false, 30, false}, ZoomCase{Level::Head, false, false, 60, false},
                      ZoomCase{Level::Waist, false, true, 0, true}, ZoomCase{Level::Head, false, true, 0, true},
                      ZoomCase{Level::Waist, true, true, 0, true}));

}  // namespace
}  // namespace Corvane::Covertake::App::test
