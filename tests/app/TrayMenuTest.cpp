#include "app/MenuBarMenu.h"

#include "common/AppVersion.h"
#include "support/ImageChecks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(AppVersion::Info)

namespace {

const QString kMeta = QKeySequence(Qt::META).toString(); // Super, as Qt names it

} // namespace

class MenuBarMenuTest : public QObject {
    Q_OBJECT

private slots:
    void itemsInOrder() {
        MenuBarMenu m;
        const QList<QAction*> items = m.menu()->actions();
        QCOMPARE(items.size(), 7);
        const QStringList titles = {
            MenuBarMenu::versionTitle(), "", "Capture Text…", "", "Settings…", "", "Quit Lettrix"};
        for (int i = 0; i < items.size(); ++i) {
            const bool separator = titles[i].isEmpty();
            QCOMPARE(items[i]->isSeparator(), separator);
            if (separator)
                continue;
            QCOMPARE(items[i]->text(), titles[i]);
            // The version line is information only; every other item can be picked
            // and shows a picture.
            QCOMPARE(items[i]->isEnabled(), i != 0);
            QCOMPARE(ImageChecks::visiblePixels(items[i]->icon()) > 20, i != 0);
        }
        QCOMPARE(m.captureItem(), items[2]);
        QVERIFY(m.captureItem()->shortcut().isEmpty()); // until a shortcut is applied
        // The ellipsis is the one character, not three dots.
        QVERIFY(items[2]->text().endsWith(QChar(0x2026)));
        QVERIFY(items[4]->text().endsWith(QChar(0x2026)));
    }

    void standardShortcutsForSettingsAndQuit() {
        MenuBarMenu m;
        const QList<QAction*> items = m.menu()->actions();
        const QList<QKeySequence> preferences =
            QKeySequence::keyBindings(QKeySequence::Preferences);
        QCOMPARE(items[4]->shortcut(), preferences.isEmpty()
                                           ? QKeySequence(Qt::CTRL | Qt::Key_Comma)
                                           : preferences.first());
        QCOMPARE(items[6]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }

    void itemsRunTheirCallbacks() {
        MenuBarMenu m;
        QStringList calls;
        const QList<QAction*> items = m.menu()->actions();
        // Without callbacks, picking an item does nothing.
        items[2]->trigger();
        items[4]->trigger();
        items[6]->trigger();
        m.onCapture = [&] { calls << "capture"; };
        m.onPreferences = [&] { calls << "preferences"; };
        m.onQuit = [&] { calls << "quit"; };
        items[6]->trigger();
        items[2]->trigger();
        items[4]->trigger();
        items[0]->trigger(); // disabled: nothing
        QCOMPARE(calls, QStringList({"quit", "capture", "preferences"}));
    }

    void keyEquivalentRule_data() {
        QTest::addColumn<QString>("keyEquivalent");
        QTest::addColumn<quint64>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("⌃⌥K") << "k" << quint64(0xC0000) << "Ctrl+Alt+K";
        QTest::newRow("⇧⌘9") << "9" << quint64(0x120000) << kMeta + "Shift+9";
        QTest::newRow("device-dependent bits dropped")
            << "k" << quint64(0xC0000 | 0x0108) << "Ctrl+Alt+K";
        QTest::newRow("caps lock bit shows nothing") << "k" << quint64(0x50000) << "Ctrl+K";
        QTest::newRow("F1") << QString(QChar(0xF704)) << quint64(0x100000) << kMeta + "F1";
        QTest::newRow("F12") << QString(QChar(0xF70F)) << quint64(0x40000) << "Ctrl+F12";
        QTest::newRow("up") << QString(QChar(0xF700)) << quint64(0x80000) << "Alt+Up";
        QTest::newRow("down") << QString(QChar(0xF701)) << quint64(0x80000) << "Alt+Down";
        QTest::newRow("left") << QString(QChar(0xF702)) << quint64(0x80000) << "Alt+Left";
        QTest::newRow("right") << QString(QChar(0xF703)) << quint64(0x80000) << "Alt+Right";
        QTest::newRow("return") << "\r" << quint64(0x40000) << "Ctrl+Return";
        QTest::newRow("tab") << "\t" << quint64(0x40000) << "Ctrl+Tab";
        QTest::newRow("space") << " " << quint64(0x80000) << "Alt+Space";
        QTest::newRow("backspace") << "\b" << quint64(0x40000) << "Ctrl+Backspace";
        QTest::newRow("escape") << "\x1b" << quint64(0x40000) << "Ctrl+Esc";
        QTest::newRow("punctuation") << ";" << quint64(0x40000) << "Ctrl+;";
        QTest::newRow("no equivalent") << "" << quint64(0x120000) << "";
        QTest::newRow("two characters") << "ab" << quint64(0x40000) << "";
        QTest::newRow("control character") << "\x01" << quint64(0x40000) << "";
    }
    void keyEquivalentRule() {
        QFETCH(QString, keyEquivalent);
        QFETCH(quint64, modifiers);
        QFETCH(QString, shown);
        MenuBarMenu m;
        m.applyKeyEquivalent("q", 0x40000); // something to replace
        m.applyKeyEquivalent(keyEquivalent, modifiers);
        QCOMPARE(m.captureItem()->shortcut().toString(), shown);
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
        QCOMPARE(MenuBarMenu::versionTitle(info), menuLine);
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
        QCOMPARE(MenuBarMenu().menu()->actions().first()->text(),
                 "Lettrix " + *info.marketing + "." + *info.commitHash);
    }
};

QTEST_MAIN(MenuBarMenuTest)
#include "MenuBarMenuTest.moc"
