/*
 * Carries three signals from a handler to `end_` on the event loop. A handler is a plain function
 * with no object to reach, so the pipe and the former actions are file-level state, which one
 * EndSignals at a time can hold.
 */
#include "launcher/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

namespace kestrimo::launcher {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pipeFds[2] = {-1, -1};
struct sigaction former[std::size(kSignals)];

void onSignal(int signal) {
    // write may change errno under the code that the signal interrupted.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &number, 1);
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void(int)> end, QObject* parent) : QObject(parent), end_(std::move(end)) {
    // Non-blocking, so the handler does not wait on a full pipe and the read loop ends once the
    // pipe is empty.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        while (::read(pipeFds[0], &number, 1) == 1) {
            if (end_) end_(number);
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Once caught, the next one takes the default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &former[i]);
}

EndSignals::~EndSignals() {
    if (!notifier_) return;
    // The former actions return before the pipe closes, or a late signal would write to a closed
    // descriptor.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &former[i], nullptr);
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

}  // namespace kestrimo::launcher
