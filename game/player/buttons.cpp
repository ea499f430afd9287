// Buttons: the pointer's events and key presses, the button looks (up, over,
// down), their sounds and the C++ actions bound to them.
#include <algorithm>
#include <utility>

#include "game/player/player.h"

namespace kestrimo::player {

namespace {

// The whole transform from a clip's space to the stage, in twips.
Transform worldOf(const Clip& clip) {
    Transform m;
    for (const Clip* c = &clip; c && c->kind() != ClipKind::Root; c = &c->parent()) {
        m = multiply(c->transform(), m);
        if (!c->parent().exists()) break;
    }
    return m;
}

// Where `m` takes the point (x, y).
std::pair<double, double> mapPoint(const Transform& m, double x, double y) {
    return {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
}

bool shownOnStage(const Clip& clip) {
    for (const Clip* c = &clip; c && c->exists(); c = &c->parent()) {
        if (!c->visible()) return false;
        if (c->kind() == ClipKind::Root) return true;
    }
    return false;
}

}  // namespace

// The button's sound for one change of look, when it has one.
void Player::startButtonSound(const Clip& button, swf::ButtonSound swf::DefineButtonSound::*transition) {
    if (!button.button_ || !button.button_->sounds) return;
    const swf::ButtonSound& sound = (*button.button_->sounds).*transition;
    startSound(sound.soundId, sound.info);
}

bool Player::pointerOverButton() const { return overButton_ && overButton_->exists(); }

void Player::handleButtons() {
    if (!root_) {
        pointer_.clear();
        return;
    }
    // Key presses: every button on the display list that has an action for
    // the key answers, wherever it stands, off-stage included.
    if (keys_.anyPressedSinceLastSample()) {
        for (int code = keys_.nextPressSinceLastSample(0); code < KeyState::kCodeCount;
             code = keys_.nextPressSinceLastSample(code + 1)) {
            std::vector<Clip*> buttons;
            collect(*root_, buttons, true);
            for (Clip* button : buttons) {
                if (button->exists()) runButtonActions(*button, ButtonEvent::KeyPress, code);
            }
        }
    }

    while (!pointer_.empty()) {
        const PointerEvent ev = pointer_.front();
        pointer_.pop_front();
        pointerX_ = ev.x;
        pointerY_ = ev.y;
        Clip* hitRaw = buttonAt(ev.x, ev.y);
        std::shared_ptr<Clip> hit = hitRaw ? hitRaw->shared_from_this() : nullptr;

        if (hit != overButton_) {
            std::shared_ptr<Clip> left = std::move(overButton_);
            overButton_ = hit;
            if (left && left->exists()) {
                left->setButtonLook(ButtonLook::Up);
                if (!pressedButton_) {
                    startButtonSound(*left, &swf::DefineButtonSound::overUpToIdle);
                    runButtonActions(*left, ButtonEvent::RollOut, 0);
                }
            }
            if (hit && hit->exists()) {
                if (pressedButton_ == hit) {
                    hit->setButtonLook(ButtonLook::Down);
                } else if (!pressedButton_) {
                    hit->setButtonLook(ButtonLook::Over);
                    startButtonSound(*hit, &swf::DefineButtonSound::idleToOverUp);
                    runButtonActions(*hit, ButtonEvent::RollOver, 0);
                }
            }
        }

        if (ev.kind == PointerEvent::Kind::Press && hit && hit->exists()) {
            pressedButton_ = hit;
            hit->setButtonLook(ButtonLook::Down);
            startButtonSound(*hit, &swf::DefineButtonSound::overUpToOverDown);
            runButtonActions(*hit, ButtonEvent::Press, 0);
        } else if (ev.kind == PointerEvent::Kind::Release && pressedButton_) {
            std::shared_ptr<Clip> pressed = std::move(pressedButton_);
            pressedButton_.reset();
            if (!pressed->exists()) continue;
            if (pressed == hit) {
                // Released over the button it was pressed on: the action.
                pressed->setButtonLook(ButtonLook::Over);
                startButtonSound(*pressed, &swf::DefineButtonSound::overDownToOverUp);
                runButtonActions(*pressed, ButtonEvent::Release, 0);
            } else {
                // Released off it: nothing happens.
                pressed->setButtonLook(ButtonLook::Up);
            }
        }
    }
}

void Player::runButtonActions(Clip& button, ButtonEvent event, int key) {
    const auto* actions = bindings_.buttonActions(button.characterId_);
    if (!actions) return;
    // The button itself may go while its action runs; keep it alive.
    std::shared_ptr<Clip> hold = button.shared_from_this();
    for (const ButtonAction& bound : *actions) {
        if (bound.event != event || (event == ButtonEvent::KeyPress && bound.key != key)) continue;
        if (!button.exists()) return;
        // The action is a member of the script class of the timeline that
        // holds the button.
        Clip& timeline = button.parent();
        if (!timeline.script_ || typeOf(*timeline.script_) != *bound.type) {
            warnOnce("the " + bound.className + " action of button " + std::to_string(button.characterId_) +
                     " did not run: " + timeline.target() + " is not a " + bound.className);
            continue;
        }
        run(RunKind::ButtonAction, timeline, bound.action, timeline.frame_);
        drain();
    }
}

// The topmost shown button whose hit area holds the stage point.
Clip* Player::buttonAt(double x, double y) {
    std::vector<Clip*> buttons;
    collect(*root_, buttons, true);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        Clip* button = *it;
        if (button->exists() && shownOnStage(*button) && hitButton(*button, x, y)) return button;
    }
    return nullptr;
}

namespace {

// Whether a character, drawn at `toLocal` from stage twips, covers a point.
// Sprites in a hit area count with their first frame's shapes.
bool hitCharacter(const MovieDef& movie, std::uint16_t id, double x, double y, int depthLeft) {
    if (const auto* shape = movie.shape(id)) return hitTestShape(*shape, x, y);
    if (depthLeft <= 0) return false;
    if (const auto* sprite = movie.sprite(id)) {
        // Frame 1's changes, from an empty list, are its whole display list.
        for (const Change& change : sprite->frame(1).changes) {
            const Slot& slot = change.slot;
            auto inv = invert(slot.transform);
            if (!inv) continue;
            const auto [lx, ly] = mapPoint(*inv, x, y);
            if (hitCharacter(movie, slot.characterId, lx, ly, depthLeft - 1)) return true;
        }
    }
    return false;
}

}  // namespace

bool Player::hitButton(const Clip& button, double x, double y) const {
    if (!button.button_) return false;
    auto inv = invert(worldOf(button));
    if (!inv) return false;
    const auto [bx, by] = mapPoint(*inv, x * swf::kTwipsPerPixel, y * swf::kTwipsPerPixel);
    for (const auto& record : button.button_->records) {
        if (!(record.states & swf::kButtonHitTest)) continue;
        auto rinv = invert(toTransform(record.matrix));
        if (!rinv) continue;
        const auto [lx, ly] = mapPoint(*rinv, bx, by);
        if (hitCharacter(*movie_, record.characterId, lx, ly, 4)) return true;
    }
    return false;
}

}  // namespace kestrimo::player
