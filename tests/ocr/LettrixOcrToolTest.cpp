// SPDX-License-Identifier: Apache-2.0
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Default status -1 is never returned by tool() or shell(); -2 marks a timeout and -3 a crash, so
// neither can be mistaken for the tool's own exit codes 0, 1 or 2 that the tests expect.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built tool (path from LETTRIX_OCR_TOOL) with the arguments, optionally feeding standard
// input, and collects status and both output streams as UTF-8 once it has finished.
Run tool(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(LETTRIX_OCR_TOOL), arguments);
    // A null array leaves standard input untouched, but an empty non-null one such as
    // QByteArray("") still closes the channel, so the tool sees end of input with zero bytes; the
    // "empty input" case in standardInput depends on this.
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    // Two minutes per run; on timeout the process is killed and reaped before returning, so the
    // QProcess is not destroyed while the child still runs.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {-2, {}, QStringLiteral("timed out")};
    }
    // A crash reports -3 with no output, so any QCOMPARE on status fails rather than matching a
    // real exit code.
    if (process.exitStatus() != QProcess::NormalExit)
        return {-3, {}, QStringLiteral("crashed")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The tool run by sh -c script, with the tool as $0 and arguments as $1...: for names that
// QProcess cannot pass, bytes that are not UTF-8.
Run shell(const QString& script, const QStringList& arguments) {
    // Runs /bin/sh with the script; the tool's path is the first word after the script, so it
    // becomes $0 and the script can exec it with names built from raw bytes.
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{"-c", script, QStringLiteral(LETTRIX_OCR_TOOL)} + arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {-2, {}, QStringLiteral("timed out")};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Draws each string as one line of 14-pixel DejaVu Sans in dark grey on white, 420 pixels wide.
// Height is 24 + 22 per line and line i has its baseline at 28 + 22i; for two lines the image is
// 68 high with baselines at 28 and 50.
QImage textImage(const QStringList& lines) {
    QFont font("DejaVu Sans");
    font.setPixelSize(14);
    QImage image(420, 24 + 22 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x20, 0x20));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(12, 28 + 22 * i, lines[i]);
    return image;
}

// Encodes the image in memory in the named format; the result is whatever save wrote, so nothing
// if the format cannot be written.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// Appends one PNG chunk: a big-endian length of the data alone, the 4-byte type, the data, then a
// big-endian CRC. An empty IEND therefore adds 12 bytes.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    png.append(body);
    char crc[4];
    // zlib crc32 started from 0 over type plus data; the length field is not covered, as PNG
    // requires.
    qToBigEndian(
        quint32(::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
        crc);
    png.append(crc, 4);
}

// A PNG of one flat colour, compressed a row at a time so that even 20000 x 20000 pixels
// never sit in memory. bitDepth 1 with colourType 0 is black and white; 8 with 2 is RGB.
// rows < height leaves the image data cut short.
QByteArray flatPng(int width, int height, int bitDepth, int colourType, quint8 value,
                   int rows = -1) {
    // The 13-byte IHDR holds width, height, bit depth and colour type; the compression, filter and
    // interlace bytes stay 0, the only compression and filter methods PNG defines, with no
    // interlacing.
    QByteArray ihdr(13, '\0');
    qToBigEndian(quint32(width), ihdr.data());
    qToBigEndian(quint32(height), ihdr.data() + 4);
    ihdr[8] = char(bitDepth);
    ihdr[9] = char(colourType);
    // The fixed 8-byte PNG signature, with its length given so every byte is kept.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", ihdr);

    // Colour type 2 has three samples per pixel; any other type given here is treated as one.
    const int channels = colourType == 2 ? 3 : 1;
    // Each row is one filter byte plus the packed samples rounded up to whole bytes, every byte
    // set to value: 20000 RGB pixels at 8 bits give 1 + 60000 bytes, 8000 pixels at 1 bit give 1 +
    // 1000. The product is taken in 64 bits so wide images cannot overflow.
    QByteArray row(1 + (qint64(width) * channels * bitDepth + 7) / 8, char(value));
    // Filter type 0 leaves the row bytes as the decoder will see them.
    row[0] = 0; // no filter
    z_stream z{};
    // Level 1 is fastest; identical rows still compress to a small IDAT even for 20000 rows.
    deflateInit(&z, 1);
    QByteArray idat;
    // One 64 KiB output buffer is reused for every deflate call.
    QByteArray buffer(1 << 16, '\0');
    // With rows given and below height, fewer rows are compressed than IHDR announces, yet the
    // deflate stream is still properly finished.
    const int written = rows < 0 ? height : rows;
    // The loop runs once more than there are rows: the final pass gives no input and Z_FINISH so
    // the stream's end is written.
    for (int y = 0; y <= written; ++y) {
        const bool last = y == written;
        z.next_in = reinterpret_cast<Bytef*>(last ? nullptr : row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        // Repeats while deflate filled the whole buffer, which means more output may be pending;
        // each pass appends only the bytes actually produced.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(buffer.constData(), buffer.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    }
    // Frees zlib's state; the compressed bytes are already copied into idat.
    deflateEnd(&z);
    // All image data goes into a single IDAT chunk, followed by an empty IEND.
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace

// Each slot runs the tool as a child process on files written into one temporary directory shared
// by the whole test case.
class LettrixOcrToolTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Creates or overwrites a file in the temporary directory and returns its full path, or an
    // empty string if it cannot be opened.
    QString write(const QString& name, const QByteArray& data) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(data);
        return file.fileName();
    }

private slots:
    // Expected recognised text depends on the exact glyphs drawn, so the run stops early unless
    // DejaVu Sans really resolves to itself.
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(QFontInfo(QFont("DejaVu Sans")).family() == "DejaVu Sans");
    }

    // Both options exit 0; help must leave standard error empty and version must mention
    // Tesseract.
    void helpAndVersion() {
        const Run help = tool({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.startsWith("Usage: lettrix-ocr [OPTION]... IMAGE..."));
        QVERIFY(help.err.isEmpty());
        const Run version = tool({"--version"});
        QCOMPARE(version.status, 0);
        QVERIFY2(version.out.startsWith("lettrix-ocr ") && version.out.contains("Tesseract"),
                 qPrintable(version.out));
    }

    void badArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no image") << QStringList()
                                  << "lettrix-ocr: no image given; try 'lettrix-ocr --help'\n";
        QTest::newRow("unknown option")
            << QStringList{"--fast"}
            << "lettrix-ocr: unknown option '--fast'; try 'lettrix-ocr --help'\n";
    }
    // Argument errors exit with 2, print exactly one guiding line on standard error and nothing on
    // standard output.
    void badArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = tool(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, message);
        QVERIFY(run.out.isEmpty());
    }

    void text() {
        const QString png = write(
            "text.png", encoded(textImage({"Hello from the terminal", "Second line here"}), "PNG"));
        const QString jpeg = write("text.jpg", encoded(textImage({"Quality matters"}), "JPEG"));
        const Run run = tool({png});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("Hello from the terminal\nSecond line here\n"));
        QVERIFY(run.err.isEmpty());

        // With two images the outputs follow in argument order separated by one empty line.
        const Run both = tool({png, jpeg});
        QCOMPARE(both.status, 0);
        QCOMPARE(both.out, QStringLiteral("Hello from the terminal\nSecond line here\n\n"
                                          "Quality matters\n"));
    }

    // "-" reads the image from standard input.
    void standardInput() {
        const Run run = tool({"-"}, encoded(textImage({"Piped in"}), "PNG"));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("Piped in\n"));
        // Zero bytes on standard input give status 2, with "(standard input)" in place of a file
        // name.
        const Run empty = tool({"-"}, QByteArray(""));
        QCOMPARE(empty.status, 2);
        QCOMPARE(empty.err, QStringLiteral("lettrix-ocr: (standard input): empty input\n"));
    }

    // No text: status 1 and the banner's words; the other images are still read.
    void noText() {
        QImage white(300, 200, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString blank = write("blank.png", encoded(white, "PNG"));
        const QString words = write("words.png", encoded(textImage({"Some words"}), "PNG"));
        // The blank image comes first, so the words still being printed shows that one failure
        // does not stop later images.
        const Run run = tool({blank, words});
        QCOMPARE(run.status, 1);
        // No text is status 1, not 2, and the message names the blank file exactly.
        QCOMPARE(run.err, QStringLiteral("lettrix-ocr: %1: Recognition failed\n").arg(blank));
        QCOMPARE(run.out, QStringLiteral("Some words\n"));
    }

    // Unreadable input: status 2 and one line naming the file, never a crash or a hang.
    void unreadable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: do not create the file
        QTest::addColumn<QString>("reason");
        // A whole encoded PNG, cut to various lengths below.
        const QByteArray png = encoded(textImage({"Cut short"}), "PNG");
        QTest::newRow("missing") << "missing.png" << QByteArray() << "cannot open";
        QTest::newRow("empty") << "empty.png" << QByteArray("") << "empty file";
        QTest::newRow("not an image")
            << "notes.png" << QByteArray("just some text\n") << "not an image";
        const QByteArray jpeg = encoded(textImage({"Cut short"}), "JPEG");
        // A third of the file keeps the header but loses most of the image data.
        QTest::newRow("truncated PNG")
            << "cut.png" << png.left(png.size() / 3) << "truncated image";
        // The 8-byte signature and the 25-byte IHDR chunk take 33 bytes, so 40 leaves only 7 bytes
        // of the next chunk.
        QTest::newRow("header only") << "header.png" << png.left(40) << "truncated image";
        // The JPEG decoder never said which pixel format it would have given.
        QTest::newRow("JPEG start of image only")
            << "start.jpg" << QByteArray("\xff\xd8", 2) << "truncated image";
        QTest::newRow("JPEG cut before its frame header")
            << "frameless.jpg" << jpeg.left(20) << "truncated image";
        QTest::newRow("SVG") << "drawing.svg"
                             << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                           "height=\"10\"><rect width=\"5\" height=\"5\"/></svg>")
                             << "SVG is not read";
        QTest::newRow("GIF") << "anim.gif" << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)
                             << "not an image";
        // IHDR declares 0 by 0 pixels and the deflate stream holds no rows.
        QTest::newRow("zero-sized PNG")
            << "zero.png" << flatPng(0, 0, 8, 2, 255) << "unreadable image";
        // 600 by 400 declared but only 100 rows compressed, so 300 are missing from an otherwise
        // well-formed file.
        QTest::newRow("rows missing")
            << "rows.png" << flatPng(600, 400, 8, 2, 255, 100) << "unreadable image";
        // 400 million pixels; the expected text uses the multiplication sign ×, not the letter x.
        QTest::newRow("20000 x 20000 colour PNG") << "huge.png" << flatPng(20000, 20000, 8, 2, 255)
                                                  << "image too large (20000 × 20000 pixels)";
        // The same size at 1 bit per pixel takes 2501 bytes a row against 60001, yet gets the same
        // refusal, so the limit counts pixels rather than bytes.
        QTest::newRow("20000 x 20000 black-and-white PNG")
            << "huge-mono.png" << flatPng(20000, 20000, 1, 0, 0xff)
            << "image too large (20000 × 20000 pixels)";
        // Decoded, but its text would have to be shrunk past reading.
        QTest::newRow("one row more than is read")
            << "large.png" << flatPng(8000, 5001, 1, 0, 0xff)
            << "image too large to read (8000 × 5001 pixels; at most 40 million are read)";
    }
    // Only the start of the message is fixed, so a detail may follow the reason, but it must stay
    // on a single line with nothing printed to standard output.
    void unreadable() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // A null content column means the file is never created, unlike "empty", whose content is
        // an empty but non-null array.
        const QString path = content.isNull() ? dir.filePath(name) : write(name, content);
        const Run run = tool({path});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("lettrix-ocr: %1: %2").arg(path, reason)),
                 qPrintable(run.err));
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.out.isEmpty());
    }

    // An SVG that draws a local file in must not get it read: SVG is refused outright.
    void svgDoesNotReadLocalFiles() {
        // The referenced image holds readable words, so if the SVG were rendered those words would
        // show up on standard output.
        const QString secret = write("secret.png", encoded(textImage({"Private words"}), "PNG"));
        const QByteArray svg =
            QStringLiteral("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"420\" "
                           "height=\"46\"><image xlink:href=\"%1\" href=\"%1\" width=\"420\" "
                           "height=\"46\"/></svg>\n")
                .arg(secret)
                .toUtf8();
        // The SVG is saved under a .png name, so the refusal must come from the content, not the
        // extension.
        const QString path = write("look.png", svg);
        const Run run = tool({path});
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith(QStringLiteral("lettrix-ocr: %1: SVG is not read").arg(path)),
                 qPrintable(run.err));
    }

    // Every raster format the tool names is read; TIFF and WebP only where Qt has the
    // plugin, and otherwise refused with a message that says so.
    void rasterFormats_data() {
        QTest::addColumn<QByteArray>("format");
        for (const char* format : {"png", "jpeg", "bmp", "tiff", "webp"})
            QTest::newRow(format) << QByteArray(format);
    }
    void rasterFormats() {
        QFETCH(QByteArray, format);
        const QImage image = textImage({"Every raster format"});
        // Where Qt cannot write the format here, it is expected not to read it either, and a
        // header for the format padded with 64 zero bytes must be refused with a message naming
        // the missing plugin.
        if (!QImageWriter::supportedImageFormats().contains(format)) {
            QVERIFY(!QImageReader::supportedImageFormats().contains(format));
            const QByteArray magic = format == "tiff" ? QByteArray("II*\0\x08\0\0\0", 8)
                                                      : QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16);
            const QString path = write("plugin." + format, magic + QByteArray(64, '\0'));
            const Run run = tool({path});
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains("Qt has no plugin"), qPrintable(run.err));
            return;
        }
        const QString path = write("format." + format, encoded(image, format.constData()));
        const Run run = tool({path});
        // Standard error is compared first so a failure shows the tool's message.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("Every raster format\n"));
    }

    // A JPEG cut short still decodes (the missing part grey) and a PNG does not; either way
    // the tool says so and exits with 2, and prints what it could read.
    void truncatedJpegWarns() {
        // Nine lines make the image 222 pixels high, with the first baseline at 28 and "Lost" at
        // 204; keeping two thirds of the bytes is expected to keep the first line and lose the
        // last.
        const QByteArray jpeg = encoded(
            textImage({"The first line survives", "", "", "", "", "", "", "", "Lost"}), "JPEG");
        const QString path = write("half.jpg", jpeg.left(jpeg.size() * 2 / 3));
        const Run run = tool({path});
        // Status 2 although text was printed: the partial read is still an error.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.out.startsWith("The first line survives"), qPrintable(run.out));
        QVERIFY(!run.out.contains("Lost"));
        QVERIFY2(run.err.startsWith(QStringLiteral("lettrix-ocr: %1: truncated image").arg(path)),
                 qPrintable(run.err));
        QCOMPARE(run.err.count('\n'), 1);
    }

    // Pipes given as paths are read as streams to their end.
    void pipesAreStreams_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("/dev/stdin, a pipe") << false;
        QTest::newRow("named FIFO") << true;
    }
    void pipesAreStreams() {
        QFETCH(bool, fifo);
        const QByteArray png = encoded(textImage({"Through a pipe"}), "PNG");
        if (!fifo) {
            // /dev/stdin is fed by QProcess through a pipe, not a regular file.
            const Run run = tool({"/dev/stdin"}, png);
            QCOMPARE(run.err, QString());
            QCOMPARE(run.status, 0);
            QCOMPARE(run.out, QStringLiteral("Through a pipe\n"));
            return;
        }
        const QString path = dir.filePath("fifo");
        // The FIFO must be created with mode 0600 before the tool is started on it.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QProcess process;
        process.start(QStringLiteral(LETTRIX_OCR_TOOL), {path});
        // Opening for writing succeeds once the tool has the FIFO open for reading.
        int fd = -1;
        const QByteArray fifoName = QFile::encodeName(path);
        // A non-blocking open for writing fails while no reader has the FIFO open, so polling it
        // waits for the tool; once it succeeds the descriptor is kept and not reopened.
        auto openForWriting = [&] {
            if (fd < 0)
                fd = ::open(fifoName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return fd >= 0;
        };
        // Polls for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(openForWriting(), 30000);
        // Clears O_NONBLOCK so the write blocks until all bytes fit instead of returning after a
        // partial write.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        QCOMPARE(::write(fd, png.constData(), size_t(png.size())), ssize_t(png.size()));
        ::close(fd);
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 QStringLiteral("Through a pipe\n"));
    }

    // A name that is not UTF-8 opens as the bytes it is, and messages show those bytes
    // escaped.
    void namesAreBytes() {
        const QByteArray png = encoded(textImage({"Latin one"}), "PNG");
        // The byte 0xe9 standing alone is not valid UTF-8, so the name cannot pass through QString
        // unchanged.
        const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9.png";
        // open() takes the raw bytes; QFile would convert the name first.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, png.constData(), size_t(png.size())), ssize_t(png.size()));
        ::close(fd);
        // printf's octal \351 is the same 0xe9 byte, so the shell rebuilds the real name and a
        // second, nonexistent one ending in -x; exec makes the tool's status the script's.
        const QString script = QStringLiteral("exec \"$0\" \"$(printf '%s/caf\\351.png' \"$1\")\" "
                                              "\"$(printf '%s/caf\\351-x.png' \"$1\")\"");
        const Run run = shell(script, {dir.path()});
        // Status 2 comes from the missing second file; the first is still read.
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QStringLiteral("Latin one\n"));
        // The failing name is shown in double quotes with the odd byte as \xe9, followed by the
        // system's error text.
        QCOMPARE(run.err, QStringLiteral("lettrix-ocr: \"%1/caf\\xe9-x.png\": cannot open: No "
                                         "such file or directory\n")
                              .arg(dir.path()));
    }

    // Control characters in a name cannot forge a line of their own or reach the terminal.
    void controlCharactersAreQuoted_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line feed") << "a\nlettrix-ocr: forged.png"
                                   << "\"a\\nlettrix-ocr: forged.png\"";
        QTest::newRow("escape") << "\x1b[31mred.png"
                                << "\"\\x1b[31mred.png\"";
        // The literal is split so "2J" is not swallowed into the \x9b escape; U+009B is two bytes
        // in UTF-8 and is shown as two byte escapes.
        QTest::newRow("C1 control") << QString::fromUtf8("x\xc2\x9b"
                                                         "2J.png")
                                    << "\"x\\xc2\\x9b2J.png\"";
    }
    void controlCharactersAreQuoted() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // The file is never created, so each case fails to open and prints its name once.
        const Run run = tool({dir.filePath(name)});
        QCOMPARE(run.status, 2);
        // The whole path is quoted, not only the last part: the expected line is an opening quote,
        // the directory, then the shown name without its own opening quote.
        const QString prefix = dir.path() + '/';
        QVERIFY2(run.err.startsWith(QStringLiteral("lettrix-ocr: \"") + prefix + shown.mid(1)),
                 qPrintable(run.err));
        // One newline only: a line feed in the name must not start a second line.
        QCOMPARE(run.err.count('\n'), 1);
    }

    void directoryIsUnreadable() {
        // Passing the directory must give status 2 and a single line; the reason after the name is
        // not fixed.
        const Run run = tool({dir.path()});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("lettrix-ocr: %1: ").arg(dir.path())),
                 qPrintable(run.err));
        QCOMPARE(run.err.count('\n'), 1);
    }

    // An image with as many pixels as are read is read; there is nothing on it.
    void largestBlankImage() {
        // 8000 × 5000 is exactly 40 million pixels, so it is read, and being all white gives
        // status 1.
        const QString path = write("largest.png", flatPng(8000, 5000, 1, 0, 0xff));
        const Run run = tool({path});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("lettrix-ocr: %1: Recognition failed\n").arg(path));
    }

    // The worst status wins, and every image is still tried.
    void mixedOutcomes() {
        // White image (status 1), missing file (status 2), text image (status 0): the run exits
        // with 2, prints two error lines, and still reads the last image.
        QImage white(50, 50, QImage::Format_RGB32);
        white.fill(Qt::white);
        const Run run = tool({write("w.png", encoded(white, "PNG")), dir.filePath("nothing.png"),
                              write("t.png", encoded(textImage({"Last one"}), "PNG"))});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QStringLiteral("Last one\n"));
        QCOMPARE(run.err.count('\n'), 2);
    }

    void optionsEndAtDoubleDash() {
        // A name starting with a dash would otherwise be taken as an option.
        const QString odd = write("-odd.png", encoded(textImage({"Dash name"}), "PNG"));
        // Changes the current directory for the rest of the process, so the relative name resolves
        // in the temporary directory.
        QDir::setCurrent(dir.path());
        const Run run = tool({"--", "-odd.png"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("Dash name\n"));
        // Checks the file was actually written, so success cannot come from some other file.
        QVERIFY(!odd.isEmpty());
    }
};

// QTEST_MAIN builds a GUI application object, which the font rendering in textImage needs.
QTEST_MAIN(LettrixOcrToolTest)
#include "LettrixOcrToolTest.moc"
