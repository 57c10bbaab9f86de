#pragma once
// A studio set with a line-up of mannequins, each looping a different pose: the models showcase scene
// and the mannequin benchmark both build it.
//
// The set: an infinity cove (the camera's clear colour, floor and wall alike), rows stepping back and
// up on plinths, a soft contact shadow under every model, the default studio lights and a camera
// framing the line-up for the given aspect. The cove is not drawn: on the software rasteriser a
// surface filling the screen costs half again a bare frame, more than the line-up's own budget.
// Mannequins come from the roster in order (repeating when more are asked for), each built at the
// detail its size on screen calls for (PickDetail), and face the camera; model i loops the state of
// pose i (repeating).
// Each starts at a phase chosen so that every model strikes its key pose `cueSeconds` after the
// start; then they drift apart as their loop lengths differ.

#include <span>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "game/art/Mannequin.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace Corvane::Covertake::App {

struct ShowcaseOptions {
    int count = 8;
    float aspect = 1080.0f / 1920.0f;  // width / height of the picture
    float pixelHeight = 1920.0f;       // height of the picture in pixels, for the detail choice
    float cueSeconds = 2.0f;
};

// A state to loop and the loop fraction (0..1) at which it shows its key pose.
struct ShowcasePose {
    std::string state;
    float keyTime = 0.5f;
};

struct Showcase {
    std::vector<engine::SceneObject*> models;
    engine::Camera* camera = nullptr;
    engine::SceneObject* set = nullptr;  // the root of everything built
};

// Throws ContentError when the roster is empty or a pose names no clip.
Showcase BuildMannequinShowcase(engine::Scene& scene, const std::vector<MannequinSpec>& roster,
                                const engine::ClipLibrary& clips, std::span<const ShowcasePose> poses,
                                const ShowcaseOptions& options);

// The scene value of "--scene bench-models": the line-up's models and its camera.
struct BenchModelsScene final : SceneValue {
    std::vector<engine::Ref<engine::SceneObject>> models;
    engine::Ref<engine::Camera> camera;
};

// The colour of the cove: the camera's clear colour.
inline constexpr engine::Color kCoveColor{0.86f, 0.87f, 0.90f, 1.0f};

}  // namespace Corvane::Covertake::App
