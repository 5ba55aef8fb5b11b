// SPDX-License-Identifier: Apache-2.0
#include "FakePlatform.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>

// Implements the platform fakes. Each one records its calls in public counters or lists and
// returns outcomes the test sets in public fields. FakePlatform builds one of each and keeps typed
// raw pointers to them. It then moves the owning pointers into a PlatformServices handed out by
// take(), so the raw pointers stay valid as long as those services live. FakeHotkeyService draws
// handler, registration and observer refs from one counter, so no two refs are equal. press()
// looks up the registration for a combination and offers its ref to the handlers, newest first.
// FakeClipboard keeps answers queued until the test releases them in order.
std::optional<QImage> FakeScreenCapture::capture(const QRectF& rect) {
    requests << rect;
    if (fail)
        return std::nullopt;
    // Fractional sizes round up: a 10.2 x 3.5 rect gives an 11 x 4 image. The request is recorded
    // even when the capture fails.
    QImage image(int(std::ceil(rect.width())), int(std::ceil(rect.height())), format);
    image.fill(fill);
    return image;
}

void FakeCursorService::hideCursor(std::uint32_t displayId) {
    ++hides;
    // operator[] starts a display at 0; more shows than hides make its count negative.
    ++hidden[displayId];
}

void FakeCursorService::showCursor(std::uint32_t displayId) {
    ++shows;
    --hidden[displayId];
}

platform::HotkeyService::Result FakeHotkeyService::installHandler(Handler handler) {
    // A failed install uses up no ref.
    if (installStatus != platform::HotkeyStatus::Ok)
        return {installStatus};
    const Ref ref = nextRef++;
    handlers.emplace_back(ref, std::move(handler));
    return {platform::HotkeyStatus::Ok, ref};
}

void FakeHotkeyService::removeHandler(Ref ref) {
    std::erase_if(handlers, [ref](const auto& h) { return h.first == ref; });
}

platform::HotkeyService::Result FakeHotkeyService::registerHotkey(std::uint32_t keyCode,
                                                                  Qt::KeyboardModifiers modifiers) {
    ++registerCalls;
    if (registerStatus != platform::HotkeyStatus::Ok)
        return {registerStatus};
    const Combination combination{keyCode, modifiers};
    // Both the combinations in `taken` and those already registered here give Taken. registerCalls
    // still counts these attempts.
    if (std::find(taken.begin(), taken.end(), combination) != taken.end())
        return {platform::HotkeyStatus::Taken};
    for (const auto& [ref, r] : registrations) {
        if (r == combination)
            return {platform::HotkeyStatus::Taken};
    }
    const Ref ref = nextRef++;
    registrations[ref] = combination;
    return {platform::HotkeyStatus::Ok, ref};
}

void FakeHotkeyService::unregisterHotkey(Ref ref) {
    registrations.erase(ref);
}

platform::HotkeyService::Ref FakeHotkeyService::addMappingObserver(MappingObserver observer) {
    const Ref ref = nextRef++;
    mappingObservers.emplace_back(ref, std::move(observer));
    return ref;
}

void FakeHotkeyService::removeMappingObserver(Ref ref) {
    std::erase_if(mappingObservers, [ref](const auto& o) { return o.first == ref; });
}

void FakeHotkeyService::changeMapping() {
    // Iterates over a copy, so an observer may remove itself or add another while the loop runs.
    const auto snapshot = mappingObservers;
    for (const auto& [ref, observer] : snapshot)
        observer();
}

bool FakeHotkeyService::grabKeyboard(WId window) {
    // When the grab is grantable, the holder is recorded even for window 0, but the call then
    // returns false.
    keyboardHolder = keyboardGrantable ? window : 0;
    return keyboardGrantable && window != 0;
}

void FakeHotkeyService::releaseKeyboard() {
    keyboardHolder = 0;
}

bool FakeHotkeyService::press(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) {
    // A combination that was never registered reaches no handler.
    for (const auto& [ref, r] : registrations) {
        if (r == Combination{keyCode, modifiers})
            return pressRef(ref);
    }
    return false;
}

bool FakeHotkeyService::pressRef(Ref hotkey) {
    // Copy: a handler may remove itself or others while it runs.
    const auto snapshot = handlers;
    // Reverse order offers the press to the newest handler first; the first one that returns true
    // ends the search.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (it->second(hotkey))
            return true;
    }
    return false;
}

std::optional<QString> FakeLoginItemService::enable() {
    // On failure `enabled` is left as it was.
    if (failure)
        return failure;
    enabled = true;
    return std::nullopt;
}

std::optional<QString> FakeLoginItemService::disable() {
    if (failure)
        return failure;
    enabled = false;
    return std::nullopt;
}

void FakeRelauncher::launchNewInstance(Completion completion) {
    ++launches;
    // Queued on the application object, so it runs on a later turn of the event loop. failure and
    // onReport are copied now, so changing them after the call does not affect this launch.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [completion = std::move(completion), error = failure, report = onReport] {
                           if (report)
                               report();
                           if (completion)
                               completion(error);
                       });
}

FakePlatform::FakePlatform() {
    auto single = std::make_unique<FakeSingleInstance>();
    auto perm = std::make_unique<FakePermissionService>();
    auto capture = std::make_unique<FakeScreenCapture>();
    auto cur = std::make_unique<FakeCursorService>();
    auto keys = std::make_unique<FakeHotkeyService>();
    auto login = std::make_unique<FakeLoginItemService>();
    auto relaunch = std::make_unique<FakeRelauncher>();
    // The raw pointers are taken before ownership moves into services.
    singleInstance = single.get();
    permission = perm.get();
    screenCapture = capture.get();
    cursor = cur.get();
    hotkeys = keys.get();
    loginItems = login.get();
    relauncher = relaunch.get();
    services.singleInstance = std::move(single);
    services.permission = std::move(perm);
    services.screenCapture = std::move(capture);
    services.cursor = std::move(cur);
    // A composited desktop: the selection overlays need no snapshot of the screen.
    services.compositorRunning = [] { return true; };
    services.hotkeys = std::move(keys);
    services.loginItems = std::move(login);
    services.relauncher = std::move(relaunch);
}

platform::PlatformServices FakePlatform::take() {
    return std::move(services);
}

// Must be called before take(), because it writes into the services that take() hands out.
void FakePlatform::useFocusClipboard() {
    auto fake = std::make_unique<FakeClipboard>();
    clipboard = fake.get();
    services.clipboard = std::move(fake);
    services.clipboardNeedsFocus = true;
}

void FakeClipboard::setText(const QString& text, Answer answer) {
    offered << text;
    owed.push_back(std::move(answer));
}

bool FakeClipboard::answer(bool held) {
    if (owed.empty())
        return false;
    // The answer is copied and removed from the queue before it runs, so a callback that calls
    // setText again can safely append to owed.
    const Answer first = owed.front();
    owed.erase(owed.begin());
    first(held);
    return true;
}
