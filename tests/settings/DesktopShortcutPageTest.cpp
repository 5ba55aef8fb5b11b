// SPDX-License-Identifier: Apache-2.0
// The General page on desktops that bind the shortcut themselves, against a desktop
// portal played by python3-dbusmock on a private session bus and GNOME's settings in
// GSettings' memory back end: what the page says on each desktop, GNOME's key binding
// written and removed from the page, sway's line copied, the desktop's own dialog opened.

#include "common/Settings.h"
#include "fakes/FakePlatform.h"
#include "hotkey/HotkeyManager.h"
#include "hotkey/ShortcutRecorderField.h"
#include "platform/KeyPositions.h"
#include "platform/KeyboardLayout.h"
#include "platform/XkbKeymapLayout.h"
#include "platform/portal/PortalServices.h"
#include "settings/DesktopShortcutSection.h"
#include "settings/GeneralTab.h"
#include "settings/WarningRow.h"
#include "support/DBusMock.h"
#include "support/OwnSettings.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Way = platform::DesktopShortcut::Way;

namespace {

// Bus name and object path of the mocked portal; the test's SetTrigger call and the call log both
// go through them.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// Passed to PortalServices::make; it appears as the line to bind, in sway's line and in GNOME's
// status sentence.
const QString kCommand = QStringLiteral("lettrix --capture");

// The hint of a page with no desktop section, as on X11.
const QString kX11Hint = QStringLiteral("Click the field and press the key combination you want.");
const QString kPortalHint =
    QStringLiteral("The desktop keeps this shortcut. Change… opens its own dialog for it.");
const QString kPortalV1Hint =
    QStringLiteral("The desktop keeps this shortcut. Change it in the desktop's keyboard shortcut "
                   "settings, where Lettrix's Capture Text is listed.");
const QString kGnomeHint = QStringLiteral("Click the field and press the combination you want, "
                                          "then add it to GNOME's keyboard shortcuts.");
const QString kSwayHint =
    QStringLiteral("Click the field and press the combination you want. sway binds it with this "
                   "line: add it to ~/.config/sway/config and reload sway.");
// Names Shift+Super+9 because init clears the settings, so every page starts from the default
// shortcut.
const QString kCommandHint =
    QStringLiteral("Click the field and press the combination you want, then bind Shift+Super+9 "
                   "to this command in your desktop's keyboard settings.");
const QString kDeclined =
    QStringLiteral("The desktop's shortcut dialog was declined, so Lettrix needs a key binding of "
                   "the desktop's own instead.");
const QString kRefused = QStringLiteral("The desktop refused Lettrix's shortcut, so Lettrix needs "
                                        "a key binding of the desktop's own instead.");

// The General page of one desktop: its portal (none when portal is not a map), the
// desktop's services over it and the hot-key manager registering the stored shortcut.
struct Page {
    // Members are destroyed in reverse order, so the tab goes before the manager, login items and
    // services it was built on, and the portal outlives the services that talk to it.
    std::unique_ptr<DBusMock> portal;
    platform::PortalServices services;
    // Kept to read the fake's registrations after ownership of it moves into services.
    FakeHotkeyService* inWindow = nullptr;
    std::unique_ptr<HotkeyManager> manager;
    FakeLoginItemService loginItems;
    std::unique_ptr<GeneralTab> tab;

    Page(const QString& desktop, const QVariant& portalParameters) {
        // An invalid QVariant means no portal on the bus at all, as in the Hyprland row.
        if (portalParameters.isValid()) {
            portal = std::make_unique<DBusMock>(QStringLiteral("desktop_portal"), kPortal,
                                                portalParameters.toMap());
            QVERIFY(portal->isRunning());
        }
        auto fake = std::make_unique<FakeHotkeyService>();
        inWindow = fake.get();
        services = platform::PortalServices::make(QDBusConnection::sessionBus(), std::move(fake),
                                                  desktop, kCommand);
        manager = std::make_unique<HotkeyManager>(*services.hotkeys);
        // Installs the stored shortcut, which after init is the default.
        manager->install(manager->shortcut());
        // Waits up to 10 seconds for the portal's answer, so the tab is built after the desktop
        // shortcut has left its Asking state.
        QTRY_VERIFY_WITH_TIMEOUT(services.desktopShortcut->way() != Way::Asking, 10000);
        tab = std::make_unique<GeneralTab>(*manager, loginItems, services.desktopShortcut.get());
        tab->show();
    }

    DesktopShortcutSection* section() const { return tab->desktopSection(); }
    // Empty when the row is hidden, so rows without a warning compare against an empty string.
    QString warning() const {
        return tab->warningRow()->isVisibleTo(tab.get()) ? tab->warningRow()->message() : QString();
    }
    // What a widget shows, or nothing when it is hidden.
    template <typename W> QString shown(W* widget) const {
        // isVisibleTo the tab rather than isVisible, so a widget counts as shown when it and its
        // parents up to the tab are not hidden.
        return widget->isVisibleTo(tab.get()) ? widget->text() : QString();
    }
};

// Always asks the mock for a registry; shortcuts only when given. portalWith({}) passes an invalid
// QVariant, giving a portal without the shortcuts part.
QVariantMap portalWith(const QVariant& shortcuts) {
    QVariantMap parameters{{"registry", true}};
    if (shortcuts.isValid())
        parameters.insert("shortcuts", shortcuts);
    return parameters;
}

} // namespace

class DesktopShortcutPageTest : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;

private slots:
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        // Before GIO picks its back end: GNOME's settings live in this process's memory.
        qputenv("GSETTINGS_BACKEND", "memory");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a session bus");
        // A fixed US layout keeps key names in the expected texts, such as Ctrl+Alt+K, the same on
        // every machine.
        platform::setKeyboardLayout(platform::XkbKeymapLayout::fromNames(QStringLiteral("us")));
    }
    void init() {
        // Clears and reloads so each row begins with the default shortcut and no GNOME keybinding
        // left from an earlier test.
        Settings::store().clear();
        Settings::reload();
        // Emptied so the copy test cannot pass on text left by another test.
        QGuiApplication::clipboard()->clear();
    }

    void saysHowTheShortcutWorksHere_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QVariant>("portal"); // invalid: no portal on the bus at all
        QTest::addColumn<bool>("recorder");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("warning");

        // Portal version 2 with a trigger already set.
        const QVariantMap v2{{"version", 2}, {"trigger", "Meta+Shift+9"}};
        QTest::newRow("KDE, bound through the portal")
            << "KDE" << QVariant(portalWith(v2)) << false << "Meta+Shift+9" << kPortalHint << ""
            << ""
            << "";
        QTest::newRow("GNOME 48, first portal version")
            << "GNOME" << QVariant(portalWith(QVariantMap{{"trigger", "Shift+Super+9"}})) << false
            << "Shift+Super+9" << kPortalV1Hint << ""
            << ""
            << "";
        // An empty trigger shows "No key assigned" in the field and raises a warning naming the
        // default combination.
        QTest::newRow("portal assigned no key")
            << "KDE" << QVariant(portalWith(QVariantMap{{"version", 2}, {"trigger", ""}})) << false
            << "No key assigned" << kPortalHint << ""
            << ""
            << "The desktop assigned no key to Capture Text, perhaps because Shift+Super+9 is "
               "taken. Choose one in the desktop's shortcut settings.";
        QTest::newRow("GNOME 43, no shortcuts portal")
            << "ubuntu:GNOME" << QVariant(portalWith({})) << true << "" << kGnomeHint << ""
            << "GNOME has no shortcut for Lettrix yet."
            << "";
        QTest::newRow("GNOME 48, dialog declined")
            << "GNOME" << QVariant(portalWith(QVariantMap{{"bind", 1}})) << true << "" << kGnomeHint
            << ""
            << "GNOME has no shortcut for Lettrix yet." << kDeclined;
        // sway's line spells Super as Mod4 and follows the default Shift+Super+9.
        QTest::newRow("sway") << "sway" << QVariant(portalWith({})) << true << "" << kSwayHint
                              << "bindsym Mod4+Shift+9 exec lettrix --capture"
                              << ""
                              << "";
        QTest::newRow("KDE, portal refused")
            << "KDE" << QVariant(portalWith(QVariantMap{{"create", 2}})) << true << ""
            << kCommandHint << kCommand << "" << kRefused;
        QTest::newRow("no portal at all")
            << "Hyprland" << QVariant() << true << "" << kCommandHint << kCommand << ""
            << "";
    }
    void saysHowTheShortcutWorksHere() {
        QFETCH(QString, desktop);
        QFETCH(QVariant, portal);
        QFETCH(bool, recorder);
        QFETCH(QString, field);
        QFETCH(QString, hint);
        QFETCH(QString, line);
        QFETCH(QString, status);
        QFETCH(QString, warning);
        Page page(desktop, portal);
        QVERIFY(page.section());

        // Retried because the field can change after the portal's replies arrive.
        QTRY_COMPARE(page.shown(page.section()->triggerField()), field);
        QCOMPARE(page.tab->recorder()->isVisibleTo(page.tab.get()), recorder);
        QCOMPARE(page.tab->resetButton()->isVisibleTo(page.tab.get()), recorder);
        QCOMPARE(page.tab->hint()->text(), hint);
        QCOMPARE(page.shown(page.section()->bindingLine()), line);
        QCOMPARE(page.shown(page.section()->keybindingStatus()), status);
        QCOMPARE(page.warning(), warning);
        // The recorder takes no key of its own; Lettrix's window has at most the capture
        // shortcut, for presses the desktop does not take.
        for (const auto& [ref, combination] : page.inWindow->registrations) {
            QCOMPARE(combination.keyCode, platform::KeyPositions::Nine);
            QCOMPARE(combination.modifiers, Qt::ShiftModifier | Qt::MetaModifier);
        }
    }

    // Without a desktop shortcut passed to GeneralTab there is no desktop section and the recorder
    // and X11 hint stay as before.
    void x11PageIsUnchanged() {
        FakeHotkeyService hotkeys;
        HotkeyManager manager(hotkeys);
        FakeLoginItemService loginItems;
        GeneralTab tab(manager, loginItems);
        tab.show();
        QVERIFY(!tab.desktopSection());
        QVERIFY(tab.recorder()->isVisibleTo(&tab));
        QCOMPARE(tab.hint()->text(), kX11Hint);
    }

    // The steps run in order, each starting from the keybinding the previous one left in GNOME's
    // in-memory settings.
    void gnomeKeybindingWrittenAndRemovedFromThePage() {
        Page page(QStringLiteral("GNOME"), portalWith({}));
        DesktopShortcutSection* section = page.section();
        platform::DesktopShortcut& desktop = *page.services.desktopShortcut;
        QCOMPARE(section->writeButton()->text(), QStringLiteral("Add to GNOME"));

        QTest::mouseClick(section->writeButton(), Qt::LeftButton);
        // GNOME's accelerator syntax puts each modifier in angle brackets before the key.
        QCOMPARE(desktop.keybinding()->accelerator, QStringLiteral("<Shift><Super>9"));
        QCOMPARE(page.shown(section->keybindingStatus()),
                 QStringLiteral("GNOME runs lettrix --capture on Shift+Super+9."));
        QVERIFY(!section->writeButton()->isVisibleTo(page.tab.get()));

        // A new combination is offered, not written behind the user's back.
        const Shortcut controlAltK{40, Qt::ControlModifier | Qt::AltModifier};
        // Changing the shortcut only relabels the button; the written keybinding stays until the
        // button is clicked.
        page.manager->updateShortcut(controlAltK);
        QCOMPARE(section->writeButton()->text(), QStringLiteral("Use Ctrl+Alt+K Instead"));
        QCOMPARE(desktop.keybinding()->accelerator, QStringLiteral("<Shift><Super>9"));
        QTest::mouseClick(section->writeButton(), Qt::LeftButton);
        QCOMPARE(desktop.keybinding()->accelerator, QStringLiteral("<Control><Alt>k"));
        QCOMPARE(page.warning(), QString());

        // One GNOME uses for itself is left alone, with a sentence under the field.
        page.manager->updateShortcut(Shortcut{118, Qt::AltModifier}); // Alt+F4
        QTest::mouseClick(section->writeButton(), Qt::LeftButton);
        QCOMPARE(page.warning(), QStringLiteral("Alt+F4 is already used in GNOME for “Close "
                                                "window”. Pick another combination."));
        QCOMPARE(desktop.keybinding()->accelerator, QStringLiteral("<Control><Alt>k"));

        // Reset: the default again, and Lettrix's entry gone from GNOME's settings.
        QTest::mouseClick(page.tab->resetButton(), Qt::LeftButton);
        QCOMPARE(page.manager->shortcut(), Shortcut::defaultShortcut());
        // No value means Lettrix's entry was removed from GNOME's settings, not merely reset.
        QCOMPARE(desktop.keybinding(), std::nullopt);
        QCOMPARE(page.warning(), QString());
        QCOMPARE(page.shown(section->keybindingStatus()),
                 QStringLiteral("GNOME has no shortcut for Lettrix yet."));
    }

    void swayLineFollowsTheShortcutAndIsCopied() {
        Page page(QStringLiteral("sway"), portalWith({}));
        // The binding line is rebuilt from the new shortcut without a click.
        page.manager->updateShortcut(Shortcut{122, Qt::ControlModifier}); // Ctrl+F1
        QCOMPARE(page.section()->bindingLine()->text(),
                 QStringLiteral("bindsym Ctrl+F1 exec lettrix --capture"));
        QTest::mouseClick(page.section()->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("bindsym Ctrl+F1 exec lettrix --capture"));
    }

    void portalTriggerAndDialogFromThePage() {
        Page page(QStringLiteral("KDE"), portalWith(QVariantMap{{"version", 2}}));
        DesktopShortcutSection* section = page.section();
        // The mock describes the trigger as it was asked for, which on KDE names the
        // symbol Shift makes of 9.
        QTRY_COMPARE(section->triggerField()->text(), QStringLiteral("LOGO+parenleft"));

        // A test-only method on the mock that changes the trigger, as if the user changed it in
        // the desktop's settings.
        QDBusMessage change = QDBusMessage::createMethodCall(kPortal, kPortalPath,
                                                             QStringLiteral("com.lx.lettrix.Test"),
                                                             QStringLiteral("SetTrigger"));
        change << QStringLiteral("Ctrl+Alt+C");
        // Blocking call, so the mock has the new trigger before the field is polled.
        QDBusConnection::sessionBus().call(change);
        QTRY_COMPARE(section->triggerField()->text(), QStringLiteral("Ctrl+Alt+C"));

        QVERIFY(section->configureButton()->isVisibleTo(page.tab.get()));
        QTest::mouseClick(section->configureButton(), Qt::LeftButton);
        // Retried because the click sends the ConfigureShortcuts call asynchronously; the last
        // logged call must be it.
        QTRY_VERIFY(page.portal->callLog(kPortalPath).last().startsWith("ConfigureShortcuts "));
    }
};

QTEST_MAIN(DesktopShortcutPageTest)
#include "DesktopShortcutPageTest.moc"
