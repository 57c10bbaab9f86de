#pragma once
// Camera: draws the renderers whose layer is in its culling mask, from its object's world pose,
// looking along its local +Z, into its target (none = the screen).
//
// Draw order each frame: cameras with a target first, then those drawing to the screen; within
// each group by ascending depth, equal depths in the order the cameras were added. After a camera
// has drawn, OnPostRender reaches the components on its object. Post effects on the same object
// process its image before it reaches the target (see PostEffect.h).
//
// Clear flags: SolidColor clears colour (to BackgroundColor) and depth; DepthOnly keeps the colour
// drawn by earlier cameras; Nothing keeps both.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/LiveList.h"
#include "engine/math/Color.h"
#include "engine/math/Projection.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderTarget.h"

namespace engine {

enum class ClearFlags { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
    // Every setting that CopyFrom copies.
    ENGINE_FIELDS((Optional, float, _fieldOfView, 60.0f),  // vertical, degrees
                  (Optional, float, _nearClipPlane, 0.3f),
                  (Optional, float, _farClipPlane, 1000.0f),
                  (Optional, bool, _orthographic, false),
                  (Optional, float, _orthographicSize, 5.0f),  // half the view height in world units
                  (Optional, engine::ClearFlags, _clearFlags, engine::ClearFlags::SolidColor),
                  (Optional, Color, _backgroundColor, 0.19f, 0.3f, 0.47f, 1.0f),
                  (Optional, float, _depth, 0.0f),
                  (Optional, std::uint32_t, _cullingMask, 0xffffffffu),
                  (Optional, Rect, _viewport, 0.0f, 0.0f, 1.0f, 1.0f),  // normalised to the target
                  (Optional, std::shared_ptr<RenderTarget>, _targetTexture))

public:
    Camera() = default;
    Camera(const Camera& other) = default;
    ~Camera() override;


    float FieldOfView() const { return _fieldOfView; }
    void FieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _nearClipPlane; }
    void NearClipPlane(float value) { _nearClipPlane = value; }
    float FarClipPlane() const { return _farClipPlane; }
    void FarClipPlane(float value) { _farClipPlane = value; }
    bool Orthographic() const { return _orthographic; }
    void Orthographic(bool value) { _orthographic = value; }
    float OrthographicSize() const { return _orthographicSize; }
    void OrthographicSize(float value) { _orthographicSize = value; }
    engine::ClearFlags ClearFlags() const { return _clearFlags; }
    void ClearFlags(engine::ClearFlags flags) { _clearFlags = flags; }
    Color BackgroundColor() const { return _backgroundColor; }
    void BackgroundColor(Color color) { _backgroundColor = color; }
    float Depth() const { return _depth; }
    void Depth(float value) { _depth = value; }
    std::uint32_t CullingMask() const { return _cullingMask; }
    void CullingMask(std::uint32_t mask) { _cullingMask = mask; }
    Rect ViewportRect() const { return _viewport; }
    void ViewportRect(const Rect& rect) { _viewport = rect; }
    const std::shared_ptr<RenderTarget>& TargetTexture() const { return _targetTexture; }
    void TargetTexture(std::shared_ptr<RenderTarget> target) { _targetTexture = std::move(target); }

    // Copies every setting of `other` (projection, field of view, clip planes, clear flags and
    // colour, depth, culling mask, viewport, target) and moves this camera's object to other's world
    // position and rotation. The enabled flag stays.
    void CopyFrom(const Camera& other);

    // ---- Derived ----------------------------------------------------------------------------
    // Size in pixels of what the camera draws into (its viewport in the target or the screen).
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    // Pixel position in the camera's target (origin bottom left) and view depth as z.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    Ray ScreenPointToRay(const glm::vec2& pixel) const;

    // Order in which cameras were added (ties in depth are drawn in this order).
    std::uint64_t AddedOrder() const { return _addedOrder.value; }
    // Live cameras of the world, in the order they became live.
    static const std::vector<Camera*>& LiveCameras(World& world) { return LiveList<Camera>::All(world); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // A fresh number for every camera, its clones included.
    struct Order {
        Order();
        Order(const Order&) : Order() {}
        Order& operator=(const Order&) { return *this; }
        std::uint64_t value;
    };
    Order _addedOrder;
    LiveList<Camera> _live;
};

}  // namespace engine
