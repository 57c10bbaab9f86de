#include "game/casting/PhotographTester.h"

#include "engine/async/Awaiters.h"

namespace Corvane::Covertake::Test {

engine::Task<> PhotographTester::Wait() { co_await engine::Seconds(5.0f); }

}  // namespace Corvane::Covertake::Test
