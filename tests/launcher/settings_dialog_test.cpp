// The settings dialog: the volume is heard as the slider moves and reaches
// the device's gain, mute reaches it too, keys are rebound by pressing them
// (a key another action has is refused, Escape stops waiting), and every
// change is in the settings file at once.
#include <QAudio>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "game/player/audio/live_mix.h"
#include "launcher/key_bindings.h"
#include "launcher/play_settings.h"
#include "launcher/settings_dialog.h"
#include "launcher/sound_settings.h"

namespace kestrimo::launcher {
namespace {

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("kestrimo.conf"));
    std::shared_ptr<SettingsFile> file = std::make_shared<SettingsFile>(path);
    player::audio::LiveMix mix;
    SoundSettings sound{mix, file};
    PlaySettings play{file};
    KeyBindings bindings{file};
    SettingsDialog dialog{{.sound = &sound, .play = &play, .bindings = &bindings}};

    Fixture() {
        mix.setDeviceOpen(true);
        dialog.show();
        dialog.activateWindow();
    }
    template <class W>
    W* find(const QString& name) {
        W* w = dialog.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The device's next `frames` frames: whether anything is heard.
    bool heard(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        mix.render(out.data(), frames);
        return std::any_of(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
    }
};

TEST(SettingsDialog, TheVolumeIsHeardAsTheSliderMovesAndReachesTheGainAsMuteDoes) {
    Fixture f;
    QSlider* volume = f.find<QSlider>(QStringLiteral("volume"));
    QCheckBox* muted = f.find<QCheckBox>(QStringLiteral("muted"));
    ASSERT_TRUE(volume && muted);
    EXPECT_EQ(volume->value(), 100);
    EXPECT_FALSE(f.heard(2000)) << "nothing plays yet";

    // The game is paused while the dialog is open: its voices are held, and
    // the slider's tone is heard all the same.
    f.mix.setHeld(true);
    volume->setValue(30);
    EXPECT_DOUBLE_EQ(f.mix.gain(),
                     QAudio::convertVolume(0.3, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale));
    EXPECT_TRUE(f.heard(2000)) << "the volume's tone";
    f.heard(10000);
    EXPECT_FALSE(f.heard(2000)) << "once";

    muted->click();
    EXPECT_TRUE(f.mix.muted());
    volume->setValue(60);
    EXPECT_FALSE(f.heard(2000)) << "muted: the tone too";
    // Mute turned off elsewhere (the M key) shows in the dialog.
    f.sound.toggleMute();
    EXPECT_FALSE(muted->isChecked());

    SoundSettings again(f.mix, std::make_shared<SettingsFile>(f.path));
    EXPECT_EQ(again.volume(), 60);
    EXPECT_FALSE(again.muted());
}

TEST(SettingsDialog, KeysAreBoundByPressingThemAndOnesInUseAreRefused) {
    Fixture f;
    QPushButton* punchZ = f.find<QPushButton>(QStringLiteral("key:punch_z"));
    QPushButton* punchX = f.find<QPushButton>(QStringLiteral("key:punch_x"));
    ASSERT_TRUE(punchZ && punchX);
    EXPECT_EQ(punchZ->text(), QStringLiteral("Z"));

    QTest::mouseClick(punchZ, Qt::LeftButton);
    EXPECT_EQ(f.dialog.waiting(), SettingsDialog::Waiting::Key);
    QTest::keyClick(punchZ, Qt::Key_W);  // the key goes to the dialog, wherever the focus is
    EXPECT_EQ(f.dialog.waiting(), SettingsDialog::Waiting::Nothing);
    EXPECT_EQ(f.bindings.key(Action::PunchZ), Qt::Key_W);
    EXPECT_EQ(punchZ->text(), QStringLiteral("W"));

    // W is Z's now: refused for X, which keeps its key.
    QTest::mouseClick(punchX, Qt::LeftButton);
    QTest::keyClick(punchX, Qt::Key_W);
    EXPECT_EQ(f.bindings.key(Action::PunchX), Qt::Key_X);
    EXPECT_TRUE(f.dialog.message().contains(actionLabel(Action::PunchZ))) << f.dialog.message().toStdString();
    // Space, which would press the focused button, is just a key here.
    QTest::mouseClick(punchX, Qt::LeftButton);
    QTest::keyClick(punchX, Qt::Key_Space);
    EXPECT_EQ(f.bindings.key(Action::PunchX), Qt::Key_X);
    EXPECT_TRUE(f.dialog.message().contains(actionLabel(Action::Space)));
    EXPECT_EQ(f.dialog.waiting(), SettingsDialog::Waiting::Nothing) << "one press, refused or not";
    // Escape stops waiting and leaves the dialog open.
    QTest::mouseClick(punchX, Qt::LeftButton);
    QTest::keyClick(&f.dialog, Qt::Key_Escape);
    EXPECT_EQ(f.dialog.waiting(), SettingsDialog::Waiting::Nothing);
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(f.bindings.key(Action::PunchX), Qt::Key_X);

    EXPECT_EQ(KeyBindings(std::make_shared<SettingsFile>(f.path)).key(Action::PunchZ), Qt::Key_W) << "kept";
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("resetKeys")), Qt::LeftButton);
    EXPECT_EQ(f.bindings.key(Action::PunchZ), Qt::Key_Z);
    EXPECT_EQ(punchZ->text(), QStringLiteral("Z"));
    // Without a pad to listen to, the pad's buttons are shown, not bound.
    QPushButton* pad = f.find<QPushButton>(QStringLiteral("pad:guard"));
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->isEnabled());
    EXPECT_EQ(pad->text(), QStringLiteral("X / Y"));
}

TEST(SettingsDialog, PlaySettingsAndTheBoardNameAreKept) {
    Fixture f;
    f.find<QCheckBox>(QStringLiteral("holdToRise"))->click();
    f.find<QCheckBox>(QStringLiteral("pauseOnFocusLoss"))->click();
    QLineEdit* name = f.find<QLineEdit>(QStringLiteral("playerName"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("  Ana Bel  "));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), QStringLiteral("Ana Bel"));
    PlaySettings kept(std::make_shared<SettingsFile>(f.path));
    EXPECT_TRUE(kept.holdToRise());
    EXPECT_FALSE(kept.pauseOnFocusLoss());
    EXPECT_EQ(kept.playerName(), QStringLiteral("Ana Bel"));
    // A name with control characters and past the board's length.
    f.play.setPlayerName(QStringLiteral("\x1b[31mRed") + QString(40, QLatin1Char('x')));
    EXPECT_EQ(f.play.playerName().size(), PlaySettings::kMaxNameLength);
    EXPECT_FALSE(f.play.playerName().contains(QChar(0x1b)));
}

}  // namespace
}  // namespace kestrimo::launcher
