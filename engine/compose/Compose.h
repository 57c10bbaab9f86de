#pragma once
// The building vocabulary: scenes, screens and object templates written in code, one short line per
// element. Used alike by the composition root, the showcase scenes, tests and benchmarks.
//
// Contents: RectPlacement (where a UI element sits in its parent); Add<T> (a configured component);
// Compose (objects, UI elements and cameras in one scene); pictures.
//
// Why a small builder object rather than free functions: every element needs the scene it goes into,
// and a screen is usually built into the live scene while its templates go into the template scene.
// A Compose bound to one scene keeps that argument off every line (`ui.Label(hud, "Level", ...)`).
// Each call makes one object (or one object with its component), configures it through the
// component's own Setup (the declared fields, see engine/core/Fields.h) and returns the component,
// so its reference can go straight into the next component's Setup. Returned pointers are borrowed:
// keep an engine::Ref past the build.
//
// Example, a money row under a panel:
//     engine::Compose ui(scene);
//     engine::Image* panel = ui.Panel(root, "Hud", engine::Anchored({0.5f, 1.0f}, {0, -275}, {1000, 470}), kPanel, 44);
//     engine::Label* money = ui.Label(panel, "Money", engine::Anchored({1, 1}, {-220, -64}, {360, 80}), {._text = "0"});

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Picture;
class Texture2D;

// ---- Where a UI element sits ------------------------------------------------------------------------
// The RectTransform settings of a new element, applied in one go.
struct RectPlacement {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};  // the size, for anchors that meet in a point
};

// Anchored at one point of the parent's rect (0..1 on each axis), `position` from there to the
// element's centre, with the given size.
RectPlacement Anchored(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// Centred on the parent's rect (offset by `position`) with the given size.
RectPlacement Centered(glm::vec2 size, glm::vec2 position = {0.0f, 0.0f});
// Stretched over the parent's rect, inset by `inset` on every side.
RectPlacement Stretched(float inset = 0.0f);
// Its bottom-left corner `position` from the parent's bottom-left corner, with the given size.
RectPlacement FromBottomLeft(glm::vec2 position, glm::vec2 size);

// Applies every setting of the placement to the rect.
void Place(RectTransform& rect, const RectPlacement& placement);

// ---- A configured component ---------------------------------------------------------------------------
// Adds T to the object and configures it with its Setup (declared fields) in one call.
template <typename T>
T* Add(SceneObject* object, const typename T::Setup& setup = {}) {
    T* component = object->AddComponent<T>();
    component->Configure(setup);
    return component;
}
// The same, on the object of another component (`Add<MainView>(hudPanel, {...})`).
template <typename T>
T* Add(const Component* beside, const typename T::Setup& setup = {}) {
    return Add<T>(beside->GetSceneObject(), setup);
}

// ---- Compose ----------------------------------------------------------------------------------------
// Builds into one scene (live or templates). A parent is any component of that scene and means its
// object (a RectTransform, an Image, a Transform alike); null puts the object at the root. A UI
// element's parent has a RectTransform (a canvas root or another element); a template's root
// element has none.
class Compose {
public:
    explicit Compose(Scene& scene) : _scene(scene) {}
    Scene& GetScene() const { return _scene; }

    // ---- Objects ------------------------------------------------------------------------------------
    // An empty object; the second form sets its local pose.
    SceneObject* Object(std::string name, const Component* parent = nullptr);
    SceneObject* Object(std::string name, const Component* parent, glm::vec3 localPosition,
                        glm::quat localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // An object holding one configured component (an event system, a service, a tween host).
    template <typename T>
    T* Object(std::string name, const Component* parent = nullptr, const typename T::Setup& setup = {}) {
        return Add<T>(Object(std::move(name), parent), setup);
    }

    // ---- UI elements --------------------------------------------------------------------------------
    // A root object with a RectTransform and a Canvas.
    engine::Canvas* Canvas(std::string name, const engine::Canvas::Setup& setup = {});
    // An element with a RectTransform only (a group, an anchor for children).
    RectTransform* Rect(const Component* parent, std::string name, const RectPlacement& placement);
    // An element with an Image.
    engine::Image* Image(const Component* parent, std::string name, const RectPlacement& placement,
                         const engine::Image::Setup& setup = {});
    // A rounded panel: a sliced rounded-rectangle image of the given colour and corner radius.
    engine::Image* Panel(const Component* parent, std::string name, const RectPlacement& placement, Color color,
                         int cornerRadius);
    // An element with a Label.
    engine::Label* Label(const Component* parent, std::string name, const RectPlacement& placement,
                         const engine::Label::Setup& setup);
    // An element with an Image (its look) and a Button; the button tints that image unless the Setup
    // names another target graphic.
    engine::Button* Button(const Component* parent, std::string name, const RectPlacement& placement,
                           const engine::Image::Setup& look, engine::Button::Setup setup = {});
    // A row: an element with a HorizontalLayoutGroup that places its children left to right.
    HorizontalLayoutGroup* Row(const Component* parent, std::string name, const RectPlacement& placement,
                               const HorizontalLayoutGroup::Setup& setup = {});
    // An element with a Mask that clips its children to its rect, and the Image the mask shows.
    engine::Mask* Mask(const Component* parent, std::string name, const RectPlacement& placement,
                       const engine::Image::Setup& look = {}, const engine::Mask::Setup& setup = {});

    // ---- Cameras and drawn objects --------------------------------------------------------------------
    // An object at a world pose (under `parent`, or at the root) with a configured Camera.
    engine::Camera* Camera(std::string name, const Component* parent, glm::vec3 position, glm::quat rotation,
                           const engine::Camera::Setup& setup);
    // An object at a local pose drawing a mesh with a material.
    MeshRenderer* Mesh(const Component* parent, std::string name, std::shared_ptr<engine::Mesh> mesh,
                       std::shared_ptr<Material> material, glm::vec3 localPosition,
                       glm::quat localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

private:
    Scene& _scene;
};

// ---- Pictures -----------------------------------------------------------------------------------------
// A picture showing the whole texture, with its pivot at `pivot` (0..1 of its size).
std::shared_ptr<Picture> WholePicture(std::shared_ptr<Texture2D> texture, glm::vec2 pivot = {0.5f, 0.5f});

}  // namespace engine
