#!/usr/bin/python3
# x_frames.py WM_CLASS SECONDS: what the X server itself received of a
# window's pictures. Watches the window (found by its WM_CLASS) with the
# DAMAGE extension and prints the intervals between the frames it got, from
# the server's own timestamps (milliseconds). Rectangles within 2 ms of each
# other are one frame. Needs python3-xlib (Debian's package).
import sys
import time

from Xlib import display
from Xlib.ext import damage


def find(window, name):
    try:
        wm_class = window.get_wm_class()
    except Exception:
        wm_class = None
    if wm_class and name in wm_class and window.get_geometry().width > 50:
        return window
    for child in window.query_tree().children:
        found = find(child, name)
        if found:
            return found
    return None


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    d = display.Display()
    window = None
    for _ in range(100):
        window = find(d.screen().root, name)
        if window:
            break
        time.sleep(0.1)
    if not window:
        print(f"x_frames: no window of class {name}")
        return 1
    d.damage_query_version()
    window.damage_create(damage.DamageReportRawRectangles)
    stamps = []
    end = time.time() + seconds
    while time.time() < end:
        while d.pending_events():
            event = d.next_event()
            if event.__class__.__name__ == "DamageNotify":
                stamps.append(event.timestamp)
        time.sleep(0.001)
    frames = []
    for s in stamps:
        if not frames or s - frames[-1] > 2:
            frames.append(s)
    intervals = sorted(b - a for a, b in zip(frames, frames[1:]))
    if not intervals:
        print("x_frames: no frames")
        return 1

    def at(q):
        return intervals[min(len(intervals) - 1, int(q * (len(intervals) - 1) + 0.5))]

    print(f"  X server: {len(frames)} frames over {(frames[-1] - frames[0]) / 1000:.1f} s, interval ms median "
          f"{at(0.5)} p99 {at(0.99)} max {intervals[-1]}, {sum(1 for x in intervals if x > 45)} over 45 ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
