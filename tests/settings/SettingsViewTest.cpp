// SPDX-License-Identifier: Apache-2.0
#include "settings/SettingsView.h"

#include "common/Settings.h"
#include "fakes/FakePlatform.h"
#include "hotkey/HotkeyManager.h"
#include "hotkey/ShortcutRecorderField.h"
#include "settings/AboutTab.h"
#include "settings/CheckboxToggle.h"
#include "settings/GeneralTab.h"
#include "settings/LaunchAtLoginToggle.h"
#include "settings/WarningRow.h"
#include "support/ImageChecks.h"
#include "support/OwnSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// X keycodes (evdev + 8) of the keys the tests press.
constexpr quint32 XKeyJ = 44, XKeyK = 45;
constexpr Qt::KeyboardModifiers ControlAlt{Qt::ControlModifier | Qt::AltModifier};

// A settings view on fakes, shown as a window.
struct Window {
    FakePlatform fakes;
    platform::PlatformServices services = fakes.take();
    std::unique_ptr<HotkeyManager> manager;
    std::unique_ptr<SettingsView> view;

    // taken: combinations another application holds before the view opens.
    explicit Window(const QList<Shortcut>& taken = {}) {
        for (const Shortcut& s : taken)
            fakes.hotkeys->taken.push_back({s.keyCode, s.modifiers});
        manager = std::make_unique<HotkeyManager>(*services.hotkeys);
        manager->install(manager->shortcut());
        view = std::make_unique<SettingsView>(*manager, *services.permission, *services.relauncher,
                                              *services.loginItems);
        view->show();
    }

    GeneralTab* general() const { return view->general(); }

    // Records a combination in the field as the user would: a click, then the keys.
    void record(int key, Qt::KeyboardModifiers modifiers, quint32 xKeycode) {
        ShortcutRecorderField* field = general()->recorder();
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isRecording());
        QKeyEvent press(QEvent::KeyPress, key, modifiers, xKeycode, 0, 0);
        QApplication::sendEvent(field, &press);
        QVERIFY(!field->isRecording());
    }

    // The combinations registered with the desktop now.
    QList<FakeHotkeyService::Combination> registered() const {
        QList<FakeHotkeyService::Combination> out;
        for (const auto& [ref, r] : fakes.hotkeys->registrations)
            out << r;
        return out;
    }
};

FakeHotkeyService::Combination combination(const Shortcut& s) {
    return {s.keyCode, s.modifiers};
}

} // namespace

class SettingsViewTest : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;
    QTemporaryDir config;

private slots:
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }

    void init() { Settings::store().clear(); }

    void tabsInOrderOpeningOnGeneral() {
        Window w;
        QTabWidget* tabs = w.view->tabs();
        QCOMPARE(w.view->size(), QSize(480, 360));
        QCOMPARE(tabs->count(), 3);
        const QStringList labels = {"General", "Permissions", "About"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tabs->tabText(i), labels[i]);
            QVERIFY2(ImageChecks::visiblePixels(tabs->tabIcon(i)) > 20, qPrintable(labels[i]));
        }
        QCOMPARE(w.view->selection(), SettingsView::Tab::General);
        QVERIFY(w.general()->isVisible());

        // Choosing a tab with the pointer shows its page and becomes the selection.
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCOMPARE(w.view->selection(), SettingsView::Tab::About);
        QVERIFY(w.view->about()->isVisible());
        QVERIFY(!w.general()->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(w.view->selection(), SettingsView::Tab::General);
        QVERIFY(w.general()->isVisible());
        QCOMPARE(w.view->size(), QSize(480, 360));
    }

    // A notice sits above the pages; the window grows by it and the pages keep their
    // height, and without it everything is as before.
    void noticeAboveThePages() {
        Window w;
        const int pagesHeight = w.view->tabs()->height();
        QCOMPARE(w.view->notice(), QString());
        const QString text = QStringLiteral(
            "A sentence long enough to wrap onto a second line in a window that is four "
            "hundred and eighty pixels wide, as the one about the missing tray does.");
        w.view->setNotice(text);
        QCOMPARE(w.view->notice(), text);
        QCOMPARE(w.view->width(), 480);
        QVERIFY2(w.view->height() > 360 + 30, qPrintable(QString::number(w.view->height())));
        QTRY_COMPARE(w.view->tabs()->height(), pagesHeight);
        QVERIFY(w.view->tabs()->geometry().top() > 30);

        w.view->setNotice(QString());
        QCOMPARE(w.view->notice(), QString());
        QCOMPARE(w.view->size(), QSize(480, 360));
        QTRY_COMPARE(w.view->tabs()->geometry(), QRect(0, 0, 480, pagesHeight));
    }

    void generalPageTexts() {
        Window w;
        QStringList texts;
        for (const QLabel* l : w.general()->findChildren<QLabel*>())
            texts << l->text();
        for (const char* expected :
             {"Keyboard shortcut", "Click the field and press the key combination you want.",
              "Selection", "Startup"})
            QVERIFY2(texts.contains(expected), expected);
        QCOMPARE(w.general()->recorder()->size(), QSize(200, 28));
        QCOMPARE(w.general()->resetButton()->text(), QStringLiteral("Reset"));
        QCOMPARE(w.general()->dimToggle()->title(),
                 QStringLiteral("Dim background while selecting"));
        QCOMPARE(w.general()->dimToggle()->description(),
                 QStringLiteral("Darkens the rest of the screen to highlight the selection area."));
        QVERIFY(!w.general()->warningRow()->isVisible()); // registered without trouble
    }

    // Reset gives the manager the default shortcut, which it assigns, stores and
    // registers, also when that is what it has already.
    void resetAssignsStoresAndRegisters_data() {
        QTest::addColumn<bool>("alreadyDefault");
        QTest::newRow("from another shortcut") << false;
        QTest::newRow("already the default") << true;
    }
    void resetAssignsStoresAndRegisters() {
        QFETCH(bool, alreadyDefault);
        Window w;
        if (!alreadyDefault)
            w.manager->updateShortcut(Shortcut{40, ControlAlt});
        Settings::store().remove(Settings::ShortcutKey); // so that the store shows
        const QList<platform::HotkeyService::Ref> before = [&] {
            QList<platform::HotkeyService::Ref> refs;
            for (const auto& [ref, r] : w.fakes.hotkeys->registrations)
                refs << ref;
            return refs;
        }();
        QSignalSpy assigned(w.manager.get(), &HotkeyManager::shortcutChanged);

        QTest::mouseClick(w.general()->resetButton(), Qt::LeftButton);

        QCOMPARE(assigned.size(), 1);
        QCOMPARE(w.manager->shortcut(), Shortcut::defaultShortcut());
        QCOMPARE(Settings::store().value(Settings::ShortcutKey).toByteArray(),
                 Shortcut::defaultShortcut().toJson());
        QCOMPARE(w.registered(), QList({combination(Shortcut::defaultShortcut())}));
        QVERIFY(!before.contains(w.fakes.hotkeys->registrations.begin()->first)); // anew
        QCOMPARE(w.general()->recorder()->shortcut(), Shortcut::defaultShortcut());
    }

    // A combination that another application holds stays chosen and stored, and the
    // manager's sentence shows under the hint until a free combination registers.
    void warningRowWhileRegistrationFails() {
        const Shortcut held{40, ControlAlt}; // Ctrl+Alt+K
        Window w({held});
        WarningRow* row = w.general()->warningRow();
        QVERIFY(!row->isVisible());

        w.record(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, XKeyK);
        QCOMPARE(w.manager->shortcut(), held);
        QCOMPARE(w.general()->recorder()->shortcut(), held);
        QCOMPARE(Settings::store().value(Settings::ShortcutKey).toByteArray(), held.toJson());
        QVERIFY(w.manager->registrationError());
        QVERIFY(w.manager->registrationError()->contains("is already taken"));
        QVERIFY(row->isVisible());
        QCOMPARE(row->message(), *w.manager->registrationError());
        // Under the hint, inside the page.
        QVERIFY(row->geometry().top() >= w.general()->hint()->geometry().bottom());

        w.record(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, XKeyJ); // Ctrl+Alt+J is free
        QCOMPARE(w.manager->shortcut(), (Shortcut{38, ControlAlt}));
        QCOMPARE(w.manager->registrationError(), std::nullopt);
        QVERIFY(!row->isVisible());
        QCOMPARE(w.registered(), QList({combination(Shortcut{38, ControlAlt})}));
    }

    // The warning makes the General page taller: the window grows so that every row,
    // down to "Launch at login", keeps its full height in view, and it shrinks back
    // once the warning goes.
    void everyRowFitsWhileTheWarningShows() {
        const Shortcut held{40, ControlAlt};
        Window w({held});
        QCOMPARE(w.view->size(), QSize(480, 360));
        w.record(Qt::Key_K, ControlAlt, XKeyK);
        QVERIFY(w.general()->warningRow()->isVisible());
        QCOMPARE(w.view->width(), 480);
        QVERIFY(w.view->height() > 360);
        const auto inFullView = [&](const QWidget* row) {
            const QRect r(row->mapTo(w.view.get(), QPoint(0, 0)), row->size());
            return w.view->rect().contains(r) && row->height() >= row->minimumSizeHint().height();
        };
        QTRY_VERIFY(inFullView(w.general()->launchAtLogin()));
        QVERIFY(inFullView(w.general()->warningRow()));
        QVERIFY(inFullView(w.general()->dimToggle()));

        w.record(Qt::Key_J, ControlAlt, XKeyJ); // free
        QVERIFY(!w.general()->warningRow()->isVisible());
        QCOMPARE(w.view->size(), QSize(480, 360));
        QTRY_VERIFY(inFullView(w.general()->launchAtLogin()));
    }

    void warningAlreadyPresentWhenThePageOpens() {
        Window w({Shortcut::defaultShortcut()});
        QVERIFY(w.general()->warningRow()->isVisible());
        QCOMPARE(w.general()->warningRow()->message(), *w.manager->registrationError());
    }

    // A stored shortcut the recorder would never have made gives way to the default,
    // with a sentence under the field until the user sets one.
    void unusableStoredShortcutIsNamedUnderTheField() {
        Settings::store().setValue(Settings::ShortcutKey,
                                   QByteArray(R"({"keyCode":25,"modifierFlagsRaw":0})"));
        Window w;
        WarningRow* row = w.general()->storedShortcutRow();
        QCOMPARE(w.manager->shortcut(), Shortcut::defaultShortcut());
        QVERIFY(row->isVisible());
        QVERIFY2(row->message().contains(Shortcut::defaultShortcut().displayString()),
                 qPrintable(row->message()));
        QVERIFY(row->geometry().top() >= w.general()->recorder()->geometry().bottom());

        w.record(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, XKeyJ);
        QVERIFY(!row->isVisible());
    }

    // A change that cannot be written is kept for this run, and one sentence says so
    // until a save succeeds again.
    void failedSaveIsShownInTheWindow() {
        Window w;
        WarningRow* row = w.general()->storeWarningRow();
        QVERIFY(!row->isVisible());
        // The settings folder replaced by a plain file stops even root from saving.
        const QString folder = QFileInfo(Settings::fileName()).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        QFile plain(folder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        QTest::mouseClick(w.general()->dimToggle(), Qt::LeftButton);
        QVERIFY(row->isVisible());
        QVERIFY2(row->message().contains("could not be saved"), qPrintable(row->message()));
        QVERIFY(!Settings::dimBackground());

        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        QTest::mouseClick(w.general()->dimToggle(), Qt::LeftButton);
        QVERIFY(!row->isVisible());
        QVERIFY(Settings::dimBackground());
    }

    void dimmingShowsAndWritesTheStoredChoice_data() {
        QTest::addColumn<QVariant>("stored"); // invalid: no value under the key
        QTest::addColumn<bool>("checked");
        QTest::newRow("no value") << QVariant() << true;
        QTest::newRow("on") << QVariant(true) << true;
        QTest::newRow("off") << QVariant(false) << false;
    }
    void dimmingShowsAndWritesTheStoredChoice() {
        QFETCH(QVariant, stored);
        QFETCH(bool, checked);
        if (stored.isValid())
            Settings::store().setValue(Settings::DimBackgroundKey, stored);
        Window w;
        QCheckBox* box = w.general()->dimToggle()->checkBox();
        QCOMPARE(box->isChecked(), checked);

        // A click on the label flips it, and the file holds the new value at once.
        QTest::mouseClick(w.general()->dimToggle(), Qt::LeftButton);
        QCOMPARE(box->isChecked(), !checked);
        const QString file = Settings::store().fileName();
        QSettings onDisk(file, QSettings::IniFormat);
        QCOMPARE(onDisk.value(Settings::DimBackgroundKey).toBool(), !checked);
        QCOMPARE(Settings::dimBackground(), !checked);
    }
};

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
