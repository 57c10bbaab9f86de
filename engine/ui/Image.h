#pragma once
// Image: shows a picture (or a plain colour when it has none) in its rect.
//
//   Simple   the picture stretched over the rect (or fitted inside it with preserveAspect).
//   Sliced   nine-slice: the border (picture pixels from the left, bottom, right and top edges) keeps
//            its size and the middle stretches; for rounded panels and buttons at any size.
//   Filled   only a share of the picture (fillAmount 0..1): horizontal (from the left or right),
//            vertical (from the bottom or top) or radial over 360 degrees around the centre, starting
//            at the bottom, right, top or left, clockwise or not. A horizontal or vertical fill with a
//            border is a sliced bar cut at the fill (a rounded progress bar).
// The fill and the aspect fit change only what is drawn, never the rect or where it can be hit.
// The colour multiplies the picture and blends by its alpha. Disable the component (Enabled(false))
// to hide the element without touching its object.

#include <memory>

#include <glm/vec4.hpp>

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Picture;

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left/Right. Vertical: Bottom/Top. Radial360: where the fill starts.
    enum class FillOrigin { Bottom, Right, Top, Left };
    // Radial360: the way the fill grows from its origin.
    enum class FillDirection { Clockwise, CounterClockwise };

    // Sliced: _border in picture pixels (left, bottom, right, top), drawn at _borderScale canvas
    // units per pixel.
    ENGINE_FIELDS((Optional, std::shared_ptr<engine::Picture>, _picture),
                  (Inherited, engine::Color, _color, engine::Color::kWhite),
                  (Optional, Type, _type, Type::Simple),
                  (Optional, bool, _preserveAspect, false),
                  (Inherited, bool, _raycastTarget, true),
                  (Optional, glm::vec4, _border, 0.0f),
                  (Optional, float, _borderScale, 1.0f),
                  (Optional, FillMethod, _fillMethod, FillMethod::Horizontal),
                  (Optional, FillOrigin, _fillOrigin, FillOrigin::Left),
                  (Optional, bool, _fillClockwise, true),
                  (Optional, float, _fillAmount, 1.0f))  // 0..1, clamped

public:
    Image() = default;
    Image(const Image&) = default;

    const std::shared_ptr<engine::Picture>& Picture() const { return _picture; }
    void Picture(std::shared_ptr<engine::Picture> picture) { _picture = std::move(picture); }
    Type ImageType() const { return _type; }
    void ImageType(Type type) { _type = type; }
    bool PreserveAspect() const { return _preserveAspect; }
    void PreserveAspect(bool value) { _preserveAspect = value; }
    float FillAmount() const { return _fillAmount; }
    // Clamped to [0, 1].
    void FillAmount(float value);
    // Named apart from the FillMethod type, as ImageType() is from Type.
    FillMethod FillingMethod() const { return _fillMethod; }
    void SetFill(FillMethod method, FillOrigin origin, FillDirection direction = FillDirection::Clockwise);
    void Border(glm::vec4 border, float borderScale = 1.0f);

    // Sets the rect's size to the picture's size in pixels (one canvas unit per picture pixel).
    void SetNativeSize();

    void Paint(UiPaintContext& context) override;

    // The rect actually drawn for a rect and picture aspect (width / height) when preserving aspect:
    // the largest rect of that aspect inside `rect`, placed by `pivot`.
    static Rect FitAspect(const Rect& rect, float aspect, glm::vec2 pivot);

private:
    void PaintSimple(UiPaintContext& context, const Rect& rect, const Texture2D* texture, const Rect& uv,
                     std::uint32_t color);
    void PaintSliced(UiPaintContext& context, const Rect& rect, const Texture2D* texture, const Rect& uv,
                     std::uint32_t color);
    void PaintSlicedWithin(UiPaintContext& context, const Rect& rect, const Rect& limit, const Texture2D* texture,
                           const Rect& uv, std::uint32_t color);
    bool HasBorder() const;
    void PaintFilled(UiPaintContext& context, const Rect& rect, const Texture2D* texture, const Rect& uv,
                     std::uint32_t color);
    void AfterConfigure();
};

}  // namespace engine
