#include "tests/support/TestWorld.h"

#include "engine/platform/Input.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"

namespace engine::test {

TestWorld::TestWorld(TestWorldOptions options) : _scopedStore(_store) {
    Time::Reset();
    Input::Reset();
    Random::Seed(options.seed);
    Screen::SetSize(options.screenWidth, options.screenHeight);
    _world = std::make_unique<World>();
    _world->SetFixedStep(options.fixedStep);
}

TestWorld::~TestWorld() {
    _world.reset();
    Time::Reset();
    Input::Reset();
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) _world->Step();
}

int TestWorld::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frames = 0; frames <= maxFrames; ++frames) {
        if (done()) return frames;
        if (frames == maxFrames) break;
        _world->Step();
    }
    return -1;
}

void TestWorld::PointerMove(glm::vec2 position) { Input::QueuePosition(position); }

void TestWorld::PointerDown(glm::vec2 position) {
    Input::QueuePosition(position);
    Input::QueueButton(0, true);
}

void TestWorld::PointerUp() { Input::QueueButton(0, false); }

void TestWorld::PointerUp(glm::vec2 position) {
    Input::QueuePosition(position);
    Input::QueueButton(0, false);
}

void TestWorld::Click(glm::vec2 position) {
    PointerDown(position);
    Step();
    PointerUp(position);
}

}  // namespace engine::test
