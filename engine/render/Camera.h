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
#include "engine/core/LiveList.h"
#include "engine/math/Color.h"
#include "engine/math/Projection.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderTarget.h"

namespace engine {

enum class ClearFlags { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    // Every setting that CopyFrom copies.
    struct Setup {
        float fieldOfView = 60.0f;  // vertical, degrees
        float nearClipPlane = 0.3f;
        float farClipPlane = 1000.0f;
        bool orthographic = false;
        float orthographicSize = 5.0f;  // half the view height in world units
        ClearFlags clearFlags = ClearFlags::SolidColor;
        Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
        float depth = 0.0f;
        std::uint32_t cullingMask = 0xffffffffu;
        Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};  // normalised to the target
        std::shared_ptr<RenderTarget> targetTexture;
    };

    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    void Configure(const Setup& setup) { _setup = setup; }
    const Setup& GetSetup() const { return _setup; }

    float FieldOfView() const { return _setup.fieldOfView; }
    void FieldOfView(float degrees) { _setup.fieldOfView = degrees; }
    float NearClipPlane() const { return _setup.nearClipPlane; }
    void NearClipPlane(float value) { _setup.nearClipPlane = value; }
    float FarClipPlane() const { return _setup.farClipPlane; }
    void FarClipPlane(float value) { _setup.farClipPlane = value; }
    bool Orthographic() const { return _setup.orthographic; }
    void Orthographic(bool value) { _setup.orthographic = value; }
    float OrthographicSize() const { return _setup.orthographicSize; }
    void OrthographicSize(float value) { _setup.orthographicSize = value; }
    ClearFlags GetClearFlags() const { return _setup.clearFlags; }
    void SetClearFlags(ClearFlags flags) { _setup.clearFlags = flags; }
    Color BackgroundColor() const { return _setup.backgroundColor; }
    void BackgroundColor(Color color) { _setup.backgroundColor = color; }
    float Depth() const { return _setup.depth; }
    void Depth(float value) { _setup.depth = value; }
    std::uint32_t CullingMask() const { return _setup.cullingMask; }
    void CullingMask(std::uint32_t mask) { _setup.cullingMask = mask; }
    Rect ViewportRect() const { return _setup.viewport; }
    void ViewportRect(const Rect& rect) { _setup.viewport = rect; }
    const std::shared_ptr<RenderTarget>& TargetTexture() const { return _setup.targetTexture; }
    void TargetTexture(std::shared_ptr<RenderTarget> target) { _setup.targetTexture = std::move(target); }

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
    std::uint64_t AddedOrder() const { return _addedOrder; }
    // Live cameras of the world, in the order they became live.
    static const std::vector<Camera*>& LiveCameras(World& world) { return LiveList<Camera>::All(world); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Setup _setup;
    std::uint64_t _addedOrder;
    LiveList<Camera> _live;
};

}  // namespace engine
