#pragma once
// Canvas: the root of a screen-space overlay UI. Its rect covers the screen and is scaled from a
// reference resolution (1080 x 1920 by default), so a layout made for the reference holds at other
// sizes; UI world positions are screen pixels with the origin at the bottom left.
//
// Put it on a root object that has a RectTransform (Compose::Canvas in engine/compose does both). Every
// frame, in the layout phase, the canvas fits its rect to the screen, brings every rect below it in
// line and rebuilds the layout groups; the overlay then draws the live canvases in ascending sort
// order (equal orders: the order they became live), each in hierarchy order.
//
// Contents: Setup and scale; the layout pass; walking all canvases (drawing, hit testing).

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/LiveList.h"
#include "engine/render/UiDrawData.h"

namespace engine {

class Graphic;
class RectTransform;

class Canvas final : public Component {
public:
    enum class ScaleMode {
        // The reference rect always fits on screen: scale = min(width ratio, height ratio).
        Expand,
        // Blends the width and height ratios in log space: match 0 follows the width, 1 the height.
        MatchWidthOrHeight,
        // One canvas unit is one screen pixel.
        ConstantPixelSize,
    };
    ENGINE_FIELDS((Optional, glm::vec2, _referenceResolution, 1080.0f, 1920.0f),
                  (Optional, ScaleMode, _scaleMode, ScaleMode::Expand),
                  (Optional, float, _match, 0.0f),
                  (Optional, int, _sortOrder, 0))

public:
    int SortOrder() const { return _sortOrder; }

    // The scale factor for a screen of the given pixel size.
    static float ScaleFactorFor(const Setup& setup, int screenWidth, int screenHeight);
    // Screen pixels per canvas unit, for the current screen.
    float ScaleFactor() const;
    RectTransform& Root() const;

    // ---- Layout pass (the layout phase runs it; call it to see the result within a frame) ------
    // Fits the root rect to the screen, syncs every rect below it and rebuilds the layout groups.
    void RunLayout();

    // ---- All live canvases of a world -------------------------------------------------------------
    // Appends the geometry of every live root canvas of `world`, in sort order, to `list`.
    static void BuildDrawList(World& world, UiDrawList& list);
    // Appends the geometry of `root`'s subtree (its own graphics and everything active below it,
    // in drawing order) mapped so that the screen bounds of root's rect fill a width x height image;
    // masks and canvas groups above root are left out. Nothing when root is inactive. Throws
    // std::invalid_argument for a size below 1 or a rect without area, naming the object.
    static void BuildSubtreeDrawList(RectTransform& root, int width, int height, UiDrawList& list);
    // The topmost raycast target under the screen point across the live canvases of `world`, or
    // null. Only live graphics marked as raycast targets count; masks and canvas groups are respected.
    static Graphic* RaycastTopmost(World& world, glm::vec2 screenPoint);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AfterConfigure();
    void FitToScreen();

    LiveList<Canvas> _live;
};

}  // namespace engine
