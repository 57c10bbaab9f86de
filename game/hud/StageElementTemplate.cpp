#include "game/hud/StageElementTemplate.h"

#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/art/Icon.h"
#include "game/art/Motion.h"
#include "game/art/SiblingStagger.h"

namespace Corvane::Covertake {

StageElement* BuildStageElementTemplate(engine::Compose& build, const engine::Component* parent,
                                        const StageElementLook& look) {
    using engine::Anchored;
    using engine::Centered;
    using engine::UiArt;
    engine::Image* backing =
        build.Image(parent, "StageElement", Centered({132, 132}), {._picture = UiArt::Disc(132), ._color = look.backing});
    engine::Image* picture = build.Image(backing, "Icon", Centered({76, 76}),
                                         {._color = look.picture, ._preserveAspect = true, ._raycastTarget = false});
    engine::Image* passed = build.Image(backing, "Passed", Anchored({0.5f, 0.0f}, {0, 4}, {30, 30}),
                                        {._picture = UiArt::Disc(32), ._color = look.passed, ._raycastTarget = false});
    engine::Image* right = build.Image(backing, "Success", Anchored({1.0f, 1.0f}, {-14, -14}, {52, 52}),
                                       {._picture = UiArt::Disc(52), ._color = look.right, ._raycastTarget = false});
    build.Image(right, "Check", Centered({32, 32}),
                {._picture = IconPicture(Icon::Check, 40), ._color = look.check, ._raycastTarget = false});
    engine::Image* wrong = build.Image(backing, "Wrong", Anchored({1.0f, 1.0f}, {-14, -14}, {52, 52}),
                                       {._picture = UiArt::Disc(52), ._color = look.wrong, ._raycastTarget = false});
    build.Image(wrong, "Cross", Centered({30, 30}),
                {._picture = IconPicture(Icon::Cross, 40), ._color = look.check, ._raycastTarget = false});
    passed->GetSceneObject()->SetActive(false);
    right->GetSceneObject()->SetActive(false);
    wrong->GetSceneObject()->SetActive(false);
    // Icons of a row fill in one after another: each fades in with its picture popping up from
    // small. (The backing's own scale is the element's, for the in-progress size and the pulse.)
    auto* fade = engine::Add<engine::UiTween>(backing, Motion::kIconFade);
    auto* pop = engine::Add<engine::UiTween>(picture, Motion::kIconPop);
    engine::Add<SiblingStagger>(backing, {._tweens = {fade, pop}, ._step = Motion::kIconStagger});
    return engine::Add<StageElement>(backing, {._bgImage = backing,
                                               ._mainImage = picture,
                                               ._passedImage = passed,
                                               ._successImage = right,
                                               ._selectedColor = look.selected,
                                               ._wrongImage = wrong});
}

}  // namespace Corvane::Covertake
