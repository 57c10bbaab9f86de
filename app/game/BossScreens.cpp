#include "app/game/BossScreens.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/game/BossArt.h"
#include "engine/core/Fields.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Label.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Screen.h"
#include "engine/render/Picture.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiTween.h"
#include "game/art/BossIdle.h"
#include "game/art/ConfettiBurst.h"
#include "game/art/Icon.h"
#include "game/art/Motion.h"
#include "game/hud/MoneyCounter.h"
#include "game/hud/StageElementTemplate.h"

namespace Corvane::Covertake::App {
namespace {

using engine::Anchored;
using engine::Centered;
using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::Stretched;
using engine::UiArt;

constexpr engine::Alignment kCenter = engine::Alignment::MiddleCenter;
constexpr engine::Alignment kLeft = engine::Alignment::MiddleLeft;
constexpr engine::Alignment kRight = engine::Alignment::MiddleRight;

// Keeps the photo's print and the cover's frame at the shape of what they show: the photo's picture
// once it has one, the placed cover once there is one (scaled to fill its frame), the screen
// otherwise. Each rect is the largest of that shape inside its box, plus the print's border.
class FramesFitTheirPictures final : public engine::Component {
    // BuildVerdict fills the first four fields by position, so their order here matters. The box
    // limits both frames, and the border must equal the inset of the photo inside its print.
    ENGINE_FIELDS((Required, engine::Ref<engine::RectTransform>, _print),
                  (Required, engine::Ref<engine::Image>, _photo),
                  (Required, engine::Ref<engine::RectTransform>, _cover),
                  (Required, engine::Ref<engine::RectTransform>, _placeholder),
                  (Optional, glm::vec2, _box, 400.0f, 700.0f),
                  (Optional, float, _printBorder, 16.0f))

protected:
    // Fitting on enabling as well gives the frames their shape at once; the repeat in the late
    // update picks up a photo or cover that arrives while the screen is already shown.
    void OnEnable() override { Fit(); }
    void OnLateUpdate() override { Fit(); }

private:
    // If the box is wider than the shape, the height is the limit, otherwise the width. In a 400 x
    // 700 box, a 9:16 shape becomes 393.75 x 700 and a square 400 x 400. The aspect must be above
    // zero.
    static glm::vec2 Inside(glm::vec2 box, float aspect) {
        return box.x / box.y > aspect ? glm::vec2(box.y * aspect, box.y) : glm::vec2(box.x, box.x / aspect);
    }
    void Fit() {
        // A window reported with no width or height counts as 1, which keeps the aspect finite and
        // above zero.
        const float screen = static_cast<float>(std::max(1, engine::Screen::Width())) / static_cast<float>(std::max(1, engine::Screen::Height()));
        float photo = screen;
        if (const auto& picture = _photo->Picture()) {
            const engine::Rect rect = picture->Rect();
            if (rect.width > 0.0f && rect.height > 0.0f) photo = rect.width / rect.height;
        }
        const glm::vec2 border(2.0f * _printBorder);
        // The border is taken off before fitting and added back after, so the photo keeps its
        // shape and not the print. A square photo fits 368 x 368, which makes a print of 400 x
        // 400.
        const glm::vec2 print = Inside(_box - border, photo) + border;
        // The size is written only when it differs, so a settled screen is not resized every
        // frame.
        if (_print->Size() != print) _print->Size(print);
        engine::RectTransform* placed = nullptr;
        // The first child that is a RectTransform counts as the placed cover. Another rect put in
        // front of it would be measured and scaled in its place.
        for (int i = 0; i < _placeholder->ChildCount() && !placed; ++i) {
            placed = dynamic_cast<engine::RectTransform*>(_placeholder->GetChild(i));
        }
        const glm::vec2 placedSize = placed ? placed->Size() : glm::vec2(0.0f);
        // A cover without a size yet would divide by zero, so the frame takes the screen's shape
        // and the cover is left unscaled.
        const bool hasShape = placedSize.x > 0.0f && placedSize.y > 0.0f;
        const glm::vec2 cover = Inside(_box, hasShape ? placedSize.x / placedSize.y : screen);
        if (_cover->Size() != cover) _cover->Size(cover);
        if (hasShape) {
            // The cover is scaled and not resized, so its own layout stays as it was made. One of
            // 1080 x 1920 in a 393.75 x 700 frame gets about 0.365; both ratios agree, because the
            // frame was fitted to its shape.
            const float scale = std::min(cover.x / placedSize.x, cover.y / placedSize.y);
            placed->LocalScale({scale, scale, 1.0f});
        }
    }
};

// The verdict's three moods are seen only when a level ends. Their pictures are made with the screen,
// blank at the size they will have, and painted on a loading thread once the first frame is out (at the
// second update); opening the verdict waits for the paint (or paints, if it has not begun) before the
// screen is first drawn. The painting touches only its own pixels; the main thread takes them through
// the future and is the only one to touch the textures.
class VerdictPortraits final : public engine::Component {
    using Pictures = std::vector<std::shared_ptr<engine::Picture>>;
    using Moods = std::vector<BossMood>;
    ENGINE_FIELDS((Optional, Pictures, _pictures), (Optional, Moods, _moods))

public:
    // Gives every picture its painted pixels, once; waits for the painting or paints here.
    void Complete() {
        if (_complete) return;
        _complete = true;
        std::vector<BossPortraitPixels> painted = _painting->result.valid() ? _painting->result.get() : PaintBossPortraits(_moods);
        for (std::size_t i = 0; i < _pictures.size(); ++i) FillBossPortrait(*_pictures[i]->Texture(), std::move(painted[i]));
    }

protected:
    void OnUpdate() override {
        if (++_updates == 2 && !_complete && !_painting->result.valid()) {
            _painting->result = PaintBossPortraitsInBackground(_moods);
        }
    }

private:
    struct Painting {
        std::future<std::vector<BossPortraitPixels>> result;
    };
    std::shared_ptr<Painting> _painting = std::make_shared<Painting>();  // shared: clone copies components
    int _updates = 0;
    bool _complete = false;
};

// On the verdict screen: its portraits are complete before it is first drawn.
class PortraitsBeforeShowing final : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<VerdictPortraits>, _portraits))

protected:
    void OnEnable() override { _portraits->Complete(); }
};

Image::Setup PortraitLook(std::shared_ptr<engine::Picture> picture) {
    return {._picture = std::move(picture), ._preserveAspect = true, ._raycastTarget = false};
}

// Keeps a coin and the amount beside it centred as one row in their parent, whatever the amount's
// width: laid out again when the text changes.
class CoinBesideText : public engine::Component {
    ENGINE_FIELDS((Required, engine::Ref<Image>, _coin),
                  (Required, engine::Ref<engine::Label>, _text),
                  (Optional, float, _gap, 14.0f))

protected:
    void OnLateUpdate() override {
        if (_text->Text() == _laidOut) return;
        _laidOut = _text->Text();
        RectTransform& coin = _coin->GetRectTransform();
        RectTransform& text = _text->GetRectTransform();
        const float coinWidth = coin.SizeDelta().x;
        const float textWidth = std::min(_text->PreferredSize().x, text.SizeDelta().x);
        const float left = -(coinWidth + _gap + textWidth) * 0.5f;
        coin.AnchoredPosition({left + coinWidth * 0.5f, coin.AnchoredPosition().y});
        // The label is left-aligned in its box: its box starts where the text starts.
        text.AnchoredPosition({left + coinWidth + _gap + text.SizeDelta().x * 0.5f, text.AnchoredPosition().y});
    }

private:
    std::string _laidOut;
};

// A gold coin with its mark, `size` units across.
Image* Coin(engine::Compose& ui, const engine::Component* parent, std::string name, const engine::RectPlacement& at, float size) {
    // `at` sizes the disc while `size` sizes only the mark, at 0.62 of it, so a coin of 100 has a
    // mark of 62. Callers pass the same number in both.
    Image* coin = ui.Image(parent, std::move(name), at, {._picture = UiArt::Disc(96), ._color = kMoneyColor, ._raycastTarget = false});
    ui.Image(coin, "Mark", Centered({size * 0.62f, size * 0.62f}),
             {._picture = IconPicture(Icon::Coin, 64), ._color = Color(0.45f, 0.30f, 0.05f, 1.0f), ._raycastTarget = false});
    return coin;
}

// The briefing's boss: the torso and, over it, the head, each a picture of the whole square, so laid
// over one another they make the bust; the idle breathes and blinks with them.
void BuildIdleBoss(engine::Compose& ui, const engine::Component* parent, std::vector<BossPortraitPixels> parts, const engine::RectPlacement& at) {
    RectTransform* boss = ui.Rect(parent, "Boss", at);
    engine::RectPlacement fromBottom = Stretched();
    fromBottom.pivot = {0.5f, 0.0f};  // the breath grows the torso up from its lower edge
    Image* torso = ui.Image(boss, "Torso", fromBottom, PortraitLook(MakeBossPortrait(std::move(parts[0]))));
    Image* head = ui.Image(boss, "Head", Stretched(), PortraitLook(MakeBossPortrait(std::move(parts[1]))));
    engine::Add<BossIdle>(boss, {._torso = &torso->GetRectTransform(), ._head = head, ._eyesShut = MakeBossPortrait(std::move(parts[2])),
                                 ._shoulders = 0.31f});
}

// The best reaction's confetti: paper pieces that burst from behind the boss as he appears.
void Confetti(engine::Compose& ui, const engine::Component* reaction) {
    constexpr int kPieces = 48;
    RectTransform* burst = ui.Rect(reaction, "Confetti", Anchored({0.5f, 1.0f}, {0.0f, -230.0f}, {10.0f, 10.0f}));
    std::vector<engine::Ref<Image>> pieces;
    for (int i = 0; i < kPieces; ++i) {
        // Strips and squares, a few sizes.
        const glm::vec2 size = i % 3 == 0 ? glm::vec2(22.0f, 22.0f) : glm::vec2(16.0f + static_cast<float>(i % 4) * 3.0f, 34.0f);
        pieces.emplace_back(ui.Image(burst, "Piece", Centered(size), {._raycastTarget = false}));
    }
    engine::Add<ConfettiBurst>(burst, {._pieces = pieces, ._delay = 0.08f});
}

void BuildBriefing(ScreenContext& context, std::vector<BossPortraitPixels> portrait, RectTransform* screenRoot,
                   StageElement* stageElement, BossScreens& out) {
    engine::Compose& ui = context.ui;
    const GameArt& art = context.art;
    RectTransform* screen = ui.Rect(screenRoot, "BossStart", Stretched());
    ui.Image(screen, "Backdrop", Stretched(), {._color = kBackdropColor});
    RectTransform* column = PortraitColumn(ui, screen, "Column");
    engine::Add<engine::UiTween>(column, Motion::kEntrance);

    // The boss at the top, a speech line under him.
    BuildIdleBoss(ui, column, std::move(portrait), Anchored({0.5f, 1.0f}, {0.0f, -360.0f}, {600.0f, 600.0f}));
    ui.Label(column, "Says", Anchored({0.5f, 1.0f}, {0.0f, -690.0f}, {1000.0f, 60.0f}),
             art.Text("Today's cover shoot:", kHintSize, kMutedTextColor));
    engine::Label* shootName = ui.Label(column, "ShootName", Anchored({0.5f, 1.0f}, {0.0f, -770.0f}, {1000.0f, 90.0f}),
                                        art.Text("A surprise shoot", kTitleSize, kMoneyColor));

    // The briefing card.
    Image* card = ui.Panel(column, "Briefing", Anchored({0.5f, 0.5f}, {0.0f, -250.0f}, {960.0f, 760.0f}), kPanelColor, 48);
    engine::Add<engine::UiTween>(card, Motion::kCardEntrance);
    engine::Label* level = ui.Label(card, "Level", Anchored({0.5f, 1.0f}, {0.0f, -100.0f}, {900.0f, 100.0f}),
                                    art.Text("LEVEL 1", kTitleSize));
    RectTransform* money = ui.Rect(card, "Money", Anchored({0.5f, 1.0f}, {0.0f, -220.0f}, {600.0f, 80.0f}));
    Image* moneyCoin = Coin(ui, money, "Coin", Anchored({0.5f, 0.5f}, {-150.0f, 0.0f}, {64.0f, 64.0f}), 64.0f);
    engine::Label* moneyText = ui.Label(money, "MoneyText", Anchored({0.5f, 0.5f}, {60.0f, 0.0f}, {340.0f, 80.0f}),
                                        art.Text("0", kMoneySize, kMoneyColor, kLeft));
    engine::Add<CoinBesideText>(money, {._coin = moneyCoin, ._text = moneyText});
    ui.Label(card, "StagesCaption", Anchored({0.5f, 1.0f}, {0.0f, -320.0f}, {900.0f, 44.0f}),
             art.Text("THE STAGES", kCaptionSize, kMutedTextColor));
    auto* icons = ui.Row(card, "Stages", Anchored({0.5f, 1.0f}, {0.0f, -440.0f}, {900.0f, 170.0f}),
                         {._spacing = 18.0f, ._childAlignment = kCenter});
    ui.Label(card, "Tap", Anchored({0.5f, 0.0f}, {0.0f, 100.0f}, {900.0f, 60.0f}), art.Text("Tap to start", kHintSize));

    auto* view = engine::Add<BossStartView>(screen, {._stageElementPrefab = stageElement,
                                                     ._contentTransform = &icons->GetTransform(),
                                                     ._playerMoney = moneyText,
                                                     ._playerLevel = level,
                                                     ._levelName = shootName});
    out.bossStartView = view;
    // A tap anywhere on the briefing starts the level; so do Space and Enter.
    auto* tapAnywhere = screen->GetSceneObject()->AddComponent<engine::EventTrigger>();
    engine::Add<engine::KeyShortcut>(screen, {._keys = {engine::Key::Space, engine::Key::Enter}});
    out.bossStart = engine::Add<BossStartService>(screen, {._bossStartView = view, ._tapAnywhere = tapAnywhere});
    out.startLevel = level;
    out.startShootName = shootName;
    out.startMoney = moneyText;
    out.startIcons = &icons->GetTransform();
    screen->GetSceneObject()->SetActive(false);
}

void BuildVerdict(ScreenContext& context, RectTransform* screenRoot, BossScreens& out) {
    engine::Compose& ui = context.ui;
    const GameArt& art = context.art;
    RectTransform* screen = ui.Rect(screenRoot, "BossEnd", Stretched());
    ui.Image(screen, "Backdrop", Stretched(), {._color = kBackdropColor});
    RectTransform* column = PortraitColumn(ui, screen, "Column");

    // Three reactions, one shown at a time.
    struct Reaction {
        BossMood mood;
        const char* name;
        const char* line;
        Color color;
    };
    const Reaction reactions[3] = {{BossMood::Angry, "Angry", "What is THIS?!", kWrongColor},
                                   {BossMood::SoSo, "SoSo", "Hmm. It will do.", kMutedTextColor},
                                   {BossMood::Delighted, "Delighted", "Brilliant cover!", kSuccessColor}};
    std::vector<engine::Ref<engine::SceneObject>> bosses;
    std::vector<std::shared_ptr<engine::Picture>> portraits;
    for (int i = 0; i < 3; ++i) {
        RectTransform* reaction = ui.Rect(column, reactions[i].name, Anchored({0.5f, 1.0f}, {0.0f, -260.0f}, {1000.0f, 500.0f}));
        ui.Image(reaction, "Boss", Anchored({0.5f, 1.0f}, {0.0f, -190.0f}, {400.0f, 400.0f}), PortraitLook(portraits.emplace_back(BlankBossPortrait())));
        ui.Label(reaction, "Says", Anchored({0.5f, 0.0f}, {0.0f, -10.0f}, {1000.0f, 80.0f}),
                 art.Text(reactions[i].line, kMoneySize, reactions[i].color));
        engine::Add<engine::UiTween>(reaction, {._duration = 0.35f, ._fromScale = 0.8f, ._fromAlpha = 0.0f, ._ease = engine::Ease::OutBack});
        if (reactions[i].mood == BossMood::Delighted) Confetti(ui, reaction);
        reaction->GetSceneObject()->SetActive(false);
        bosses.emplace_back(reaction->GetSceneObject());
        out.reactions[static_cast<std::size_t>(i)] = reaction->GetSceneObject();
    }

    // The photo as a slightly turned print, and the cover beside it. A wide window puts them either
    // side of the column, 62 % of its height, so the cover reads as a magazine there too.
    const float side = ColumnSideRoom();
    const bool wide = side >= kMinSideRoom;
    const glm::vec2 box = wide ? glm::vec2(std::min(side - 80.0f, 1190.0f * kPhotoAspect + 40.0f), 1190.0f) : glm::vec2(400.0f, 700.0f);
    RectTransform* photoRoot = ui.Rect(column, "PhotoRoot", wide ? Anchored({0.0f, 0.5f}, {-40.0f - box.x * 0.5f, 0.0f}, box)
                                                                 : Anchored({0.5f, 0.5f}, {-240.0f, 30.0f}, {400.0f, 680.0f}));
    photoRoot->LocalRotation(engine::AngleAxis(4.0f, {0.0f, 0.0f, 1.0f}));
    Image* print = ui.Panel(photoRoot, "Print", Stretched(), kTextColor, 12);
    print->RaycastTarget(false);
    Image* photo = ui.Image(print, "Photo", Stretched(16.0f), {._preserveAspect = true, ._raycastTarget = false});
    ui.Label(photoRoot, "Caption", Anchored({0.5f, 0.0f}, {0.0f, -40.0f}, {420.0f, 44.0f}),
             art.Text("YOUR PHOTO", kCaptionSize, kMutedTextColor));
    auto* photoTween = engine::Add<engine::UiTween>(photoRoot, {._duration = 0.35f, ._fromOffset = {-160.0f, 0.0f}, ._fromScale = 0.9f, ._fromAlpha = 0.0f});
    photoRoot->GetSceneObject()->SetActive(false);

    RectTransform* magazineRoot = ui.Rect(column, "MagazineRoot", wide ? Anchored({1.0f, 0.5f}, {40.0f + box.x * 0.5f, 0.0f}, box)
                                                                       : Anchored({0.5f, 0.5f}, {230.0f, 30.0f}, {400.0f, 711.0f}));
    ui.Panel(magazineRoot, "Shadow", Stretched(-6.0f), Color(0.0f, 0.0f, 0.0f, 0.35f), 16)->RaycastTarget(false);
    RectTransform* placeholder = ui.Rect(magazineRoot, "MagazinePlaceholder", Stretched());
    ui.Label(magazineRoot, "Caption", Anchored({0.5f, 0.0f}, {0.0f, -40.0f}, {400.0f, 44.0f}),
             art.Text("THE COVER", kCaptionSize, kMutedTextColor));
    auto* magazineTween = engine::Add<engine::UiTween>(magazineRoot, {._duration = 0.45f, ._fromOffset = {0.0f, -120.0f}, ._fromScale = 0.85f, ._fromAlpha = 0.0f, ._ease = engine::Ease::OutBack});
    magazineRoot->GetSceneObject()->SetActive(false);

    // The reward panel in the control band, and the money bag beside the reward.
    Image* band = art.ControlBand(ui, column);
    engine::SceneObject* bag = ui.Rect(column, "MoneyBag", Anchored({0.5f, 0.0f}, {-400.0f, 250.0f}, {140.0f, 140.0f}))->GetSceneObject();
    Coin(ui, &bag->GetTransform(), "Back", Anchored({0.5f, 0.5f}, {-18.0f, -10.0f}, {100.0f, 100.0f}), 100.0f);
    Coin(ui, &bag->GetTransform(), "Front", Anchored({0.5f, 0.5f}, {18.0f, 12.0f}, {100.0f, 100.0f}), 100.0f);
    bag->SetActive(false);

    Image* panel = band;
    ui.Label(panel, "RewardCaption", Anchored({0.0f, 1.0f}, {420.0f, -70.0f}, {300.0f, 44.0f}),
             art.Text("REWARD", kCaptionSize, kMutedTextColor, kLeft));
    engine::Label* win = ui.Label(panel, "WinMoney", Anchored({0.0f, 1.0f}, {420.0f, -135.0f}, {300.0f, 80.0f}),
                                  art.Text("0", kMoneySize, kMoneyColor, kLeft));
    ui.Label(panel, "MoneyCaption", Anchored({0.0f, 1.0f}, {420.0f, -215.0f}, {300.0f, 44.0f}),
             art.Text("YOUR MONEY", kCaptionSize, kMutedTextColor, kLeft));
    engine::Label* current = ui.Label(panel, "CurrentMoney", Anchored({0.0f, 1.0f}, {420.0f, -275.0f}, {300.0f, 70.0f}),
                                      art.Text("0", kHintSize + 8.0f, kTextColor, kLeft));
    engine::Button* take = art.PrimaryButton(ui, panel, "Take", Anchored({1.0f, 1.0f}, {-230.0f, -170.0f}, {360.0f, 140.0f}), "TAKE");
    engine::Add<engine::KeyShortcut>(take, {._keys = {engine::Key::Space, engine::Key::Enter}});

    // The collection effect: coins fly from the take button to the money.
    RectTransform* flight = ui.Rect(panel, "Money", Stretched());
    std::vector<engine::Ref<Image>> coins;
    for (int i = 0; i < 8; ++i) {
        coins.emplace_back(Coin(ui, flight, "Coin", Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {56.0f, 56.0f}), 56.0f));
    }
    // The money counter at the top right, where the top band shows the money during the stages: the
    // coins fly there and it counts the reward in (the panel's label keeps the money before it).
    RectTransform* counterRect = ui.Rect(column, "MoneyCounter", Anchored({1.0f, 1.0f}, {-240.0f, -82.0f}, {380.0f, 80.0f}));
    Coin(ui, counterRect, "Coin", Anchored({1.0f, 0.5f}, {-30.0f, 0.0f}, {60.0f, 60.0f}), 60.0f);
    engine::Label* counterText = ui.Label(counterRect, "Amount", Anchored({0.0f, 0.5f}, {145.0f, 0.0f}, {290.0f, 80.0f}),
                                          art.Text("0", kMoneySize - 6.0f, kMoneyColor, kRight));
    auto* counter = engine::Add<MoneyCounter>(counterRect, {._amount = counterText});
    // The flight's points are in the control band's rect, whose bottom lies 48 units under the column's.
    out.coins = engine::Add<CoinFlight>(flight, {._coins = coins,
                                                 ._from = {850.0f, 298.0f},
                                                 ._to = {1000.0f, 1920.0f - 82.0f + 48.0f},
                                                 ._flightTime = 0.6f,
                                                 ._stagger = 0.06f});
    flight->GetSceneObject()->SetActive(false);

    // The stage recap under the photo and the cover: each stage's icon, stamped right or wrong.
    auto* recapRow = ui.Row(column, "Recap", Anchored({0.5f, 0.0f}, {0.0f, 508.0f}, {1000.0f, 132.0f}),
                            {._spacing = 18.0f, ._childAlignment = engine::Alignment::MiddleCenter});
    recapRow->GetTransform().LocalScale({0.8f, 0.8f, 1.0f});
    StageElement* recapIcon = BuildStageElementTemplate(context.templates);

    engine::Add<FramesFitTheirPictures>(screen, {._print = photoRoot,
                                                 ._photo = photo,
                                                 ._cover = magazineRoot,
                                                 ._placeholder = placeholder,
                                                 ._box = box});
    auto* painter = ui.Object<VerdictPortraits>("VerdictPortraits", nullptr,
                                                {portraits, {reactions[0].mood, reactions[1].mood, reactions[2].mood}});
    engine::Add<PortraitsBeforeShowing>(screen, {._portraits = painter});

    auto* view = engine::Add<BossEndView>(panel, {._winMoney = win,
                                                  ._currentMoney = current,
                                                  ._money = flight->GetSceneObject(),
                                                  ._take = take});
    out.bossEndView = view;
    out.bossEnd = engine::Add<BossEndService>(
        screen, {._magazinePlaceholder = placeholder,
                 ._magazineRoot = magazineTween,
                 ._photoImage = photo,
                 ._photoRoot = photoTween,
                 ._moneyBag = bag,
                 ._bossEndView = view,
                 ._boses = bosses,
                 ._recapRow = &recapRow->GetTransform(),
                 ._recapPrefab = recapIcon,
                 ._moneyCounter = counter});
    out.moneyCounter = counter;
    out.photo = photo;
    out.magazinePlaceholder = placeholder;
    out.winMoney = win;
    out.currentMoney = current;
    out.take = take;
    band->GetSceneObject()->SetActive(false);
    screen->GetSceneObject()->SetActive(false);
}

}  // namespace

BossScreens BuildBossScreens(ScreenContext& context, RectTransform* screenRoot, StageElement* stageElement,
                             std::future<std::vector<BossPortraitPixels>> briefingPortrait) {
    std::vector<BossPortraitPixels> briefing = briefingPortrait.valid() ? briefingPortrait.get() : PaintBriefingParts();
    BossScreens screens;
    BuildBriefing(context, std::move(briefing), screenRoot, stageElement, screens);
    BuildVerdict(context, screenRoot, screens);
    return screens;
}

}  // namespace Corvane::Covertake::App
