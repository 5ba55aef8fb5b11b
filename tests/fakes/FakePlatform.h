// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/PlatformServices.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

// Fakes of the platform services for tests without a desktop. Each can be told to
// fail so that the error paths run too.

class FakeScreenCapture : public platform::ScreenCapture {
public:
    std::optional<QImage> capture(const QRectF& rect) override;

    QList<QRectF> requests;
    bool fail = false;
    QColor fill = Qt::white;
    QImage::Format format = QImage::Format_RGB32; // a smaller one keeps huge pictures light
};

class FakeCursorService : public platform::CursorService {
public:
    void hideCursor(std::uint32_t displayId) override;
    void showCursor(std::uint32_t displayId) override;

    std::map<std::uint32_t, int> hidden; // hides minus shows, per display
    int hides = 0;
    int shows = 0;
};

class FakeHotkeyService : public platform::HotkeyService {
public:
    Result installHandler(Handler handler) override;
    void removeHandler(Ref ref) override;
    Result registerHotkey(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) override;
    void unregisterHotkey(Ref ref) override;
    Ref addMappingObserver(MappingObserver observer) override;
    void removeMappingObserver(Ref ref) override;
    bool grabKeyboard(WId window) override;
    void releaseKeyboard() override;

    // Tells the mapping observers that the keyboard mapping changed.
    void changeMapping();
    // Delivers a press of a registered hot key the way the desktop would: offered to
    // the handlers newest first until one takes it. Returns whether one did.
    bool press(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);
    bool pressRef(Ref hotkey);

    struct Combination {
        std::uint32_t keyCode;
        Qt::KeyboardModifiers modifiers;
        friend bool operator==(const Combination&, const Combination&) = default;
    };
    std::vector<std::pair<Ref, Handler>> handlers; // oldest first
    std::map<Ref, Combination> registrations;
    std::vector<std::pair<Ref, MappingObserver>> mappingObservers;
    // The outcome of every installHandler and registerHotkey when not Ok.
    platform::HotkeyStatus installStatus = platform::HotkeyStatus::Ok;
    platform::HotkeyStatus registerStatus = platform::HotkeyStatus::Ok;
    int registerCalls = 0;
    // Combinations held by "another application": registering them gives Taken.
    std::vector<Combination> taken;
    // Whether grabKeyboard succeeds, and the window holding the keyboard (0: none).
    // Presses still reach the handlers while it is held, so that tests see what the
    // handlers do with them.
    bool keyboardGrantable = true;
    WId keyboardHolder = 0;

private:
    std::uint64_t nextRef = 1;
};

class FakePermissionService : public platform::PermissionService {
public:
    bool preflightScreenCapture() override {
        ++preflights;
        return granted;
    }
    bool requestScreenCapture() override {
        ++requests;
        return granted;
    }
    std::optional<QString> captureUnavailable() override { return unavailable; }
    bool granted = true;
    std::optional<QString> unavailable;
    int preflights = 0;
    int requests = 0;
};

class FakeSingleInstance : public platform::SingleInstance {
public:
    std::optional<pid_t> claim() override {
        ++claims;
        return other;
    }
    std::optional<pid_t> other;
    int claims = 0;
};

class FakeLoginItemService : public platform::LoginItemService {
public:
    bool isEnabled() override { return enabled; }
    std::optional<QString> enable() override;
    std::optional<QString> disable() override;
    bool enabled = false;
    std::optional<QString> failure; // returned by enable and disable when set
};

// Records relaunch requests instead of starting processes; reports the outcome on
// the next turn of the event loop, as the desktop would.
class FakeRelauncher : public platform::Relauncher {
public:
    void launchNewInstance(Completion completion) override;
    int launches = 0;
    std::optional<QString> failure; // reported to the completion when set
    std::function<void()> onReport; // runs just before the completion
};

// A clipboard that says whether it took a text only when the test tells it to, as a
// compositor that may refuse it does.
class FakeClipboard : public platform::Clipboard {
public:
    void setText(const QString& text, Answer answer) override;
    // Gives the oldest answer still owed; false when none is.
    bool answer(bool held);

    QStringList offered;
    std::vector<Answer> owed;
};

// A full set of fakes, with typed pointers for the test to drive them.
struct FakePlatform {
    FakePlatform();
    platform::PlatformServices take(); // hands the services over; the pointers stay valid
    // A desktop that hands the clipboard only to the client with the keyboard focus and
    // answers later (without it, Qt's clipboard, which answers at once).
    void useFocusClipboard();

    FakeSingleInstance* singleInstance;
    FakePermissionService* permission;
    FakeScreenCapture* screenCapture;
    FakeCursorService* cursor;
    FakeHotkeyService* hotkeys;
    FakeLoginItemService* loginItems;
    FakeRelauncher* relauncher;
    FakeClipboard* clipboard = nullptr;

private:
    platform::PlatformServices services;
};
