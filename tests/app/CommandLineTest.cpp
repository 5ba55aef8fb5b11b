// SPDX-License-Identifier: Apache-2.0
// What each command line asks for, before anything else runs.
#include "app/CommandLine.h"

#include <QTest>

using CommandLine::Action;

// Registers Action with Qt's metatype system so that QTest::addColumn<Action> and QFETCH can carry
// it in data rows.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // Each row holds the options alone, without a program name, since {"--capture"} by itself
    // yields Capture; for Error rows the error column is a substring that the message must
    // contain.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("error"); // a part of the message, for Error

        QTest::newRow("nothing") << QStringList{} << Action::Run << QString();
        QTest::newRow("--capture") << QStringList{"--capture"} << Action::Capture << QString();
        QTest::newRow("-c") << QStringList{"-c"} << Action::Capture << QString();
        QTest::newRow("--settings") << QStringList{"--settings"} << Action::Settings << QString();
        QTest::newRow("--quit") << QStringList{"--quit"} << Action::Quit << QString();
        QTest::newRow("-h") << QStringList{"-h"} << Action::Help << QString();
        QTest::newRow("--version") << QStringList{"--version"} << Action::Version << QString();
        QTest::newRow("-V") << QStringList{"-V"} << Action::Version << QString();
        // A command repeated under both of its spellings counts as one command, not as the "two
        // commands" error further down.
        QTest::newRow("twice the same")
            << QStringList{"--capture", "-c"} << Action::Capture << QString();
        // Help outranks a command that comes before it, and the next row shows that --version
        // placed ahead of --help still gives Version.
        QTest::newRow("help wins over a command")
            << QStringList{"--quit", "--help"} << Action::Help << QString();
        QTest::newRow("version before help")
            << QStringList{"--version", "--help"} << Action::Version << QString();

        QTest::newRow("unknown long")
            << QStringList{"--capture-now"} << Action::Error << "unknown option '--capture-now'";
        QTest::newRow("unknown short")
            << QStringList{"-x"} << Action::Error << "unknown option '-x'";
        // -platform is not an option parse accepts, so it is reported as unknown like any other,
        // and its value is never reached.
        QTest::newRow("Qt's own option")
            << QStringList{"-platform", "xcb"} << Action::Error << "unknown option '-platform'";
        // A bare word or a lone dash is not treated as an option at all, so the message says
        // "unexpected argument" rather than "unknown option".
        QTest::newRow("a word") << QStringList{"capture"} << Action::Error
                                << "unexpected argument 'capture'";
        QTest::newRow("a lone dash")
            << QStringList{"-"} << Action::Error << "unexpected argument '-'";
        QTest::newRow("two commands")
            << QStringList{"--capture", "--quit"} << Action::Error << "only one of";
        // An unknown option is still reported after --help, so help does not end the scan of the
        // remaining arguments.
        QTest::newRow("unknown after help")
            << QStringList{"--help", "--bogus"} << Action::Error << "unknown option '--bogus'";
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, error);
        const CommandLine::Request request = CommandLine::parse(arguments);
        QCOMPARE(request.action, action);
        if (action == Action::Error) {
            // Only a substring of the error is checked, and the actual message is printed on
            // failure; every error must also point the user at "lettrix --help".
            QVERIFY2(request.error.contains(error), qPrintable(request.error));
            QVERIFY(request.error.contains(QStringLiteral("lettrix --help")));
        } else {
            // Any action other than Error must leave the error text empty.
            QVERIFY(request.error.isEmpty());
        }
    }

    // The word a launch sends is the word the instance understands, and no other.
    void commandWords() {
        // Each command word must round-trip: commandWord gives a non-empty word that
        // commandFromWord maps back to the same action.
        for (const Action action : {Action::Capture, Action::Settings, Action::Quit}) {
            const QString word = CommandLine::commandWord(action);
            QVERIFY(!word.isEmpty());
            QCOMPARE(CommandLine::commandFromWord(word), std::optional<Action>(action));
        }
        // Matching is exact: an empty word, "help", a different case and a trailing space all
        // yield nullopt.
        for (const QString& word : {QString(), QStringLiteral("help"), QStringLiteral("Capture"),
                                    QStringLiteral("capture ")})
            QCOMPARE(CommandLine::commandFromWord(word), std::nullopt);
    }

    void usageNamesEveryOption() {
        const QString usage = CommandLine::usage();
        // The usage text must mention every long option, and version() must begin with "lettrix "
        // followed by the rest.
        for (const char* option : {"--capture", "--settings", "--quit", "--help", "--version"})
            QVERIFY2(usage.contains(QLatin1String(option)), option);
        QVERIFY(CommandLine::version().startsWith(QStringLiteral("lettrix ")));
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
