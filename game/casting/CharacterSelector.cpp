#include "game/casting/CharacterSelector.h"

#include <stdexcept>
#include <string>

#include <glm/common.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector.h"
#include "game/support/CoroutineUtility.h"

namespace Corvane::Covertake {

void CharacterSelector::Initialize(engine::Ref<engine::Camera> mainCamera,
                                   const std::vector<engine::Ref<ShootingModel>>& templates) {
    // A slide cut short by the end of the previous run (its object turned off, say) must not leave
    // the carousel busy for good.
    ++_slideId;
    _running.Stop();
    _running = {};
    _isBusy = false;
    if (_edges) _edges->Frame(mainCamera);

    std::vector<engine::Ref<ShootingModel>> instances;
    instances.reserve(templates.size());
    for (const engine::Ref<ShootingModel>& source : templates) {
        ShootingModel* clone = engine::Instantiate(*source, &GetTransform());
        clone->GetSceneObject()->SetActive(false);
        clone->LookAtWithoutX(mainCamera->GetTransform());
        clone->GetTransform().Position(_center->Position());
        instances.emplace_back(clone);
    }
    if (instances.empty()) throw std::out_of_range("CharacterSelector.Initialize: the line-up has no model to show");
    instances.front()->GetSceneObject()->SetActive(true);
    _selectedModelIndex = 0;
    _modelsInstances = std::move(instances);
}

engine::Routine CharacterSelector::MoveNext() {
    if (_isBusy || _modelsInstances.size() < 2) co_return;
    _isBusy = true;
    _running = StartRoutine(Move(true));
    co_yield _running;
}

engine::Routine CharacterSelector::MovePrevious() {
    if (_isBusy || _modelsInstances.size() < 2) co_return;
    _isBusy = true;
    _running = StartRoutine(Move(false));
    co_yield _running;
}

engine::Routine CharacterSelector::Move(bool IsRightMove) {
    const int count = static_cast<int>(_modelsInstances.size());
    if (count == 0) co_return;
    const int step = IsRightMove ? 1 : -1;
    Slide slide;
    slide.targetIndex = (_selectedModelIndex + count + step) % count;
    slide.incoming = _modelsInstances.at(slide.targetIndex);
    slide.outgoing = _modelsInstances.at(_selectedModelIndex);
    slide.incomingFrom = IsRightMove ? _leftStartPosition : _rightStartPosition;
    slide.outgoingTo = IsRightMove ? _rightStartPosition : _leftStartPosition;
    _slide = slide;
    _isBusy = true;

    const std::uint64_t id = ++_slideId;
    engine::Routine lerp = Stagecraft::Common::CoroutineUtility::LerpCoroutine(
        [this, id](float t) {
            // A slide ended early (FinishSlide) leaves its interpolation with nothing to move.
            if (_slideId == id && _isBusy) ApplySlide(_slide, t);
        },
        kSlideDuration);
    co_yield std::move(lerp);
    if (_slideId == id && _isBusy) EndSlide(_slide);
}

void CharacterSelector::ApplySlide(const Slide& slide, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    const glm::vec3 center = _center->Position();
    slide.incoming->GetTransform().Position(engine::Lerp(slide.incomingFrom->Position(), center, t));
    slide.outgoing->GetTransform().Position(engine::Lerp(center, slide.outgoingTo->Position(), t));
    slide.incoming->GetSceneObject()->SetActive(true);
}

void CharacterSelector::EndSlide(const Slide& slide) {
    _isBusy = false;
    _selectedModelIndex = slide.targetIndex;
}

void CharacterSelector::FinishSlide() {
    if (!_isBusy) return;
    ++_slideId;  // the running slide's steps do nothing from now on
    _running.Stop();
    _running = {};
    if (_slide.incoming && _slide.outgoing) ApplySlide(_slide, 1.0f);
    EndSlide(_slide);
}

void CharacterSelector::Clear() {
    const engine::Ref<ShootingModel> selected = SelectedCharacter();
    for (const engine::Ref<ShootingModel>& instance : _modelsInstances) {
        if (instance && !(instance == selected)) engine::Destroy(instance->GetSceneObject());
    }
}

engine::Ref<ShootingModel> CharacterSelector::SelectedCharacter() const {
    if (_selectedModelIndex < 0 || _selectedModelIndex >= static_cast<int>(_modelsInstances.size())) {
        throw std::out_of_range("CharacterSelector.SelectedCharacter: index " + std::to_string(_selectedModelIndex) +
                                " is outside a line-up of " + std::to_string(_modelsInstances.size()) + " models");
    }
    return _modelsInstances[_selectedModelIndex];
}

}  // namespace Corvane::Covertake
