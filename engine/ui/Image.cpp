/*
 * Turns a picture, or a plain colour, into vertices and indices in the frame's draw list. Paint
 * chooses the texture and its coordinates, applies the aspect fit and hands the result to the
 * painter for the image type. A fill either cuts a rectangle, reusing the simple or sliced
 * painter, or builds a triangle fan for the radial case. Nothing drawn is kept between calls, so
 * setters only store values for the next Paint.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Scalar.h"
#include "engine/render/Picture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAtlas.h"

namespace engine {

// The same clamp as the setter's, for an amount written straight into the field.
void Image::AfterConfigure() { _fillAmount = Clamp01(_fillAmount); }

void Image::FillAmount(float value) { _fillAmount = Clamp01(value); }

// The fill amount is left as it was, so an image still at the default 1 keeps drawing whole.
void Image::SetFill(FillMethod method, FillOrigin origin, FillDirection direction) {
    _type = Type::Filled;
    _fillMethod = method;
    _fillOrigin = origin;
    _fillClockwise = direction == FillDirection::Clockwise;
}

void Image::Border(glm::vec4 border, float borderScale) {
    _border = border;
    _borderScale = borderScale;
}

void Image::SetNativeSize() {
    if (!_picture) return;
    GetRectTransform().Size(_picture->Rect().Size());
}

Rect Image::FitAspect(const Rect& rect, float aspect, glm::vec2 pivot) {
    // A degenerate rect or aspect comes back unchanged, which also keeps the divisions below away
    // from zero.
    if (aspect <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
    const float rectAspect = rect.width / rect.height;
    // A 200 x 100 rect with aspect 1 becomes 100 x 100, and a centred pivot moves x by 50; with
    // aspect 4 it becomes 200 x 50 and y moves by 25.
    Rect out = rect;
    if (aspect > rectAspect) {  // wider: full width, less height
        out.height = rect.width / aspect;
        out.y += (rect.height - out.height) * pivot.y;
    } else {
        out.width = rect.height * aspect;
        out.x += (rect.width - out.width) * pivot.x;
    }
    return out;
}

void Image::Paint(UiPaintContext& context) {
    if (!IsLive()) return;
    RectTransform& rectTransform = GetRectTransform();
    Rect rect = rectTransform.LocalRect();
    // Without a picture the image samples the atlas's white block: plain colour, same batch as art.
    const UiAtlas& atlas = UiAtlas::Shared();
    const Texture2D* texture = _picture ? _picture->Texture().get() : atlas.Texture().get();
    // The zero-size rectangle puts every corner on the same white point, so later cutting or
    // stretching of the coordinates cannot leave it.
    const Rect uv = _picture ? _picture->UvRect() : Rect{atlas.WhiteUv().x, atlas.WhiteUv().y, 0.0f, 0.0f};
    const std::uint32_t color = DrawColor(context);
    // Sliced images are left out because their middle is meant to stretch to the full rect. For a
    // fill the fit comes first, so the amount is a share of the fitted rect.
    if (_preserveAspect && _picture && _type != Type::Sliced) {
        const glm::vec2 size = _picture->Rect().Size();
        if (size.y > 0.0f) rect = FitAspect(rect, size.x / size.y, rectTransform.Pivot());
    }
    switch (_type) {
        case Type::Simple:
            PaintSimple(context, rect, texture, uv, color);
            break;
        case Type::Sliced:
            PaintSliced(context, rect, texture, uv, color);
            break;
        case Type::Filled:
            PaintFilled(context, rect, texture, uv, color);
            break;
    }
}

void Image::PaintSimple(UiPaintContext& context, const Rect& rect, const Texture2D* texture, const Rect& uv,
                        std::uint32_t color) {
    PaintQuad(context, texture, rect, uv, color);
}

// The picture test matters as much as the border: PaintSlicedWithin reads the picture's size once
// this returns true.
bool Image::HasBorder() const {
    const glm::vec4 b = _border;
    return _picture && (b.x > 0.0f || b.y > 0.0f || b.z > 0.0f || b.w > 0.0f);
}

// Passing the rect as its own limit means nothing is cut, which selects the shared-grid path.
void Image::PaintSliced(UiPaintContext& context, const Rect& rect, const Texture2D* texture, const Rect& uv,
                        std::uint32_t color) {
    PaintSlicedWithin(context, rect, rect, texture, uv, color);
}

// `rect` lays out the nine slices and `limit` is the part that may be drawn, so a cut bar keeps
// its corners unsqueezed.
void Image::PaintSlicedWithin(UiPaintContext& context, const Rect& rect, const Rect& limit, const Texture2D* texture,
                              const Rect& uv, std::uint32_t color) {
    const glm::vec4 b = _border;
    // `limit` is not applied here; PaintFilled cuts the rect and coordinates itself when there is
    // no border.
    if (!HasBorder()) {
        PaintSimple(context, rect, texture, uv, color);
        return;
    }
    const glm::vec2 pictureSize = _picture->Rect().Size();
    // Border in local units; shrunk evenly when the rect is smaller than the two borders together.
    float left = b.x * _borderScale, bottom = b.y * _borderScale;
    float right = b.z * _borderScale, top = b.w * _borderScale;
    // Borders of 30 and 30 in a width of 40 become 20 and 20, leaving an empty middle column. The
    // second test prevents a division by zero when the rect's width is negative and there is no
    // border.
    if (left + right > rect.width && left + right > 0.0f) {
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0.0f) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {rect.XMin(), rect.XMin() + left, rect.XMax() - right, rect.XMax()};
    const float ys[4] = {rect.YMin(), rect.YMin() + bottom, rect.YMax() - top, rect.YMax()};
    // These use the border in picture pixels, before scaling or shrinking, so a corner shows all
    // its art at any drawn size: 16 pixels of a 64-pixel picture take a quarter of the uv width.
    const float us[4] = {uv.XMin(), uv.XMin() + b.x / pictureSize.x * uv.width, uv.XMax() - b.z / pictureSize.x * uv.width,
                         uv.XMax()};
    const float vs[4] = {uv.YMin(), uv.YMin() + b.y / pictureSize.y * uv.height,
                         uv.YMax() - b.w / pictureSize.y * uv.height, uv.YMax()};
    const bool whole = limit.XMin() <= rect.XMin() && limit.YMin() <= rect.YMin() && limit.XMax() >= rect.XMax() &&
                       limit.YMax() >= rect.YMax();
    if (whole) {
        // The common case, nothing cut away: one grid of 4 x 4 corners shared by the nine slices, so
        // each corner is sent and transformed once.
        const glm::mat4& m = context.localToWorld;
        // Corners are added row by row from the bottom, so corner (row, col) is at base + row * 4
        // + col. All sixteen are written even if some slices turn out empty.
        const std::uint32_t base = context.list.BeginPrimitive(texture);
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                context.list.AddVertex(
                    {glm::vec2(m * glm::vec4(xs[col], ys[row], 0.0f, 1.0f)), glm::vec2(us[col], vs[row]), color, context.clip});
            }
        }
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // A side without a border, or a middle shrunk away, makes an empty slice.
                if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
                const std::uint32_t i0 = base + static_cast<std::uint32_t>(row * 4 + col);
                // i0 + 4 is the corner above and i0 + 1 the one to the right, so the two triangles
                // share the diagonal from i0 to i0 + 5.
                const std::uint32_t quad[6] = {i0, i0 + 4, i0 + 5, i0, i0 + 5, i0 + 1};
                for (std::uint32_t index : quad) context.list.AddIndex(index);
            }
        }
        return;
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Also guarantees non-zero divisors in `u` and `v` below.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            // The slice cut to the limit, its texture coordinates cut in proportion.
            const float x0 = std::max(xs[col], limit.XMin()), x1 = std::min(xs[col + 1], limit.XMax());
            const float y0 = std::max(ys[row], limit.YMin()), y1 = std::min(ys[row + 1], limit.YMax());
            if (x1 <= x0 || y1 <= y0) continue;
            // For a slice from x 10 to 30 cut at 20, this gives the coordinate halfway between the
            // slice's two.
            auto u = [&](float x) { return us[col] + (us[col + 1] - us[col]) * (x - xs[col]) / (xs[col + 1] - xs[col]); };
            auto v = [&](float y) { return vs[row] + (vs[row + 1] - vs[row]) * (y - ys[row]) / (ys[row + 1] - ys[row]); };
            PaintQuad(context, texture, Rect::MinMax(x0, y0, x1, y1), Rect::MinMax(u(x0), v(y0), u(x1), v(y1)), color);
        }
    }
}

void Image::PaintFilled(UiPaintContext& context, const Rect& rect, const Texture2D* texture, const Rect& uv,
                        std::uint32_t color) {
    const float amount = _fillAmount;
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) {
        // A full radial fill ignores the border just as the partial fan does, so the look does not
        // change on reaching 1.
        if (_fillMethod != FillMethod::Radial360 && HasBorder()) {
            PaintSliced(context, rect, texture, uv, color);
        } else {
            PaintSimple(context, rect, texture, uv, color);
        }
        return;
    }
    switch (_fillMethod) {
        case FillMethod::Horizontal: {
            // At 0.25 a 200-wide rect is drawn 50 wide with a quarter of the uv width, so the art
            // is cut, not squeezed. An origin other than Right fills from the left.
            Rect r = rect, u = uv;
            r.width *= amount;
            u.width *= amount;
            if (_fillOrigin == FillOrigin::Right) {
                r.x = rect.XMax() - r.width;
                u.x = uv.XMax() - u.width;
            }
            if (HasBorder()) {
                PaintSlicedWithin(context, rect, r, texture, uv, color);  // a rounded bar, cut at the fill
            } else {
                PaintSimple(context, r, texture, u, color);
            }
            return;
        }
        case FillMethod::Vertical: {
            Rect r = rect, u = uv;
            r.height *= amount;
            u.height *= amount;
            // An origin other than Top, including the default Left, fills from the bottom.
            if (_fillOrigin == FillOrigin::Top) {
                r.y = rect.YMax() - r.height;
                u.y = uv.YMax() - u.height;
            }
            if (HasBorder()) {
                PaintSlicedWithin(context, rect, r, texture, uv, color);
            } else {
                PaintSimple(context, r, texture, u, color);
            }
            return;
        }
        case FillMethod::Radial360:
            break;
    }

    // Radial: a fan around the centre, worked out in the square [-1, 1]^2 and stretched onto the rect,
    // so a quarter fill is exactly one quadrant whatever the rect's aspect.
    constexpr float kTau = 2.0f * kPi;
    // Angles run counterclockwise from the right with y up, hence the negative direction for a
    // clockwise fill.
    float start = 0.0f;
    switch (_fillOrigin) {
        case FillOrigin::Bottom: start = -0.5f * kPi; break;
        case FillOrigin::Right: start = 0.0f; break;
        case FillOrigin::Top: start = 0.5f * kPi; break;
        case FillOrigin::Left: start = kPi; break;
    }
    const float direction = _fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * kTau;
    auto onSquare = [](float angle) {
        const float dx = std::cos(angle), dy = std::sin(angle);
        // Scales the direction until its longer component is 1, which lands on the square's edge:
        // 45 degrees gives (1, 1).
        const float t = 1.0f / std::max(std::abs(dx), std::abs(dy));
        return glm::vec2(dx * t, dy * t);
    };
    // Polygon: centre, start point, the square's corners inside the sweep, end point.
    glm::vec2 points[7];
    // Seven places suffice: the centre, the start, at most four corners and the end.
    int count = 0;
    points[count++] = {0.0f, 0.0f};
    points[count++] = onSquare(start);
    float cornerOffsets[4];
    for (int k = 0; k < 4; ++k) {
        const float cornerAngle = kPi * 0.25f + kPi * 0.5f * static_cast<float>(k);
        // Distance to the corner along the fill. From the top, clockwise, the 45-degree corner is
        // 45 away; the 135-degree one gives -45, because fmod keeps the sign, and is wrapped to
        // 315.
        float offset = std::fmod((cornerAngle - start) * direction, kTau);
        if (offset < 0.0f) offset += kTau;
        cornerOffsets[k] = offset;
    }
    // The fan needs its corners in the order the sweep meets them, which depends on origin and
    // direction.
    std::sort(std::begin(cornerOffsets), std::end(cornerOffsets));
    for (float offset : cornerOffsets) {
        // A quarter from the top, clockwise, takes in only the top-right corner: the points are
        // the centre, (0, 1), (1, 1) and (1, 0), covering one quadrant.
        if (offset > 0.0f && offset < sweep) points[count++] = onSquare(start + direction * offset);
    }
    points[count++] = onSquare(start + direction * sweep);

    const std::uint32_t base = context.list.BeginPrimitive(texture);
    const glm::mat4& m = context.localToWorld;
    for (int i = 0; i < count; ++i) {
        // The same fraction places the vertex and its texture coordinate, so the picture stays
        // still while the fill uncovers it.
        const glm::vec2 t = points[i] * 0.5f + 0.5f;  // 0..1 across the rect
        const glm::vec2 local(rect.x + t.x * rect.width, rect.y + t.y * rect.height);
        const glm::vec2 texcoord(uv.x + t.x * uv.width, uv.y + t.y * uv.height);
        context.list.AddVertex({glm::vec2(m * glm::vec4(local, 0.0f, 1.0f)), texcoord, color, context.clip});
    }
    // Each triangle joins the centre to two neighbouring edge points, so four points make two
    // triangles.
    for (int i = 1; i + 1 < count; ++i) {
        context.list.AddIndex(base);
        context.list.AddIndex(base + static_cast<std::uint32_t>(i));
        context.list.AddIndex(base + static_cast<std::uint32_t>(i + 1));
    }
}

}  // namespace engine
