/*
 * Formats frame clock records as text lines and supplies an observer that writes them to the file
 * named by the environment.
 */
#include "launcher/runtime/tick_trace.h"

#include <cstdlib>
#include <memory>

namespace kestrimo::runtime {

namespace {

double ms(TickRecord::Time t) { return std::chrono::duration<double, std::milli>(t).count(); }

}  // namespace

std::string formatTickRecord(const TickRecord& r) {
    // Large enough: 20 digits, four times of up to 18 characters, an 11 character count and the
    // spaces make 108.
    char line[160];
    if (r.changed())
        std::snprintf(line, sizeof line, "%llu %.3f %.3f %.3f %.3f %d", static_cast<unsigned long long>(r.tick),
                      ms(r.due), ms(r.ran), ms(r.presented), ms(r.presented - r.ran), r.ticksInFrame);
    else
        std::snprintf(line, sizeof line, "%llu %.3f %.3f - - %d", static_cast<unsigned long long>(r.tick), ms(r.due),
                      ms(r.ran), r.ticksInFrame);
    return line;
}

TickObserver tickTraceFromEnvironment() {
    const char* path = std::getenv("KESTRIMO_TICK_TRACE");
    if (!path || !*path) return {};
    // The deleter also runs for a null pointer, hence its test. Copies of the returned observer
    // share the file, which closes with the last of them.
    std::shared_ptr<std::FILE> file(std::fopen(path, "w"), [](std::FILE* f) {
        if (f) std::fclose(f);
    });
    if (!file) {
        std::fprintf(stderr, "kestrimo: the tick trace %s does not open for writing\n", path);
        return {};
    }
    // A line at a time, so a program ended by a signal leaves whole lines.
    std::setvbuf(file.get(), nullptr, _IOLBF, 1024);
    std::fputs("# tick due_ms ran_ms presented_ms frame_ms ticks_in_frame (monotonic clock; '-': nothing changed)\n",
               file.get());
    return [file](const TickRecord& r) {
        std::fputs(formatTickRecord(r).c_str(), file.get());
        std::fputc('\n', file.get());
    };
}

}  // namespace kestrimo::runtime
