// The window template: the stored description of a window that the run time
// turns into a real window. Plain data plus a strict text parser, so that a
// damaged template is caught before anything is built.
#pragma once

#include <QRect>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace kestrimo::runtime {

using WindowId = std::uint32_t;
using ControlId = std::uint32_t;

// The system's default background, stored as this sentinel instead of a colour.
constexpr std::uint32_t kDefaultBackground = 0xFF000000u;

enum class ControlKind { Window, MenuEntry, BrowserBox };

enum class StartPosition { Stored, Centred };
enum class Border { Resizable, Fixed };
enum class IconSource { None, Program };

// One event of a control bound to a handler, which the program names.
struct Binding {
    QString event;
    QString handler;
};

struct WindowSettings {
    StartPosition startPosition = StartPosition::Centred;
    Border border = Border::Resizable;
    bool controlBox = true;
    bool maximiseBox = true;
    bool minimiseBox = true;
    bool inTaskbar = true;
    bool alwaysOnTop = false;
    bool escapeCloses = true;
    std::uint32_t background = kDefaultBackground;  // 0x00RRGGBB or the sentinel
    IconSource icon = IconSource::Program;
    QString caption;
};

struct MenuSettings {
    int level = 0;  // 0: popup title on the menu bar; 1: item inside it
    QString text;
    bool hidden = false;
    bool disabled = false;
    bool checked = false;
};

struct BrowserSettings {
    bool tabStop = true;
    int tabOrder = 0;
    int textSize = 2;  // 0 to 4
    QString startAddress;
};

struct ControlEntry {
    ControlId id = 0;
    ControlKind kind = ControlKind::Window;
    QString name;
    QRect stored;  // position and size as stored (windows and boxes)
    bool visible = true;
    bool enabled = true;
    std::vector<Binding> bindings;
    std::variant<WindowSettings, MenuSettings, BrowserSettings> own;

    const QString* handlerFor(const QString& event) const;
};

struct WindowTemplate {
    WindowId windowId = 0;
    std::vector<ControlEntry> controls;  // the window's own entry first

    const ControlEntry* find(ControlId id) const;
    const ControlEntry& windowEntry() const { return controls.front(); }
};

struct TemplateError {
    int line = 0;  // 1-based; 0 when the fault is not on one line
    QString what;
    QString message() const;
};

struct ParsedTemplate {
    std::optional<WindowTemplate> value;
    TemplateError error;
    bool ok() const { return value.has_value(); }
};

// Parses the template text. Every setting of an entry's kind must be present
// exactly once, unknown settings and malformed values are errors.
ParsedTemplate parseWindowTemplate(QStringView text);

}  // namespace kestrimo::runtime
