#include "launcher/launcher.h"

#include <cstdio>
#include <utility>

#include <QAction>
#include <QWidget>

#include "launcher/memory_policy.h"
#include "launcher/menu_commands.h"
#include "launcher/play_settings.h"
#include "launcher/portal_link.h"
#include "launcher/runtime/browser_box.h"
#include "launcher/startup_trace.h"

namespace kestrimo::launcher {

using runtime::kWholeProperty;
using runtime::PropertyIndex;

QString aboutText(bool holdToRise, const QStringList& notes) {
    const QString text =
        QStringLiteral("Kestrimo 是一款单人拳击小游戏：Z 和 X 出拳，C 防守，左右方向键闪避，"
                       "能量槽满时按空格发动必杀技，被击倒时连按空格重新站起。"
                       "四位对手一个比一个难缠，得分一路累计，看看你能打到第几位。\n\n"
                       "按键：Z、X 出拳　C 防守　←、→ 闪避　空格 必杀技／起身\n"
                       "P 暂停／继续　M 静音／取消静音　F11 全屏／退出全屏　Esc 退出全屏，不在全屏时结束游戏");
    QString out = text;
    if (holdToRise) out += QStringLiteral("\n\n「按住空格起身」已开启：倒地时按住空格，每隔一帧算按一次。");
    for (const QString& note : notes) out += QStringLiteral("\n\n") + note;
    return out;
}

MainWindowHandlers::MainWindowHandlers(runtime::Runtime& runtime, std::span<const std::uint8_t> movie,
                                       QString moviePath, PlaySettings* settings, MenuCommands* commands)
    : runtime_(runtime), movie_(movie), moviePath_(std::move(moviePath)), settings_(settings), commands_(commands) {}

runtime::Handler MainWindowHandlers::toCommands(std::function<void(MenuCommands&)> command) {
    return [this, command = std::move(command)] {
        if (commands_) command(*commands_);
    };
}

runtime::HandlerTable MainWindowHandlers::table() {
    return {
        {QStringLiteral("size_changed"), [this] { sizeChanged(); }},
        {QStringLiteral("reload"), [this] { reload(); }},
        {QStringLiteral("end"), [this] { endProgram(); }},
        {QStringLiteral("about"), [this] { about(); }},
        {QStringLiteral("hold_to_rise"), [this] { toggleHoldToRise(); }},
        {QStringLiteral("pause"), toCommands(&MenuCommands::togglePause)},
        {QStringLiteral("mute"), toCommands(&MenuCommands::toggleMute)},
        {QStringLiteral("settings"), toCommands(&MenuCommands::openSettings)},
        {QStringLiteral("records"), toCommands(&MenuCommands::openRecords)},
        {QStringLiteral("replay_times_1"), toCommands([](MenuCommands& c) { c.replaySpeed(1); })},
        {QStringLiteral("replay_times_2"), toCommands([](MenuCommands& c) { c.replaySpeed(2); })},
        {QStringLiteral("replay_times_4"), toCommands([](MenuCommands& c) { c.replaySpeed(4); })},
        {QStringLiteral("replay_next"), toCommands(&MenuCommands::replayNextScreen)},
        {QStringLiteral("replay_stop"), toCommands(&MenuCommands::stopReplay)},
        {QStringLiteral("score_board"), [this] { scoreBoard(); }},
    };
}

void MainWindowHandlers::sizeChanged() {
    auto& rt = runtime_;
    rt.writeProperty(kMainWindow, kBrowserBox, int(PropertyIndex::Top), kWholeProperty, 0);
    rt.writeProperty(kMainWindow, kBrowserBox, int(PropertyIndex::Left), kWholeProperty, 0);
    // The box fills the client area, whatever frame the window manager adds
    // and however tall the menu bar is (none in fullscreen).
    const QSize client = rt.clientSize(kMainWindow);
    rt.writeProperty(kMainWindow, kBrowserBox, int(PropertyIndex::Width), kWholeProperty, client.width());
    rt.writeProperty(kMainWindow, kBrowserBox, int(PropertyIndex::Height), kWholeProperty, client.height());

    // A movie already playing is left alone: rewriting and reopening it on
    // every resize, minimise and restore would throw the game away.
    // The first size change comes before the window shows: the settings'
    // menu item shows the stored setting from the start.
    showHoldToRise();
    if (commands_) commands_->menuBuilt();

    runtime::BrowserBox* box = rt.browserBox(kMainWindow, kBrowserBox);
    if (box && box->state() == runtime::BoxState::Playing) return;
    startupMark("window-built");
    // A failed write leaves the old movie whole, and the box opens what is
    // there: an old movie still plays; otherwise its error page says why
    // the write failed too.
    if (!rt.writeFile(moviePath_, movie_)) {
        std::fprintf(stderr, "kestrimo: the movie could not be written to %s: %s\n", qPrintable(moviePath_),
                     qPrintable(rt.lastWriteError()));
        if (box) box->noteWriteFailure(rt.lastWriteError());
    }
    // The player reads the movie from the file: the program's own copy is
    // not needed until a later write, which reads it back from the program.
    returnPagesOf(movie_);
    startupMark("movie-written");
    rt.navigate(kMainWindow, kBrowserBox, moviePath_);
}

void MainWindowHandlers::reload() { runtime_.navigate(kMainWindow, kBrowserBox, moviePath_); }

void MainWindowHandlers::endProgram() { runtime_.end(0); }

void MainWindowHandlers::closeWindow() {
    if (QWidget* window = runtime_.window(kMainWindow)) window->close();
}

void MainWindowHandlers::about() {
    runtime_.messageBox(
        aboutText(settings_ && settings_->holdToRise(), commands_ ? commands_->aboutNotes() : QStringList()));
}

void MainWindowHandlers::scoreBoard() {
    if (portal_ && portal_->set()) {
        if (!portal_->openBoard())
            runtime_.messageBox(QStringLiteral("无法打开排行榜：%1").arg(portal_->boardUrl().toString()));
        return;
    }
    runtime_.messageBox(QStringLiteral("没有设置排行榜服务器。启动前把 KESTRIMO_PORTAL_HOST 设为它的主机名和端口，"
                                       "例如 127.0.0.1:8000。"));
}

void MainWindowHandlers::toggleHoldToRise() {
    if (settings_) settings_->setHoldToRise(!settings_->holdToRise());
    showHoldToRise();
}

void MainWindowHandlers::showHoldToRise() {
    QAction* item = runtime_.menuAction(kMainWindow, kHoldToRiseItem);
    if (!item) return;
    item->setCheckable(true);
    item->setChecked(settings_ && settings_->holdToRise());
}

// The program keeps no globals, so there is nothing to set up or tear down;
// the routines exist because the run time calls them at fixed points.
void globalInitialisation() {}
void exitNotification() {}

int startup(runtime::Runtime& runtime, runtime::HandlerTable handlers, const QString& templatePath) {
    runtime.initialise(templatePath);
    globalInitialisation();
    runtime.registerExitNotification(exitNotification);
    runtime.setHandlers(std::move(handlers));
    runtime.loadWindow(kMainWindow);
    runtime.messageLoop();
    return 0;
}

}  // namespace kestrimo::launcher
