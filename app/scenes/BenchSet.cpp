// Registers the benchmark set as "--scene bench-set".

#include "app/SceneRegistry.h"
#include "app/scenes/BenchSet.h"

namespace Corvane::Covertake::App {
namespace {

SceneRegistration registration{"bench-set", [](SceneContext& context) { BenchSet::Build(context.world.GetScene()); }};

}  // namespace
}  // namespace Corvane::Covertake::App
