// SPDX-License-Identifier: Apache-2.0
// Prints how long the shortcut machinery takes: naming keys from the server's keymap,
// reading stored values (ordinary and hostile) and registering a hot key.
#include "hotkey/HotkeyManager.h"
#include "hotkey/Shortcut.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11KeyboardLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Times each run of work on its own, sorts the times and takes the one at index size/2. For 20
// runs that is the 11th fastest. runs must be at least 1, or the index reads an empty vector.
double medianMicroseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double us) {
    std::printf("%-58s %10.1f us\n", what, us);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // A fresh X11KeyboardLayout is built inside each run, so every time includes fetching the
    // keymap as well as naming key code 10.
    report("key names: fetch the server keymap, name one key", medianMicroseconds(20, [] {
               platform::x11::X11KeyboardLayout layout;
               layout.keyText(10);
           }));
    auto layout = std::make_shared<platform::x11::X11KeyboardLayout>();
    platform::setKeyboardLayout(layout);
    // Called once before the timed runs, so any first-use work it triggers falls outside the
    // measurement below.
    Shortcut::characterFor(25);
    report("displayString with the keymap cached",
           medianMicroseconds(1000, [] { Shortcut::defaultShortcut().displayString(); }));

    const QByteArray plain = Shortcut::defaultShortcut().toJson();
    // A small object carrying a 60 KiB string field, which the label gives as the largest size
    // fromJson still reads.
    const QByteArray largest =
        "{\"keyCode\":1,\"modifierFlagsRaw\":2,\"x\":\"" + QByteArray(60 * 1024, 'a') + "\"}";
    // 8 << 20 is 8,388,608 bytes of '[', far past that size.
    const QByteArray hostile = QByteArray(8 << 20, '[');
    // 30,000 opening brackets followed by 30,000 closing ones, so 60,000 bytes nested that deep.
    const QByteArray deep = QByteArray(30000, '[') + QByteArray(30000, ']');
    report("fromJson: the default shortcut",
           medianMicroseconds(1000, [&] { Shortcut::fromJson(plain); }));
    report("fromJson: 60 KiB object (largest accepted size)",
           medianMicroseconds(100, [&] { Shortcut::fromJson(largest); }));
    report("fromJson: 60 KB of nested brackets",
           medianMicroseconds(100, [&] { Shortcut::fromJson(deep); }));
    report("fromJson: 8 MiB blob (refused by size)",
           medianMicroseconds(100, [&] { Shortcut::fromJson(hostile); }));

    platform::x11::X11HotkeyService service;
    // Each run releases the key it registered through the returned ref, so the next run registers
    // it anew rather than finding it already held.
    report("register + unregister a hot key (4 checked grabs)", medianMicroseconds(200, [&] {
               const platform::HotkeyService::Result hotkey =
                   service.registerHotkey(25, Qt::ShiftModifier | Qt::MetaModifier);
               service.unregisterHotkey(hotkey.ref);
           }));
    return 0;
}
