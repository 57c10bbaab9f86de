#pragma once
// A studio set with a line-up of mannequins, each looping a different pose: the showcase scene and the
// mannequin benchmark both build it.
//
// The set: a seamless sweep backdrop, the default studio lights and a camera framing the line-up for
// the given aspect. Mannequins come from the roster in order (repeating when more are asked for) and
// stand in rows facing the camera; model i loops state i of the poses' list (repeating), Idle last.
// Each starts at a phase chosen so that every model strikes its key pose (the centre of its pose's
// first window) `cueSeconds` after the start; then they drift apart as their loop lengths differ.

#include <vector>

#include "engine/anim/Mannequin.h"

namespace engine {

class Camera;

struct ShowcaseOptions {
    int count = 8;
    float aspect = 1080.0f / 1920.0f;  // width / height of the picture
    float cueSeconds = 2.0f;
};

struct Showcase {
    std::vector<SceneObject*> models;
    Camera* camera = nullptr;
    SceneObject* backdrop = nullptr;
};

// Throws ContentError when the roster is empty.
Showcase BuildMannequinShowcase(Scene& scene, const std::vector<MannequinSpec>& roster, const PoseLibrary& poses,
                                MannequinKit& kit, const ShowcaseOptions& options);

}  // namespace engine
