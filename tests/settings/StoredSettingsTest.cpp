// SPDX-License-Identifier: Apache-2.0
#include "common/Settings.h"
#include "common/SettingsStatus.h"
#include "support/OwnSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// The stored settings when the file cannot be used: never a hang, always a running app
// on its defaults, and one sentence for the user while changes cannot be kept.
class StoredSettingsTest : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;

    // Directory that holds the settings file.
    static QString folder() { return QFileInfo(Settings::fileName()).absolutePath(); }

    // Puts the disk back in a usable state after any fault a test leaves. It removes a plain file
    // standing where the folder belongs and the organisation-wide file in the parent. It restores
    // the folder's mode before removing its contents, because a 0500 folder forbids unlinking
    // entries. It removes the settings path whether it is a directory, FIFO or file, then
    // recreates the folder.
    static void clean() {
        const QString path = Settings::fileName();
        if (QFileInfo(folder()).isFile())
            QFile::remove(folder());
        QFile::remove(QFileInfo(folder()).absolutePath() + QStringLiteral("/Lettrix.conf"));
        ::chmod(QFile::encodeName(folder()).constData(), 0700);
        QFileInfo(path).isDir() ? void(QDir(path).removeRecursively()) : void(QFile::remove(path));
        QDir().mkpath(folder());
        // The file is read once (theFileIsReadOnce), so the cached values must be reloaded from
        // the cleaned disk.
        Settings::reload();
        SettingsStatus::instance().report(std::nullopt);
    }

    static void plant(const QByteArray& contents) {
        QFile file(Settings::fileName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

private slots:
    void initTestCase() { QVERIFY(ownSettings.isValid()); }
    void init() { clean(); }
    void cleanupTestCase() { clean(); }

    void theFileIsWhereQSettingsKeepsIt() {
        QCOMPARE(Settings::fileName(), Settings::store().fileName());
    }

    void aFileThatIsNotRegularIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("directory") << "directory";
        // QSettings also reads the organisation-wide file beside our folder.
        QTest::newRow("organisation-wide fifo") << "organisation-wide fifo";
    }
    void aFileThatIsNotRegularIsRefused() {
        QFETCH(QString, kind);
        // The organisation-wide row puts its FIFO beside the folder; the other rows replace the
        // settings file itself.
        const QByteArray path = QFile::encodeName(kind == "organisation-wide fifo"
                                                      ? QFileInfo(folder()).absolutePath() +
                                                            QStringLiteral("/Lettrix.conf")
                                                      : Settings::fileName());
        if (kind != "directory")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
        QSignalSpy changed(&SettingsStatus::instance(), &SettingsStatus::problemChanged);

        // A FIFO would block right here if it were opened.
        QVERIFY(Settings::dimBackground());
        // A refused file yields defaults: dimming on, no valid shortcut.
        QVERIFY(!Settings::shortcut().isValid());
        const std::optional<QString> problem = SettingsStatus::instance().problem();
        QVERIFY(problem);
        // The sentence names the refused path, so the user can find it.
        QVERIFY2(problem->contains(QFile::decodeName(path)), qPrintable(*problem));
        // Two settings were read, yet the problem is reported only once.
        QCOMPARE(changed.size(), 1);

        // Changes hold for this run, and the file is left as it was.
        Settings::setDimBackground(false);
        // The value held in memory, though it could not be written.
        QVERIFY(!Settings::dimBackground());
        struct stat st {};
        // lstat inspects the node itself, showing the FIFO or directory was neither replaced nor
        // written.
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(kind == "directory" ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode));
    }

    void aFailedSaveIsReportedUntilASaveSucceeds_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder is a file") << "folder is a file";
        QTest::newRow("read-only file") << "read-only file";
        QTest::newRow("read-only folder") << "read-only folder";
    }
    void aFailedSaveIsReportedUntilASaveSucceeds() {
        QFETCH(QString, fault);
        // Root ignores file modes, but a plain file in place of the folder stops it too.
        if (fault != "folder is a file" && ::geteuid() == 0)
            QSKIP("file modes do not stop root");
        const QByteArray file = QFile::encodeName(Settings::fileName());
        const QByteArray dir = QFile::encodeName(folder());
        if (fault == "folder is a file") {
            QVERIFY(QDir(folder()).removeRecursively());
            QFile plain(folder());
            QVERIFY(plain.open(QIODevice::WriteOnly));
        } else {
            plant("[General]\nLTRX.dimBackground=true\n");
            if (fault == "read-only file")
                QCOMPARE(::chmod(file.constData(), 0400), 0);
            else
                QCOMPARE(::chmod(dir.constData(), 0500), 0);
        }
        // With no file at all (the folder-is-a-file case), dimming falls back to its default of
        // on, as in the refused-file test.
        QVERIFY(Settings::dimBackground());
        QVERIFY(!SettingsStatus::instance().problem());
        QSignalSpy changed(&SettingsStatus::instance(), &SettingsStatus::problemChanged);

        Settings::setDimBackground(false);
        QCOMPARE(changed.size(), 1);
        const std::optional<QString> problem = SettingsStatus::instance().problem();
        QVERIFY(problem);
        QVERIFY2(problem->contains(QStringLiteral("could not be saved")), qPrintable(*problem));
        QVERIFY(!Settings::dimBackground()); // the running app keeps the choice

        if (fault == "folder is a file") {
            QVERIFY(QFile::remove(folder()));
            QVERIFY(QDir().mkpath(folder()));
        } else if (fault == "read-only file") {
            QCOMPARE(::chmod(file.constData(), 0600), 0);
        } else {
            QCOMPARE(::chmod(dir.constData(), 0700), 0);
        }
        // The same value is written again, and the save still runs: it succeeds, emits the second
        // problemChanged, clears the problem, and the file on disk now reads false.
        Settings::setDimBackground(false);
        QCOMPARE(changed.size(), 2);
        QVERIFY(!SettingsStatus::instance().problem());
        QSettings onDisk(Settings::fileName(), QSettings::IniFormat);
        QCOMPARE(onDisk.value(Settings::DimBackgroundKey).toBool(), false);
    }

    void theFileIsReadOnce() {
        plant("[General]\nLTRX.dimBackground=false\n");
        QVERIFY(!Settings::dimBackground());
        // Whatever happens to the file afterwards, reading a setting does not go back to it.
        QFile::remove(Settings::fileName());
        // A FIFO in place of the file would block any open; the reads below return at once with
        // the cached values.
        QCOMPARE(::mkfifo(QFile::encodeName(Settings::fileName()).constData(), 0600), 0);
        QVERIFY(!Settings::dimBackground());
        QVERIFY(!Settings::shortcut().isValid());
    }
};

QTEST_MAIN(StoredSettingsTest)
#include "StoredSettingsTest.moc"
