// SIGTERM, SIGINT and SIGHUP (a logout, a service manager stopping the
// program, Ctrl+C in its terminal) end the program in order, as Escape
// does: the game in progress is written as a replay and the movie's folder
// is left tidy, where the signal's default action would lose both.
//
// The handler only writes the signal's number to a pipe; the event loop
// reads it and runs `end`. A second signal while the program ends takes its
// default action, so a program that does not end can still be stopped.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace kestrimo::launcher {

class EndSignals final : public QObject {
public:
    // `end` runs on the thread of the event loop, with the signal's number.
    explicit EndSignals(std::function<void(int)> end, QObject* parent = nullptr);
    // The signals' former actions back.
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    std::function<void(int)> end_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kestrimo::launcher
