#pragma once
// Graphic: the base of everything the UI draws (Image, Label). It has a colour, can be a raycast
// target (what the event system hits), and writes its geometry into the frame's draw list.
//
// Drawing and hit testing follow the hierarchy: a graphic is drawn and hit only while it is live
// (enabled, object active in the hierarchy), under a canvas, on an object with a RectTransform;
// later siblings and children draw on top of earlier ones and of their parent.

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/UiDrawData.h"

namespace engine {

class RectTransform;

// What a graphic needs to write its geometry.
struct UiPaintContext {
    UiDrawList& list;
    glm::mat4 localToWorld;  // of the graphic's rect; world = screen pixels
    glm::vec4 clip;          // screen clip rectangle from the masks above
    float alpha;             // group alpha from the canvas groups and tweens above
    float canvasScale;       // screen pixels per canvas unit
};

class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    engine::Color Color() const { return _color; }
    void Color(const engine::Color& value) { _color = value; }
    // Multiplies the colour; buttons use it for their pressed and disabled looks so the colour the
    // game sets is left alone.
    engine::Color Tint() const { return _tint; }
    void Tint(const engine::Color& value) { _tint = value; }
    bool RaycastTarget() const { return _raycastTarget; }
    void RaycastTarget(bool value) { _raycastTarget = value; }

    // The object's RectTransform; throws MissingReference naming the object when it has a plain one.
    RectTransform& GetRectTransform() const;

    // Writes this graphic's geometry (called by the canvas while it walks the hierarchy).
    virtual void Paint(UiPaintContext& context) = 0;

protected:
    // The colour to draw with: colour x tint x group alpha, packed.
    std::uint32_t DrawColor(const UiPaintContext& context) const;
    // Writes a quad for a local rectangle with the given texture coordinates.
    static void PaintQuad(UiPaintContext& context, const Texture2D* texture, const Rect& local, const Rect& uv,
                          std::uint32_t color);

    // Set through the Setup of Image and Label (declared there as Inherited fields).
    engine::Color _color = engine::Color::kWhite;
    bool _raycastTarget = true;

private:
    engine::Color _tint = engine::Color::kWhite;
};

}  // namespace engine
