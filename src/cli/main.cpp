// SPDX-License-Identifier: Apache-2.0
#include "common/AppVersion.h"
#include "common/ImageFile.h"
#include "ocr/ImagePreprocessing.h"
#include "ocr/ReadText.h"
#include "ocr/TesseractRecognizer.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <tesseract/baseapi.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBadInput = 2;
constexpr int kNoText = 1;

const char* const kUsage =
    "Usage: lettrix-ocr [OPTION]... IMAGE...\n"
    "Print the text in each IMAGE as Lettrix would copy it to the clipboard.\n"
    "IMAGE is a PNG, JPEG, BMP, TIFF or WebP file (TIFF and WebP where Qt's plugins for\n"
    "them are installed), a pipe, or - for an image on standard input.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             take every later argument as a file name\n"
    "\n"
    "The text of each image is followed by a line feed; the texts of several images are\n"
    "separated by an empty line.\n"
    "\n"
    "Exit status: 0 when every image gave text, 1 when an image gave none, 2 when an image\n"
    "could not be read, was cut short or has more than 40 million pixels, or the arguments\n"
    "are wrong.\n";

void complain(const QString& message) {
    fprintf(stderr, "lettrix-ocr: %s\n", qUtf8Printable(message));
}

// Only the application's own log channels reach stderr (when turned on): the decoders' and
// Qt's warnings would break the one-line-per-problem promise.
void messageFilter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && qstrncmp(context.category, "lettrix.", 8) == 0)
        fprintf(stderr, "%s\n", qUtf8Printable(message));
    if (type == QtFatalMsg)
        abort();
}

// The image decoders report damage on stderr themselves (libpng with its own default
// handler); the tool says it once, in its own words.
class QuietStderr {
public:
    QuietStderr() {
        fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr() {
        fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

// The length of the UTF-8 sequence at data[at] when it is a valid one, else 0.
int utf8Length(const QByteArray& data, qsizetype at) {
    const auto lead = uchar(data[at]);
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > data.size())
        return 0;
    const QByteArray sequence = data.mid(at, length);
    const QString decoded = QString::fromUtf8(sequence);
    if (decoded.contains(QChar::ReplacementCharacter) || decoded.toUtf8() != sequence)
        return 0;
    return length;
}

// A file name as messages show it: as it is when it is plain text, else in double quotes
// with its control characters and the bytes that are not UTF-8 escaped, so that no name
// can forge a message line of its own or steer the terminal.
QString shown(const QByteArray& name) {
    QString escaped;
    bool plain = true;
    for (qsizetype at = 0; at < name.size();) {
        const auto byte = uchar(name[at]);
        const int length = byte >= 0x80 ? utf8Length(name, at) : 1;
        const QString character = length > 0 ? QString::fromUtf8(name.mid(at, length)) : QString();
        const bool control = length == 0 || byte < 0x20 || byte == 0x7f ||
                             (length == 2 && character[0].unicode() < 0xa0);
        if (byte == '\n' || byte == '\t' || byte == '\r') {
            escaped += byte == '\n'   ? QLatin1String("\\n")
                       : byte == '\t' ? QLatin1String("\\t")
                                      : QLatin1String("\\r");
        } else if (control) {
            for (qsizetype i = at; i < at + std::max(length, 1); ++i)
                escaped +=
                    QStringLiteral("\\x%1").arg(uint(uchar(name[i])), 2, 16, QLatin1Char('0'));
        } else if (byte == '"' || byte == '\\') {
            escaped += QLatin1Char('\\');
            escaped += QLatin1Char(char(byte));
        } else {
            escaped += character;
        }
        plain = plain && !control && byte >= 0x20;
        at += std::max(length, 1);
    }
    return plain ? QString::fromUtf8(name) : QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The image at path ("-": standard input) read, its text printed after any printed
// before; the exit status it calls for.
int readOne(ocr::TextRecognizer& recognizer, const QByteArray& path, bool& printedBefore) {
    const bool standardInput = path == "-";
    const QString name = standardInput ? QStringLiteral("(standard input)") : shown(path);
    imagefile::Decoded loaded;
    {
        const QuietStderr quiet;
        loaded = standardInput ? imagefile::readStream(STDIN_FILENO) : imagefile::readFile(path);
    }
    if (loaded.image.isNull()) {
        complain(name + QStringLiteral(": ") + loaded.problem);
        return kBadInput;
    }
    if (ocr::tooLargeToRead(loaded.image.size())) {
        complain(name + QStringLiteral(": image too large to read (%1 × %2 pixels; at most %3 "
                                       "million are read)")
                            .arg(loaded.image.width())
                            .arg(loaded.image.height())
                            .arg(ocr::kMaxRecognitionPixels / 1'000'000));
        return kBadInput;
    }
    const std::optional<QString> text = ocr::readText(recognizer, loaded.image);
    int status = 0;
    if (!loaded.problem.isEmpty()) {
        // What could be read of a damaged image is printed, but the damage is said and the
        // status shows it, whether any text was read or not.
        complain(name + QStringLiteral(": ") + loaded.problem +
                 QStringLiteral(", only its first part was read"));
        status = kBadInput;
    } else if (!text) {
        complain(name + QStringLiteral(": Recognition failed"));
        status = kNoText;
    }
    if (text) {
        if (printedBefore)
            fputs("\n", stdout);
        fputs(qUtf8Printable(*text + QLatin1Char('\n')), stdout);
        fflush(stdout);
        printedBefore = true;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(messageFilter);

    // Names are kept as the bytes they are: a file's name need not be UTF-8.
    std::vector<QByteArray> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (optionsEnded || argument == "-" || !argument.startsWith('-')) {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            fputs(kUsage, stdout);
            return 0;
        } else if (argument == "-V" || argument == "--version") {
            printf("lettrix-ocr %s (Tesseract %s)\n", qPrintable(AppVersion::marketing()),
                   tesseract::TessBaseAPI::Version());
            return 0;
        } else {
            complain(QStringLiteral("unknown option '%1'; try 'lettrix-ocr --help'")
                         .arg(shown(argument)));
            return kBadInput;
        }
    }
    if (paths.empty()) {
        complain(QStringLiteral("no image given; try 'lettrix-ocr --help'"));
        return kBadInput;
    }

    // One engine per core: a second one starts for the first image with rows enough to
    // pay for its start, and reads beside the first from then on.
    const auto recognizer = std::make_unique<ocr::TesseractRecognizer>();
    // The engine starts on the other core while the first image is read and prepared.
    recognizer->startAside();
    int status = 0;
    bool printedBefore = false;
    for (const QByteArray& path : paths)
        status = std::max(status, readOne(*recognizer, path, printedBefore));
    return status;
}
