#include "game/hud/PauseMenu.h"

#include "engine/audio/Audio.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Time.h"
#include "game/support/GamePause.h"

namespace Corvane::Covertake {
namespace {

engine::Audio* WorldAudio(const engine::Component& component) {
    engine::World* world = engine::World::Of(component.GetSceneObject()->GetScene());
    return world ? world->FindSystem<engine::Audio>() : nullptr;
}

}  // namespace

void PauseMenu::OnCreate() {
    _resume->OnClick.Add([this] { Close(); });
    _sound->OnClick.Add([this] {
        SoundOn(!_soundOn);
        SoundChanged.Invoke(_soundOn);
    });
    _fullscreen->OnClick.Add([this] {
        FullscreenOn(!_fullscreenOn);
        FullscreenChanged.Invoke(_fullscreenOn);
    });
    _covers->OnClick.Add([this] {
        CoversOn(!_coversOn);
        CoversChanged.Invoke(_coversOn);
    });
    _reset->OnClick.Add([this] { ShowConfirm(true); });
    _confirmNo->OnClick.Add([this] { ShowConfirm(false); });
    _confirmYes->OnClick.Add([this] {
        ShowConfirm(false);
        ResetConfirmed.Invoke();
    });
    _quit->OnClick.Add([this] { QuitChosen.Invoke(); });
}

void PauseMenu::Open() {
    if (IsOpen()) return;
    _timeScaleBefore = engine::Time::TimeScale();
    engine::Time::TimeScale(0.0f);
    SetGamePaused(true);
    _holdsPause = true;
    if (engine::Audio* audio = WorldAudio(*this)) audio->Paused(true);
    ShowConfirm(false);
    GetSceneObject()->SetActive(true);
    engine::Log("Paused");
}

void PauseMenu::Close() {
    if (!IsOpen()) return;
    GetSceneObject()->SetActive(false);
    engine::Time::TimeScale(_timeScaleBefore);
    SetGamePaused(false);
    _holdsPause = false;
    if (engine::Audio* audio = WorldAudio(*this)) audio->Paused(false);
    engine::Log("Resumed");
}

void PauseMenu::OnDestroy() {
    if (_holdsPause) SetGamePaused(false);
}

bool PauseMenu::IsOpen() const { return GetSceneObject()->ActiveSelf(); }

bool PauseMenu::IsConfirming() const { return IsOpen() && _confirm->ActiveSelf(); }

void PauseMenu::SoundOn(bool on) {
    _soundOn = on;
    _soundLabel->Text(on ? "SOUND: ON" : "SOUND: OFF");
}

void PauseMenu::FullscreenOn(bool on) {
    _fullscreenOn = on;
    _fullscreenLabel->Text(on ? "FULLSCREEN: ON" : "FULLSCREEN: OFF");
}

void PauseMenu::CoversOn(bool on) {
    _coversOn = on;
    _coversLabel->Text(_coversOn && _coversAvailable ? "KEEP COVERS: ON" : "KEEP COVERS: OFF");
}

void PauseMenu::CoversAvailable(bool available) {
    _coversAvailable = available;
    _covers->Interactable(available);
    CoversOn(_coversOn);
}

void PauseMenu::ShowConfirm(bool confirming) {
    _menu->SetActive(!confirming);
    _confirm->SetActive(confirming);
}

}  // namespace Corvane::Covertake
