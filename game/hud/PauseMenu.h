#pragma once
// PauseMenu: the pause and settings overlay. Open() stops the game (time scale 0, so delays, tweens
// and animation stand still; GamePaused, which holds the real-time interpolations; the sound pauses) and shows the menu: Resume, Sound on/off, Fullscreen,
// Keep covers, Reset progress (behind a confirmation) and Quit. Close() (Resume) brings back the time
// scale the game had. The settings shown are set by whoever owns them (SoundOn, FullscreenOn,
// CoversOn); a change made here is raised as an event, so the owner can apply and store it. A
// setting the run cannot change (covers with keeping turned off for the run) is shown greyed out.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace Corvane::Covertake {

class PauseMenu final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<engine::SceneObject>, _menu),     // the list of choices
                  (Required, engine::Ref<engine::SceneObject>, _confirm),  // "Reset progress?" with Yes and No
                  (Required, engine::Ref<engine::Button>, _resume),
                  (Required, engine::Ref<engine::Button>, _sound),
                  (Required, engine::Ref<engine::Label>, _soundLabel),
                  (Required, engine::Ref<engine::Button>, _fullscreen),
                  (Required, engine::Ref<engine::Label>, _fullscreenLabel),
                  (Required, engine::Ref<engine::Button>, _covers),
                  (Required, engine::Ref<engine::Label>, _coversLabel),
                  (Required, engine::Ref<engine::Button>, _reset),
                  (Required, engine::Ref<engine::Button>, _quit),
                  (Required, engine::Ref<engine::Button>, _confirmYes),
                  (Required, engine::Ref<engine::Button>, _confirmNo))

public:
    engine::Event<bool> SoundChanged;       // the player switched the sound (true: on)
    engine::Event<bool> FullscreenChanged;  // the player switched fullscreen (true: on)
    engine::Event<bool> CoversChanged;      // the player switched keeping covers (true: keep them)
    engine::Event<> ResetConfirmed;         // Reset progress, then Yes
    engine::Event<> QuitChosen;

    void Open();
    void Close();
    bool IsOpen() const;
    bool IsConfirming() const;

    void SoundOn(bool on);
    bool SoundOn() const { return _soundOn; }
    void FullscreenOn(bool on);
    bool FullscreenOn() const { return _fullscreenOn; }
    void CoversOn(bool on);
    bool CoversOn() const { return _coversOn; }
    // False: the run keeps no covers whatever the setting; the choice shows off, greyed out.
    void CoversAvailable(bool available);

protected:
    void OnCreate() override;
    void OnDestroy() override;  // a menu destroyed while open lets go of the pause

private:
    void ShowConfirm(bool confirming);

    bool _soundOn = true;
    bool _fullscreenOn = false;
    bool _coversOn = true;
    bool _coversAvailable = true;
    float _timeScaleBefore = 1.0f;
    bool _holdsPause = false;  // this menu paused the game and has not let go yet
};

}  // namespace Corvane::Covertake
