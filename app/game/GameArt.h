#pragma once
// GameArt: the one look of the game's screens. Colours, type sizes and the pieces every stage screen
// is made of: the control band, the primary pill button, round icon buttons, the hint line, the
// reference card and the tutorial pointer. Stage builders use these instead of their own styling so
// that seven screens built side by side read as one game. Every button presses down under the finger
// and springs back (a PressSpring beside it); a builder that makes a button of its own adds one too.

#include <memory>
#include <string>

#include "engine/compose/Compose.h"
#include "engine/math/Color.h"
#include "engine/ui/Font.h"
#include "engine/ui/Alignment.h"
#include "game/art/Icon.h"
#include "game/art/PressSpring.h"
#include "game/art/TutorialPointer.h"
#include "game/studio/ReferenceFrame.h"
#include "game/studio/ShotRegion.h"

namespace Corvane::Covertake::App {

// ---- Colours (linear 0..1) ----------------------------------------------------------------------
inline const engine::Color kBackdropColor{0.09f, 0.10f, 0.14f, 1.0f};  // behind panels
inline const engine::Color kPanelColor{0.16f, 0.18f, 0.25f, 0.92f};    // panels over the set
inline const engine::Color kAccentColor{0.30f, 0.62f, 1.00f, 1.0f};    // controls
inline const engine::Color kSuccessColor{0.25f, 0.82f, 0.45f, 1.0f};   // success, primary action
inline const engine::Color kMoneyColor{1.00f, 0.76f, 0.25f, 1.0f};
inline const engine::Color kWrongColor{0.93f, 0.30f, 0.30f, 1.0f};
inline const engine::Color kTextColor{0.95f, 0.96f, 0.98f, 1.0f};
inline const engine::Color kMutedTextColor{0.62f, 0.66f, 0.76f, 1.0f};

// ---- Type sizes -----------------------------------------------------------------------------------
inline constexpr float kTitleSize = 72.0f;
inline constexpr float kMoneySize = 56.0f;
inline constexpr float kButtonTextSize = 44.0f;
inline constexpr float kHintSize = 36.0f;
inline constexpr float kCaptionSize = 30.0f;

// ---- Screen bands of the 1080x1920 reference canvas -------------------------------------------------
// kTopBandHeight (the progress bar) and kControlBandHeight (stage controls, at the bottom) come with
// the shot region, which lies between them.
inline constexpr float kTutorialLineY = kControlBandHeight - 60.0f;  // a tutorial's caption, at the top of the band
inline constexpr float kRoundButtonSize = 132.0f;
inline constexpr glm::vec2 kPrimaryButtonSize{420.0f, 120.0f};  // the pill of every stage's primary action
inline constexpr float kReferenceCardWidth = 300.0f;  // the reference card on a portrait screen

// The canvas units beside the 1080-wide column on each side: zero on a portrait screen, the free
// sides of the set on a landscape one (the canvas keeps its reference height there).
float ColumnSideRoom();

// The portrait column under `parent`: 1080 units across, its full height, centred.
engine::RectTransform* PortraitColumn(engine::Compose& ui, const engine::Component* parent, std::string name);

// A card on a landscape screen is placed beside the column when its side has this much room.
inline constexpr float kMinSideRoom = 440.0f;
// The widest a card beside the column grows.
inline constexpr float kMaxSideCardWidth = 640.0f;

class GameArt {
public:
    GameArt();

    const std::shared_ptr<engine::Font>& Bold() const { return _bold; }
    const std::shared_ptr<engine::Font>& Regular() const { return _regular; }

    // A bold one-line label setup in the game's type.
    engine::Label::Setup Text(std::string text, float size, engine::Color color = kTextColor,
                              engine::Alignment alignment = engine::Alignment::MiddleCenter) const;

    // The translucent dark panel of the control band, across the bottom of `parent` (the canvas
    // root or a screen stretched over it), rounded at the top corners.
    engine::Image* ControlBand(engine::Compose& ui, const engine::Component* parent) const;

    // The primary action: a green pill with its label in capitals ("DONE", "NEXT", "TAKE").
    engine::Button* PrimaryButton(engine::Compose& ui, const engine::Component* parent, std::string name,
                                  const engine::RectPlacement& placement, const std::string& label) const;

    // The same pill in the accent colour, for a secondary action ("BACK", "COVERS").
    engine::Button* SecondaryButton(engine::Compose& ui, const engine::Component* parent, std::string name,
                                    const engine::RectPlacement& placement, const std::string& label) const;

    // A round blue icon button, 132 units across, centred at `placement`'s position.
    engine::Button* RoundButton(engine::Compose& ui, const engine::Component* parent, std::string name,
                                const engine::RectPlacement& placement, Icon icon) const;

    // The one-line hint of a stage ("Pick the model"), at the top of the control band.
    engine::Label* HintLabel(engine::Compose& ui, const engine::Component* parent, const std::string& text) const;

    // The reference card at the top right of the set band: white border, a small "TARGET" caption and
    // the ReferenceFrame that shows the level's reference picture. On a landscape screen with room
    // beside the column it stands there instead, large, clear of the model.
    ReferenceFrame* ReferenceCard(engine::Compose& ui, const engine::Component* parent) const;

    // The small caption above a card ("TARGET", "WANTED"), on a dark pill so it reads over any part of
    // the set.
    engine::Label* CardCaption(engine::Compose& ui, const engine::Component* card, const std::string& text) const;

    // The tutorial pointer (hand and pulsing ring), hidden until PointAt. Build it under the canvas root
    // after the screens so it draws above them.
    TutorialPointer* Pointer(engine::Compose& ui, const engine::Component* canvasRoot, std::string name) const;

private:
    engine::Button* PillButton(engine::Compose& ui, const engine::Component* parent, std::string name,
                               const engine::RectPlacement& placement, const std::string& label, engine::Color color) const;

    std::shared_ptr<engine::Font> _bold;
    std::shared_ptr<engine::Font> _regular;
};

}  // namespace Corvane::Covertake::App
