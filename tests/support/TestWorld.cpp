#include "tests/support/TestWorld.h"

#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Time.h"

namespace engine::test {

TestWorld::TestWorld(TestWorldOptions options) : _fixedStep(options.fixedStep), _scopedStore(_store) {
    Time::Reset();
    Random::Seed(options.seed);
    Screen::SetSize(options.screenWidth, options.screenHeight);
    _world = std::make_unique<World>();
    _world->Services().store = &_store;
    _world->FixedStep(options.fixedStep);
    _world->GetInput().Listen(InputSource::Script);
}

TestWorld::~TestWorld() {
    _world.reset();
    Time::Reset();
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) StepOne();
}

void TestWorld::StepOne() {
    _pointer.Play(_world->GetInput(), _fixedStep);
    _world->Step();
}

int TestWorld::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frames = 0; frames <= maxFrames; ++frames) {
        if (done()) return frames;
        if (frames == maxFrames) break;
        StepOne();
    }
    return -1;
}

void TestWorld::PointerMove(glm::vec2 position) { _pointer.Move(position); }
void TestWorld::PointerDown(glm::vec2 position) { _pointer.Press(position); }
void TestWorld::PointerUp() { _pointer.Release(); }
void TestWorld::PointerUp(glm::vec2 position) { _pointer.Release(position); }

void TestWorld::Click(glm::vec2 position) {
    _pointer.Tap(position);
    Step();
}

}  // namespace engine::test
