// Registers the benchmark set as "--scene bench-set".

#include "app/SceneRegistry.h"
#include "app/scenes/BenchSet.h"

namespace Corvane::Covertake::App {
namespace {

SceneRegistration registration{"bench-set", [](SceneContext& context) -> std::unique_ptr<SceneValue> {
    auto value = std::make_unique<BenchSet::BenchSetScene>();
    value->handles = BenchSet::Build(context.world.GetScene());
    return value;
}};

}  // namespace
}  // namespace Corvane::Covertake::App
