#pragma once
// The camera stages of the game scene: the zoom stage, the background stage with the backdrop BG,
// and the reference shot with its own capture camera. Each stage's screen sits under its service's
// object, which starts inactive; the colour button is an object template in the template scene.
//
// The builder defines the reference layer (kReferenceLayerName) when it is not defined yet, and
// builds the backdrop with the initial colour (not one of the palette). The rig's zoom framings
// come from content/framings.json and the palette from content/backdrops.json; the rig's rest pose
// must equal framing 0 (RestPose below gives it to whoever builds the rig).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "app/game/ScreenContext.h"
#include "engine/core/Object.h"
#include "game/studio/BG.h"
#include "game/camera/BackgroundService.h"
#include "game/camera/BackgroundView.h"
#include "game/camera/CameraContent.h"
#include "game/camera/ReferenceScreenshotService.h"
#include "game/camera/ZoomService.h"
#include "game/camera/ZoomView.h"

namespace Corvane::Covertake::App {

inline constexpr const char* kReferenceLayerName = "ReferenceShot";
inline constexpr int kReferenceLayerSlot = 8;

struct CameraStages {
    engine::Ref<ZoomService> zoom;
    engine::Ref<ZoomView> zoomView;
    engine::Ref<BackgroundService> background;
    engine::Ref<BackgroundView> backgroundView;
    engine::Ref<BG> backdrop;                                  // the studio sweep behind the model
    engine::Ref<ReferenceScreenshotService> referenceShot;    // with its own capture camera under it
    engine::Ref<engine::Camera> referenceCamera;
    int referenceLayer = -1;
    // The loaded content: the palette (its models are the ones the service lists) and the framings.
    std::shared_ptr<BackdropPalette> palette;
    ZoomFramings framings;
    // The rig's rest pose: framing 0.
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Builds the backdrop (at the root, default layer), the zoom points, both stage screens under their
// services (inactive) and the reference shot with its capture camera (inactive). Throws ContentError
// naming the file and entry when the palette or the framings are faulty.
CameraStages BuildCameraStages(ScreenContext& context);

// The reference layer's index; defines it in kReferenceLayerSlot when no layer has that name yet.
int ReferenceLayer();
// The culling mask for every camera that draws to the screen: everything but the reference layer.
std::uint32_t ScreenCullingMask();

}  // namespace Corvane::Covertake::App
