// Built without SDL2: no game controllers, and the program plays as it
// would without a pad.
#include "launcher/gamepad.h"

namespace kestrimo::launcher {

struct PadKeyChange {};
class PadMapper {};

Gamepad::Gamepad(const KeyBindings*) {}
Gamepad::~Gamepad() = default;
void Gamepad::start() {}
int Gamepad::padCount() const { return 0; }
void Gamepad::deliver(const std::vector<PadKeyChange>&) {}
void Gamepad::releaseAll() {}
void Gamepad::catchButtons(ButtonCatcher catcher) { catcher_ = std::move(catcher); }
void Gamepad::poll() {}

}  // namespace kestrimo::launcher
