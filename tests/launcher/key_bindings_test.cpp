// The player's key and pad bindings: rebinding, duplicates refused, kept in
// the settings file, and a hand-edited or damaged file read as defaults.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "launcher/key_bindings.h"
#include "launcher/play_settings.h"

namespace kestrimo::launcher {
namespace {

// Checks that key and pad bindings pass through a settings file and back, that clashing or
// unbindable choices are refused, and that values which do not read give way to defaults. Store
// keeps one file path in a temporary directory of its own and opens it either as the program does
// or as a plain QSettings, so a test can plant values and then build KeyBindings over them. Each
// KeyBindings here gets a new SettingsFile, so what a later one reports came through the store and
// not from the earlier object.
struct Store {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("kestrimo.conf"));
    // The file as the program reads it, and as a hand edits it.
    std::shared_ptr<SettingsFile> settings() const { return std::make_shared<SettingsFile>(file); }
    std::unique_ptr<QSettings> edit() const { return std::make_unique<QSettings>(file, QSettings::IniFormat); }
};

// The expected values come from KeyBindings itself, so this shows that the bindings equal the
// defaults, not what the defaults are. Tests name literal keys where that matters.
void expectDefaults(const KeyBindings& b) {
    for (Action a : kActions) {
        EXPECT_EQ(b.key(a), KeyBindings::defaultKey(a)) << int(a);
        EXPECT_EQ(b.padButtons(a), KeyBindings::defaultPadButtons(a)) << int(a);
    }
}

TEST(KeyBindings, ReboundKeysAndButtonsAreKeptAndDuplicatesRefused) {
    Store store;
    {
        KeyBindings b(store.settings());
        expectDefaults(b);
        EXPECT_EQ(b.actionForKey(Qt::Key_Z), Action::PunchZ);
        EXPECT_EQ(b.actionForKey(Qt::Key_P), Action::Pause);
        EXPECT_EQ(b.actionForPadButton(PadButton::Y), Action::Guard);

        // Counts calls of the change callback. The W binding takes it to 1, and it must still be 1
        // after the refusals and after binding W to PunchZ a second time.
        int changes = 0;
        b.setOnChange([&] { ++changes; });
        // French keyboards: the key beside X is W.
        EXPECT_TRUE(b.bindKey(Action::PunchZ, Qt::Key_W).ok());
        EXPECT_EQ(b.actionForKey(Qt::Key_W), Action::PunchZ);
        EXPECT_EQ(b.actionForKey(Qt::Key_Z), std::nullopt) << "the old key does nothing now";
        EXPECT_EQ(changes, 1);

        // Taken by another action: refused, nothing changes.
        const auto taken = b.bindKey(Action::PunchX, Qt::Key_W);
        EXPECT_EQ(taken.refusal, KeyBindings::Refusal::TakenByAnother);
        EXPECT_EQ(taken.takenBy, Action::PunchZ);
        EXPECT_EQ(b.key(Action::PunchX), Qt::Key_X);
        // A key held only by default counts as taken just as a rebound one does.
        EXPECT_EQ(b.bindKey(Action::Mute, Qt::Key_Space).takenBy, Action::Space);
        // The window's own keys and a modifier alone cannot be bound.
        for (int key : {int(Qt::Key_Escape), int(Qt::Key_F11), int(Qt::Key_Shift)})
            EXPECT_EQ(b.bindKey(Action::Guard, key).refusal, KeyBindings::Refusal::NotBindable) << key;
        // An action does not clash with itself, and binding the key it already has is accepted
        // without reporting a change.
        EXPECT_TRUE(b.bindKey(Action::PunchZ, Qt::Key_W).ok()) << "its own key again";
        EXPECT_EQ(changes, 1);

        // Space has two default buttons, Start and RightShoulder. A match with one of them is
        // enough for a refusal.
        EXPECT_EQ(b.bindPadButton(Action::PunchZ, PadButton::Start).takenBy, Action::Space);
        // Binding replaces the whole list of buttons: Guard had X and Y, now has LeftShoulder
        // alone, so X leads to no action.
        EXPECT_TRUE(b.bindPadButton(Action::Guard, PadButton::LeftShoulder).ok());
        EXPECT_EQ(b.padButtons(Action::Guard), std::vector<PadButton>{PadButton::LeftShoulder});
        EXPECT_EQ(b.actionForPadButton(PadButton::X), std::nullopt) << "freed by the rebinding";
        // A comma separates list items in QSettings' INI format, which makes this a hard key to
        // store. It is read back below.
        EXPECT_TRUE(b.bindKey(Action::Pause, Qt::Key_Comma).ok());
    }
    {
        KeyBindings again(store.settings());
        EXPECT_EQ(again.key(Action::PunchZ), Qt::Key_W);
        EXPECT_EQ(again.key(Action::Pause), Qt::Key_Comma);
        EXPECT_EQ(again.padButtons(Action::Guard), std::vector<PadButton>{PadButton::LeftShoulder});
        EXPECT_EQ(again.padButtons(Action::Space),
                  (std::vector<PadButton>{PadButton::Start, PadButton::RightShoulder}));
        again.resetToDefaults();
        expectDefaults(again);
    }
    // The reset has to reach the file too, so a new object is asked.
    expectDefaults(KeyBindings(store.settings()));
}

TEST(KeyBindings, AHandEditedValueThatDoesNotReadIsItsDefault) {
    struct Case {
        const char* setting;
        QVariant value;
        bool allDefaults;  // else only that value is its default; the rest as written
    } const cases[] = {
        {"keys/punch_z", QStringLiteral("Ctrl+Z"), false},
        {"keys/punch_z", QStringLiteral("Z, X"), false},
        {"keys/punch_z", QStringLiteral("no such key"), false},
        {"keys/punch_z", QStringLiteral("Esc"), false},
        {"keys/punch_z", 90, false},
        {"keys/punch_z", QStringLiteral(""), false},
        {"pad/guard", QStringLiteral("x,q"), false},
        {"pad/guard", QStringLiteral("x,x"), false},
        {"pad/guard", 3, false},
        // Two actions on one key or button: every binding of that kind goes back.
        {"keys/punch_x", QStringLiteral("Q"), true},
        {"pad/punch_x", QStringLiteral("back"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "=" + c.value.toString().toStdString());
        Store store;
        {
            // The block ends the QSettings object, which writes its pending values before
            // KeyBindings reads the file.
            auto s = store.edit();
            s->setValue(QStringLiteral("keys/punch_z"), QStringLiteral("Q"));    // kept unless all go back
            s->setValue(QStringLiteral("pad/punch_z"), QStringLiteral("dpup"));  // likewise
            // Written last so that it replaces the planted value when both name one setting: for
            // keys/punch_z the Q is gone and the case's value stands.
            s->setValue(QString::fromLatin1(c.setting), c.value);
        }
        KeyBindings b(store.settings());
        const bool keyCase = QByteArray(c.setting).startsWith("keys/");
        if (c.allDefaults && keyCase) {
            // Q for PunchX meets the planted Q of PunchZ, so both keys return to Z and X. Pad
            // buttons are judged apart from keys, so DpadUp stays.
            EXPECT_EQ(b.key(Action::PunchZ), Qt::Key_Z);
            EXPECT_EQ(b.key(Action::PunchX), Qt::Key_X);
            EXPECT_EQ(b.padButtons(Action::PunchZ), std::vector<PadButton>{PadButton::DpadUp});
        } else if (c.allDefaults) {
            EXPECT_EQ(b.key(Action::PunchZ), Qt::Key_Q);
            EXPECT_EQ(b.padButtons(Action::PunchZ), std::vector<PadButton>{PadButton::A});
            EXPECT_EQ(b.padButtons(Action::PunchX), std::vector<PadButton>{PadButton::B});
        } else if (keyCase) {
            EXPECT_EQ(b.key(Action::PunchZ), Qt::Key_Z);
            EXPECT_EQ(b.padButtons(Action::PunchZ), std::vector<PadButton>{PadButton::DpadUp});
        } else {
            EXPECT_EQ(b.key(Action::PunchZ), Qt::Key_Q);
            // The whole default list returns, not the part that could be read: "x,q" does not
            // leave X alone.
            EXPECT_EQ(b.padButtons(Action::Guard), (std::vector<PadButton>{PadButton::X, PadButton::Y}));
        }
    }
}

TEST(KeyBindings, ADamagedSettingsFileStartsWithDefaults) {
    Store store;
    QFile f(store.file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const char garbage[] = "\x00\xff[keys\npunch_z=\x01\x02\n[pad]\nguard=[[[\n[play]\npause_on_focus_loss=2\n"
                           "[board]\nplayer_name=@ByteArray(\x01)\n\xfe\xfe\xfe";
    // The first byte is zero, so the length must come from the array and not from a string
    // function. The 1 taken off is the literal's own terminator.
    f.write(garbage, sizeof garbage - 1);
    f.close();
    expectDefaults(KeyBindings(store.settings()));
    PlaySettings play(store.settings());
    EXPECT_TRUE(play.pauseOnFocusLoss());
    EXPECT_EQ(play.playerName(), QString());
}

}  // namespace
}  // namespace kestrimo::launcher
