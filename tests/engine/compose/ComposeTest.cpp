// The building vocabulary: a screen built with Compose is the same tree as one built with the raw
// calls (create object, add component, configure), and the placements set the rect as documented.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/compose/Compose.h"
#include "engine/core/Fields.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiArt.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// One line per object: its path, its components in order, its rect settings and the settings of the
// UI components that matter for the look.
void Describe(const Transform& transform, const std::string& parentPath, std::vector<std::string>& out) {
    const SceneObject& object = *transform.GetSceneObject();
    // Only a root comes with an empty parent path, so it has no leading slash. The title of the
    // panel becomes "Canvas/Panel/Title".
    const std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
    std::string line = path + (object.ActiveSelf() ? "" : " (inactive)") + ":";
    // Components are listed in the order they were added, so a screen that adds the same ones in
    // another order counts as different.
    for (const auto& component : object.Components()) line += " " + DemangledTypeName(typeid(*component));
    // An object without a RectTransform, such as one holding just an event system, gets no rect
    // text instead of an error.
    if (auto* rect = dynamic_cast<RectTransform*>(&object.GetTransform())) {
        const glm::vec2 a = rect->AnchorMin(), b = rect->AnchorMax(), p = rect->Pivot(), s = rect->SizeDelta();
        const glm::vec2 at = rect->AnchoredPosition();
        // std::to_string writes six decimals, so 0.5 becomes "0.500000" and smaller differences
        // than that don't show.
        line += " anchors " + std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
                std::to_string(b.y) + " pivot " + std::to_string(p.x) + "," + std::to_string(p.y) + " at " +
                std::to_string(at.x) + "," + std::to_string(at.y) + " size " + std::to_string(s.x) + "," + std::to_string(s.y);
    }
    if (auto* image = object.GetComponent<Image>()) {
        const Image::Setup s = image->Settings();
        // The picture is compared by its address, and none prints as 0. Two lines can match only
        // if both screens hold the very same picture object, so the UiArt calls must return a
        // shared picture for equal arguments. Of the colour only red is written, and of the border
        // only x.
        line += " image " + std::to_string(reinterpret_cast<std::uintptr_t>(s._picture.get())) + " " +
                std::to_string(s._color.r) + " " + std::to_string(static_cast<int>(s._type)) + " " +
                std::to_string(s._raycastTarget) + " " + std::to_string(s._border.x) + " " + std::to_string(s._fillAmount);
    }
    if (auto* label = object.GetComponent<Label>()) {
        const Label::Setup s = label->Settings();
        line += " label '" + s._text + "' " + std::to_string(s._fontSize) + " " + std::to_string(static_cast<int>(s._alignment));
    }
    if (auto* button = object.GetComponent<Button>()) {
        // The target is written by its object's name because the two screens have different
        // objects, whose addresses could never match.
        line += " button target " + (button->TargetGraphic() ? button->TargetGraphic()->GetSceneObject()->Name() : "none") +
                " interactable " + std::to_string(button->Interactable());
    }
    if (auto* row = object.GetComponent<HorizontalLayoutGroup>()) line += " row " + std::to_string(row->Settings()._spacing);
    if (auto* mask = object.GetComponent<Mask>()) line += " mask " + std::to_string(mask->ShowMaskGraphic());
    // The line is added before the children are visited, so a parent comes ahead of its subtree
    // and siblings keep their order. A wrong sibling order therefore shows up as a difference.
    out.push_back(line);
    for (const Transform* child : transform.Children()) Describe(*child, path, out);
}

std::vector<std::string> Tree(const Scene& scene) {
    std::vector<std::string> out;
    // The order of the roots counts too, so both builders must create the canvas before the event
    // system.
    for (const Transform* root : scene.Roots()) Describe(*root, "", out);
    return out;
}

const Color kPanel{0.2f, 0.3f, 0.4f, 1.0f};

// A small screen: a panel with a title, a row of two icons, a masked strip, and a button with a label.
void BuildWithVocabulary(Scene& scene) {
    Compose ui(scene);
    // The canvas's rect is kept as the parent for the panel, the strip and the button, which makes
    // them siblings.
    RectTransform* root = &ui.Canvas("Canvas")->Root();
    ui.Object<EventSystem>("EventSystem");
    // The trailing 24 is the corner radius. It stands for a rounded picture, the sliced type and
    // the matching border, which the raw version has to spell out.
    Image* panel = ui.Panel(root, "Panel", Anchored({0.5f, 1.0f}, {0, -200}, {900, 300}), kPanel, 24);
    ui.Label(panel, "Title", Anchored({0, 1}, {200, -50}, {400, 80}), {._text = "LEVEL 3", ._fontSize = 50});
    // The row is returned as its layout group and is passed on as a parent, as the panel's image
    // is. The calls take a component and put the new object below that component's object.
    HorizontalLayoutGroup* row = ui.Row(panel, "Icons", Centered({600, 120}), {._spacing = 12});
    ui.Image(row, "A", Centered({100, 100}), {._picture = UiArt::Disc(100)});
    ui.Image(row, "B", Centered({100, 100}), {._picture = UiArt::Disc(100), ._raycastTarget = false});
    // One call makes two components, an image from the first settings and a mask from the second.
    // The raw version must add them in that same order.
    Mask* strip = ui.Mask(root, "Strip", Stretched(40.0f), {._color = kPanel}, {._showMaskGraphic = false});
    ui.Image(strip, "Fill", FromBottomLeft({10, 10}, {50, 20}), {._type = Image::Type::Filled, ._fillAmount = 0.25f});
    // No target graphic is given here. The raw version names its own image as the target, so the
    // trees match only if the call connects the button to the image it creates.
    Button* go = ui.Button(root, "Go", Anchored({0.5f, 0.0f}, {0, 150}, {400, 120}),
                           {._picture = UiArt::RoundedRect(60), ._type = Image::Type::Sliced, ._border = UiArt::RoundedBorder(60)},
                           {._interactable = false});
    ui.Label(go, "Label", Stretched(), {._text = "GO"});
}

// The same screen, one raw call at a time.
void BuildRaw(Scene& scene) {
    // Shortens the raw calls to one line per object but sets each rect value explicitly, without
    // the placement functions that are being tested. The RectTransform comes first, so it leads
    // the component list of every element.
    auto element = [&](const char* name, Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                       glm::vec2 position, glm::vec2 size) {
        SceneObject* object = scene.CreateObject(name, parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->Anchors(anchorMin, anchorMax);
        rect->Pivot(pivot);
        rect->SizeDelta(size);
        rect->AnchoredPosition(position);
        return rect;
    };
    const glm::vec2 half{0.5f, 0.5f};
    // Not made with the helper, as the canvas's rect keeps its default values here and must match
    // the defaults that the vocabulary leaves in place.
    SceneObject* canvasObject = scene.CreateObject("Canvas");
    auto* root = canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->Configure({});
    scene.CreateObject("EventSystem")->AddComponent<EventSystem>()->Configure({});

    // Equal anchors pin the panel to one point, the middle of the top edge, and y = -200 puts its
    // centre 200 below that.
    RectTransform* panel = element("Panel", root, {0.5f, 1.0f}, {0.5f, 1.0f}, half, {0, -200}, {900, 300});
    panel->GetSceneObject()->AddComponent<Image>()->Configure(
        {._picture = UiArt::RoundedRect(24), ._color = kPanel, ._type = Image::Type::Sliced, ._border = UiArt::RoundedBorder(24)});
    RectTransform* title = element("Title", panel, {0, 1}, {0, 1}, half, {200, -50}, {400, 80});
    title->GetSceneObject()->AddComponent<Label>()->Configure({._text = "LEVEL 3", ._fontSize = 50});
    RectTransform* row = element("Icons", panel, half, half, half, {0, 0}, {600, 120});
    row->GetSceneObject()->AddComponent<HorizontalLayoutGroup>()->Configure({._spacing = 12});
    element("A", row, half, half, half, {0, 0}, {100, 100})->GetSceneObject()->AddComponent<Image>()->Configure(
        {._picture = UiArt::Disc(100)});
    element("B", row, half, half, half, {0, 0}, {100, 100})->GetSceneObject()->AddComponent<Image>()->Configure(
        {._picture = UiArt::Disc(100), ._raycastTarget = false});
    // Counterpart of Stretched(40): the anchors span the parent, and the size is relative to that
    // span. Taking 40 off each of two sides gives -80 on each axis.
    RectTransform* strip = element("Strip", root, {0, 0}, {1, 1}, half, {0, 0}, {-80, -80});
    strip->GetSceneObject()->AddComponent<Image>()->Configure({._color = kPanel});
    strip->GetSceneObject()->AddComponent<Mask>()->Configure({._showMaskGraphic = false});
    // The pivot is zero here and not the half used elsewhere, so the position (10, 10) is that of
    // the lower left corner.
    element("Fill", strip, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 20})->GetSceneObject()->AddComponent<Image>()->Configure(
        {._type = Image::Type::Filled, ._fillAmount = 0.25f});
    RectTransform* go = element("Go", root, {0.5f, 0.0f}, {0.5f, 0.0f}, half, {0, 150}, {400, 120});
    // The image has to exist before the button is configured, since the button's settings hold a
    // pointer to it. This also fixes the component order that the comparison sees.
    auto* face = go->GetSceneObject()->AddComponent<Image>();
    face->Configure({._picture = UiArt::RoundedRect(60), ._type = Image::Type::Sliced, ._border = UiArt::RoundedBorder(60)});
    go->GetSceneObject()->AddComponent<Button>()->Configure({._targetGraphic = face, ._interactable = false});
    // Counterpart of Stretched() without a margin: a size of zero relative to the full span makes
    // the label as large as the button.
    element("Label", go, {0, 0}, {1, 1}, half, {0, 0}, {0, 0})->GetSceneObject()->AddComponent<Label>()->Configure({._text = "GO"});
}

TEST(Compose, BuildsTheSameTreeAsTheRawCalls) {
    // Each screen gets a world of its own, so that the scene roots and paths are the same on both
    // sides.
    test::TestWorld vocabulary;
    test::TestWorld raw;
    BuildWithVocabulary(vocabulary.GetScene());
    BuildRaw(raw.GetScene());
    const std::vector<std::string> built = Tree(vocabulary.GetScene());
    EXPECT_EQ(built, Tree(raw.GetScene()));
    // Two trees that both lost the same objects would still be equal, so the count is checked too:
    // the canvas, the event system, the panel, its title, the row, two icons, the strip, its fill,
    // the button and its label.
    EXPECT_EQ(built.size(), 11u);
    // Both screens lay out alike: the masked fill sits where the raw one does.
    vocabulary.Step();
    raw.Step();
    auto fillOf = [](test::TestWorld& world) {
        // The canvas was created first and so is root 0. The position is in world space and thus
        // includes the layout of the canvas and the strip above the fill.
        return world.GetScene().Roots()[0]->Find("Strip")->Find("Fill")->Position();
    };
    EXPECT_EQ(fillOf(vocabulary), fillOf(raw));
    // The references that the calls wire up themselves, such as the button's target, must not be
    // left empty.
    EXPECT_TRUE(FindUnsetReferences(vocabulary.GetScene()).empty());
}

TEST(Compose, PlacementsSetTheRectAsDocumented) {
    struct Case {
        // The expected side lists all five values in the order of the checks below: both anchors,
        // pivot, position and size. It is written out by hand so that a placement function is
        // never compared with itself.
        const char* name;
        RectPlacement placement;
        RectPlacement expected;
    };
    // Stretched takes a margin and not a size: 10 on each side makes the size -20 on both axes.
    // FromBottomLeft is the one case whose pivot is not the centre.
    const Case cases[] = {
        {"anchored", Anchored({1, 0}, {-20, 30}, {40, 50}), {{1, 0}, {1, 0}, {0.5f, 0.5f}, {-20, 30}, {40, 50}}},
        {"centred", Centered({40, 50}, {5, 6}), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {5, 6}, {40, 50}}},
        {"stretched", Stretched(10), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}},
        {"from the bottom left", FromBottomLeft({7, 8}, {40, 50}), {{0, 0}, {0, 0}, {0, 0}, {7, 8}, {40, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps its canvas and rect apart from those of the other cases.
        test::TestWorld world;
        Compose ui(world.GetScene());
        RectTransform* rect = ui.Rect(&ui.Canvas("Canvas")->Root(), "R", c.placement);
        EXPECT_EQ(rect->AnchorMin(), c.expected.anchorMin);
        EXPECT_EQ(rect->AnchorMax(), c.expected.anchorMax);
        EXPECT_EQ(rect->Pivot(), c.expected.pivot);
        EXPECT_EQ(rect->AnchoredPosition(), c.expected.anchoredPosition);
        EXPECT_EQ(rect->SizeDelta(), c.expected.sizeDelta);
    }
}

TEST(Compose, ObjectsCamerasAndMeshesGetTheirPoseAndSettings) {
    test::TestWorld world;
    Compose build(world.GetScene());
    // With no parent the rig is a root, so its local and world positions are the same.
    SceneObject* rig = build.Object("Rig", nullptr, {1, 2, 3});
    Camera::Setup view;
    view._fieldOfView = 35.0f;
    // The rotation is the identity, as glm takes w first. The position is meant in world space
    // although the rig is the parent: if it were local, the camera would end up at (1, 3, -2).
    Camera* camera = build.Camera("Camera", &rig->GetTransform(), {0, 1, -5}, glm::quat(1, 0, 0, 0), view);
    auto mesh = Mesh::Box({1, 1, 1});
    auto material = Material::Create(ShaderKind::Unlit, Color::kWhite, "M");
    // Unlike the camera's, this position is relative to the parent: (0, 0.5, 0) below the rig at
    // (1, 2, 3) gives the world position (1, 2.5, 3).
    MeshRenderer* box = build.Mesh(&rig->GetTransform(), "Box", mesh, material, {0, 0.5f, 0});
    EXPECT_EQ(rig->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(camera->GetTransform().Position(), glm::vec3(0, 1, -5));  // a world pose, under the rig
    EXPECT_EQ(camera->GetTransform().Parent(), &rig->GetTransform());
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 35.0f);
    EXPECT_EQ(box->GetTransform().Parent(), &rig->GetTransform());
    EXPECT_EQ(box->GetTransform().Position(), glm::vec3(1, 2.5f, 3));
    // The renderer must hold the mesh and material it was given, so that several objects can share
    // one.
    EXPECT_EQ(box->Mesh(), mesh);
    EXPECT_EQ(box->SharedMaterial(), material);
    auto texture = Texture2D::Create(30, 20);
    // The picture covers the entire texture, so its size is the texture's 30 by 20, and the pivot
    // is passed through unchanged.
    auto picture = WholePicture(texture, {0, 1});
    EXPECT_EQ(picture->Rect().Size(), glm::vec2(30, 20));
    EXPECT_EQ(picture->Pivot(), glm::vec2(0, 1));
}

}  // namespace
}  // namespace engine
