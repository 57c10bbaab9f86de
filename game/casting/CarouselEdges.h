#pragma once
// CarouselEdges: keeps the carousel's entry and exit points just outside the camera's view, level
// with the centre, so that a model slides in from the edge of the picture and leaves it whole at any
// screen shape (portrait phone or landscape window). The points move every late update while a
// camera is given; without one they stay where they were placed.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Corvane::Covertake {

class CarouselEdges final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::Transform>, _center),
                  (Required, engine::Ref<engine::Transform>, _left),
                  (Required, engine::Ref<engine::Transform>, _right),
                  (Optional, float, _margin, 0.6f),  // world units beyond the view's edge
                  (Internal, engine::Ref<engine::Camera>, _camera))

public:
    // Follows this camera's view from now on and places the points at once.
    void Frame(engine::Ref<engine::Camera> camera);
    // Places the points for the camera's current view (nothing without a camera).
    void Place();

protected:
    void OnLateUpdate() override { Place(); }
};

}  // namespace Corvane::Covertake
