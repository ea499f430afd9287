// The window template: the program's own template holds what the main
// window needs, and damaged templates are refused with the line at fault.
#include <gtest/gtest.h>

#include "launcher/launcher.h"
#include "launcher/runtime/window_template.h"
#include "tests/launcher/support.h"

namespace kestrimo::runtime {
namespace {

// Checks parseWindowTemplate from both sides, starting from the text that test::templateText()
// returns. The first test parses it unchanged and compares the window identifier, the order and
// kinds of the controls, and the settings of the window and the browser box. The second makes one
// small edit per case to a fresh copy of the same text and expects a refusal with a given line and
// wording. Its edits search for exact pieces of the template, so rewording the template can mean
// changing the cases too.
TEST(WindowTemplate, ProgramTemplateDescribesTheMainWindow) {
    const ParsedTemplate parsed = parseWindowTemplate(test::templateText());
    ASSERT_TRUE(parsed.ok()) << parsed.error.message().toStdString();
    // A reference into parsed, valid only because the check above has shown there is a value.
    const WindowTemplate& t = *parsed.value;
    EXPECT_EQ(t.windowId, launcher::kMainWindow);

    // The window, 菜单 with its three items, 选项 with its eleven, the box.
    std::vector<std::pair<ControlId, ControlKind>> order = {
        {0x06010000, ControlKind::Window},    {0x26010016, ControlKind::MenuEntry},
        {0x26010017, ControlKind::MenuEntry}, {0x2601001B, ControlKind::MenuEntry},
        {0x26010020, ControlKind::MenuEntry}, {launcher::kOptionsMenu, ControlKind::MenuEntry},
    };
    for (ControlId item :
         {launcher::kPauseItem, launcher::kMuteItem, launcher::kHoldToRiseItem, launcher::kSettingsItem,
          launcher::kRecordsItem, launcher::kScoreBoardItem, launcher::kReplayTimes1Item, launcher::kReplayTimes2Item,
          launcher::kReplayTimes4Item, launcher::kReplayNextItem, launcher::kReplayStopItem})
        order.emplace_back(item, ControlKind::MenuEntry);
    order.emplace_back(0x16010002, ControlKind::BrowserBox);
    // Stops here on a different count, since the loop below indexes t.controls by positions in
    // order: 6 entries, 11 options and the box make 18.
    ASSERT_EQ(t.controls.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(t.controls[i].id, order[i].first) << i;
        EXPECT_EQ(t.controls[i].kind, order[i].second) << i;
    }

    const ControlEntry& self = t.windowEntry();
    // std::get throws if the entry holds another kind's settings, so this also checks that the
    // variant matches the control.
    const auto& w = std::get<WindowSettings>(self.own);
    // The rectangle stays as the template gives it, even though the window starts centred.
    EXPECT_EQ(self.stored, QRect(50, 50, 727, 629));
    EXPECT_EQ(w.startPosition, StartPosition::Centred);
    EXPECT_EQ(w.border, Border::Resizable);
    EXPECT_TRUE(w.controlBox && w.minimiseBox && w.maximiseBox && w.inTaskbar && w.escapeCloses);
    EXPECT_FALSE(w.alwaysOnTop);
    EXPECT_EQ(w.background, kDefaultBackground);
    EXPECT_EQ(w.icon, IconSource::Program);
    EXPECT_TRUE(w.caption.startsWith(QStringLiteral("Kestrimo ")));
    // The prefix is 9 characters long, so at least two more must follow it.
    EXPECT_GT(w.caption.size(), 10);
    ASSERT_NE(self.handlerFor(QStringLiteral("size_changed")), nullptr);
    EXPECT_EQ(self.handlerFor(QStringLiteral("created")), nullptr);

    const ControlEntry* box = t.find(launcher::kBrowserBox);
    ASSERT_NE(box, nullptr);
    const auto& b = std::get<BrowserSettings>(box->own);
    EXPECT_EQ(box->name, QStringLiteral("超文本浏览框1"));
    // The zero width must come through as stored, not be corrected by the parser.
    EXPECT_EQ(box->stored, QRect(368, 184, 0, 8));
    EXPECT_TRUE(b.tabStop);
    EXPECT_EQ(b.textSize, 2);
    EXPECT_TRUE(b.startAddress.isEmpty());
    EXPECT_TRUE(box->bindings.empty());
}

// One edit and the refusal it must cause: the first occurrence of from becomes to, and an empty to
// deletes it.
struct Damage {
    const char* name;
    QString from, to;
    int line;             // the line reported, 0 when not one line
    const char* mention;  // part of the message
};

TEST(WindowTemplate, DamagedTemplatesAreRefused) {
    const QString text = test::templateText();
    const auto lineOf = [&text](const QString& s) {
        return int(text.left(text.indexOf(s)).count(QLatin1Char('\n'))) + 1;
    };
    const Damage cases[] = {
        {"missing setting", QStringLiteral("always_on_top = off\n"), QString(), lineOf(QStringLiteral("[0x06010000")),
         "always_on_top"},
        {"unknown setting", QStringLiteral("f1_help = off"), QStringLiteral("f1_help = off\nwobble = 3"),
         lineOf(QStringLiteral("f1_help")) + 1, "wobble"},
        {"bad number", QStringLiteral("width = 727"), QStringLiteral("width = 72x7"),
         lineOf(QStringLiteral("width = 727")), "72x7"},
        {"out of range", QStringLiteral("text_size = 2"), QStringLiteral("text_size = 9"),
         lineOf(QStringLiteral("text_size")), "9"},
        {"bad switch", QStringLiteral("escape_closes = on"), QStringLiteral("escape_closes = maybe"),
         lineOf(QStringLiteral("escape_closes")), "escape_closes"},
        {"unsupported value", QStringLiteral("drag_anywhere = off"), QStringLiteral("drag_anywhere = on"),
         lineOf(QStringLiteral("drag_anywhere")), "not supported"},
        {"duplicate identifier", QStringLiteral("[0x2601001B menu]"), QStringLiteral("[0x26010017 menu]"), 0,
         "used twice"},
        {"item outside a popup", QStringLiteral("level = 0"), QStringLiteral("level = 1"), 0, "outside any popup"},
        {"unknown kind", QStringLiteral("[0x16010002 browser]"), QStringLiteral("[0x16010002 slider]"),
         lineOf(QStringLiteral("[0x16010002")), "slider"},
        {"unknown event", QStringLiteral("on size_changed"), QStringLiteral("on clicked"),
         lineOf(QStringLiteral("on size_changed")), "clicked"},
        {"no window line", QStringLiteral("window 0x52010001"), QString(), lineOf(QStringLiteral("[0x06010000")),
         "'window' line"},
        {"not a setting", QStringLiteral("shape = rectangular"), QStringLiteral("shape rectangular"),
         lineOf(QStringLiteral("shape =")), "name = value"},
    };
    for (const Damage& d : cases) {
        QString damaged = text;
        // A piece no longer in the template would leave nothing to damage, so the case stops here
        // by name.
        ASSERT_TRUE(damaged.contains(d.from)) << d.name;
        // Replaces by position to change one occurrence only; replacing by text would change each
        // one.
        damaged.replace(damaged.indexOf(d.from), d.from.size(), d.to);
        const ParsedTemplate parsed = parseWindowTemplate(damaged);
        ASSERT_FALSE(parsed.ok()) << d.name;
        EXPECT_EQ(parsed.error.line, d.line) << d.name << ": " << parsed.error.message().toStdString();
        EXPECT_TRUE(parsed.error.what.contains(QLatin1String(d.mention)))
            << d.name << ": " << parsed.error.message().toStdString();
    }
}

}  // namespace
}  // namespace kestrimo::runtime
