// SPDX-License-Identifier: Apache-2.0
#include "app/TrayMenu.h"

#include "common/AppVersion.h"
#include "hotkey/Shortcut.h"
#include "platform/XkbKeymapLayout.h"
#include "support/ImageChecks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(AppVersion::Info)

namespace {

// What the menu draws in its shortcut column: the label's text after a tab.
QString hint(const QAction* item) {
    return item->text().section(QLatin1Char('\t'), 1);
}

} // namespace

class TrayMenuTest : public QObject {
    Q_OBJECT

private slots:
    void itemsInOrder() {
        TrayMenu m;
        const QList<QAction*> items = m.menu()->actions();
        QCOMPARE(items.size(), 7);
        const QStringList titles = {
            TrayMenu::versionTitle(), "", "Capture Text…", "", "Settings…", "", "Quit Lettrix"};
        for (int i = 0; i < items.size(); ++i) {
            const bool separator = titles[i].isEmpty();
            QCOMPARE(items[i]->isSeparator(), separator);
            if (separator)
                continue;
            QCOMPARE(items[i]->text().section(QLatin1Char('\t'), 0, 0), titles[i]);
            // The version line is information only; every other item can be picked
            // and shows a picture.
            QCOMPARE(items[i]->isEnabled(), i != 0);
            QCOMPARE(ImageChecks::visiblePixels(items[i]->icon()) > 20, i != 0);
        }
        QCOMPARE(m.captureItem(), items[2]);
        QCOMPARE(m.captureItem()->text(), "Capture Text…"); // no hint until a shortcut is applied
        // The ellipsis is the one character, not three dots.
        QVERIFY(items[2]->text().endsWith(QChar(0x2026)));
        QVERIFY(items[4]->text().endsWith(QChar(0x2026)));
    }

    // No item binds a key, and only the capture item shows one: the global shortcut,
    // and only while it is registered. Nothing else would answer a key outside the
    // open menu.
    void noDeadHints() {
        platform::setKeyboardLayout(platform::XkbKeymapLayout::fromNames(QStringLiteral("us")));
        TrayMenu m;
        const auto check = [&](const QString& captureHint) {
            for (const QAction* item : m.menu()->actions()) {
                QVERIFY2(item->shortcut().isEmpty(), qPrintable(item->text()));
                QCOMPARE(hint(item), item == m.captureItem() ? captureHint : QString());
            }
        };
        check({});
        m.applyHint(Shortcut::defaultShortcut().displayString());
        check(QStringLiteral("Shift+Super+9"));
        m.applyHint(std::nullopt); // registration failed
        check({});
        QCOMPARE(m.captureItem()->text(), "Capture Text…");
    }

    void itemsEmitTheirSignals() {
        TrayMenu m;
        QStringList calls;
        const QList<QAction*> items = m.menu()->actions();
        connect(&m, &TrayMenu::captureRequested, this, [&] { calls << "capture"; });
        connect(&m, &TrayMenu::settingsRequested, this, [&] { calls << "preferences"; });
        connect(&m, &TrayMenu::quitRequested, this, [&] { calls << "quit"; });
        items[6]->trigger();
        items[2]->trigger();
        items[4]->trigger();
        items[0]->trigger(); // disabled: nothing
        QCOMPARE(calls, QStringList({"quit", "capture", "preferences"}));
    }

    // The capture item shows the shortcut in the words the settings use; a new one
    // replaces the old.
    void shortcutShownOnTheCaptureItem_data() {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Ctrl+Alt+K")
            << Shortcut{40, Qt::ControlModifier | Qt::AltModifier} << "Ctrl+Alt+K";
        QTest::newRow("default") << Shortcut::defaultShortcut() << "Shift+Super+9";
        QTest::newRow("F1") << Shortcut{122, Qt::MetaModifier} << "Super+F1";
        QTest::newRow("left") << Shortcut{123, Qt::AltModifier} << "Alt+Left";
        QTest::newRow("punctuation") << Shortcut{0x29, Qt::ControlModifier} << "Ctrl+;";
    }
    void shortcutShownOnTheCaptureItem() {
        QFETCH(Shortcut, shortcut);
        QFETCH(QString, shown);
        platform::setKeyboardLayout(platform::XkbKeymapLayout::fromNames(QStringLiteral("us")));
        TrayMenu m;
        m.applyHint(Shortcut{0x0C, Qt::ControlModifier}.displayString()); // something to replace
        QCOMPARE(hint(m.captureItem()), QStringLiteral("Ctrl+Q"));
        m.applyHint(shortcut.displayString());
        QCOMPARE(m.captureItem()->text(), "Capture Text…\t" + shown);
    }

    void versionTexts_data() {
        QTest::addColumn<AppVersion::Info>("info");
        QTest::addColumn<QString>("menuLine");
        QTest::addColumn<QString>("full");
        QTest::newRow("all three")
            << AppVersion::Info{"1.2", "7", "a1b2c3d"} << "Lettrix 1.2.a1b2c3d"
            << "Version 1.2.a1b2c3d (build 7) · Release";
        QTest::newRow("no commit hash")
            << AppVersion::Info{"1.2", "7", std::nullopt} << "Lettrix 1.2.dev"
            << "Version 1.2.dev (build 7) · Release";
        QTest::newRow("nothing") << AppVersion::Info{} << "Lettrix ?.dev"
                                 << "Version ?.dev (build ?) · Release";
    }
    void versionTexts() {
        QFETCH(AppVersion::Info, info);
        QFETCH(QString, menuLine);
        QFETCH(QString, full);
        QCOMPARE(TrayMenu::versionTitle(info), menuLine);
        QCOMPARE(AppVersion::full(info), full);
        QVERIFY(full.contains(QStringLiteral(") \u00B7 Release")));
    }

    void versionCompiledIn() {
        const AppVersion::Info info = AppVersion::compiledIn();
        QCOMPARE(info.marketing, std::optional<QString>(QStringLiteral(LETTRIX_EXPECTED_VERSION)));
        // Built from a git checkout here, so the hash and the build number are known.
        QVERIFY(info.commitHash);
        QVERIFY(QRegularExpression("^[0-9a-f]{7,}$").match(*info.commitHash).hasMatch());
        QVERIFY(info.build && info.build->toInt() > 0);
        QCOMPARE(TrayMenu().menu()->actions().first()->text(),
                 "Lettrix " + *info.marketing + "." + *info.commitHash);
    }
};

QTEST_MAIN(TrayMenuTest)
#include "TrayMenuTest.moc"
