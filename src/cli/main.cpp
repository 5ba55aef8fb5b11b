#include "common/AppVersion.h"
#include "ocr/ReadText.h"
#include "ocr/TesseractRecognizer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <tesseract/baseapi.h>
#include <unistd.h>

namespace {

constexpr int kBadInput = 2;
constexpr int kNoText = 1;
// Larger input on standard input is not a screen image.
constexpr qint64 kMaxInputBytes = 256LL * 1024 * 1024;
// Decoded images may take this much memory; a larger one is refused before any pixel is
// read. Recognition itself works on at most 40 megapixels.
constexpr int kMaxDecodedMegabytes = 256;

const char* const kUsage =
    "Usage: lettrix-ocr [OPTION]... IMAGE...\n"
    "Print the text in each IMAGE as Lettrix would copy it to the clipboard.\n"
    "IMAGE is a PNG or JPEG file (other formats Qt reads work too), or - for an image\n"
    "on standard input.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             take every later argument as a file name\n"
    "\n"
    "The text of each image is followed by a line feed; the texts of several images are\n"
    "separated by an empty line.\n"
    "\n"
    "Exit status: 0 when every image gave text, 1 when an image gave none, 2 when an image\n"
    "could not be read or the arguments are wrong.\n";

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

struct Loaded {
    QImage image;
    QString problem;
};

Loaded decode(QIODevice& device) {
    const QuietStderr quiet;
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {{}, QStringLiteral("not an image (PNG or JPEG expected)")};
    const QSize size = reader.size();
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        const int bits = reader.imageFormat() == QImage::Format_Invalid
                             ? 32
                             : int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
        if (size.isValid() && qint64(size.width()) * size.height() * bits / 8 > limitBytes) {
            return {{},
                    QStringLiteral("image too large (%1 × %2 pixels)")
                        .arg(size.width())
                        .arg(size.height())};
        }
        return {{}, QStringLiteral("unreadable image (%1)").arg(reader.errorString())};
    }
    return {image, {}};
}

Loaded load(const QString& path) {
    QFile file;
    if (path == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly))
            return {{}, QStringLiteral("cannot read: %1").arg(file.errorString())};
        QByteArray data = file.read(kMaxInputBytes + 1);
        if (data.size() > kMaxInputBytes)
            return {{}, QStringLiteral("input too large")};
        if (data.isEmpty())
            return {{}, QStringLiteral("empty input")};
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return decode(buffer);
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("cannot open: %1").arg(file.errorString())};
    if (file.size() == 0)
        return {{}, QStringLiteral("empty file")};
    return decode(file);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(messageFilter);
    QImageReader::setAllocationLimit(kMaxDecodedMegabytes);

    QStringList paths;
    bool optionsEnded = false;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith('-')) {
            paths << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            fputs(kUsage, stdout);
            return 0;
        } else if (argument == QLatin1String("-V") || argument == QLatin1String("--version")) {
            printf("lettrix-ocr %s (Tesseract %s)\n", qPrintable(AppVersion::marketing()),
                   tesseract::TessBaseAPI::Version());
            return 0;
        } else {
            complain(QStringLiteral("unknown option '%1'; try 'lettrix-ocr --help'").arg(argument));
            return kBadInput;
        }
    }
    if (paths.isEmpty()) {
        complain(QStringLiteral("no image given; try 'lettrix-ocr --help'"));
        return kBadInput;
    }

    const std::unique_ptr<ocr::TextRecognizer> recognizer = ocr::makeDefaultRecognizer();
    int status = 0;
    bool printedBefore = false;
    for (const QString& path : paths) {
        const QString name = path == QLatin1String("-") ? QStringLiteral("(standard input)") : path;
        const Loaded loaded = load(path);
        if (!loaded.problem.isEmpty()) {
            complain(name + QStringLiteral(": ") + loaded.problem);
            status = std::max(status, kBadInput);
            continue;
        }
        const std::optional<QString> text = ocr::readText(*recognizer, loaded.image);
        if (!text) {
            complain(name + QStringLiteral(": Recognition failed"));
            status = std::max(status, kNoText);
            continue;
        }
        if (printedBefore)
            fputs("\n", stdout);
        fputs(qUtf8Printable(*text + QLatin1Char('\n')), stdout);
        fflush(stdout);
        printedBefore = true;
    }
    return status;
}
