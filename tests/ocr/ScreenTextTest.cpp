// SPDX-License-Identifier: Apache-2.0
// Real widgets drawn by the X server, grabbed from the screen and recognised: what the
// recogniser meets in a capture, with the toolkit's own font rendering and styles. Runs
// at the display scale of the environment (QT_SCALE_FACTOR=2 for a 2x display).
#include "ocr/OCRService.h"
#include "ocr/TesseractRecognizer.h"
#include "platform/x11/X11ScreenCapture.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <future>

namespace {

// Dark variant of the dialog's colours: light text on a near-black window, with fields a shade
// darker and buttons a shade lighter than the window. Colour roles not set here keep QPalette's
// defaults.
QPalette darkPalette() {
    QPalette p;
    const QColor window(0x24, 0x24, 0x24), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    return p;
}

// DejaVu Sans set by pixel size, so glyph heights in logical pixels stay the same whatever the
// display's DPI.
QFont sans(int pixelSize, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A small confirmation dialog, built from the toolkit's widgets.
class Dialog : public QWidget {
public:
    // Frameless and bypassing the window manager, so no title bar or border is added and the
    // window stays where move() puts it. The Fusion style fixes the widgets' look apart from the
    // desktop theme. The light variant takes that style's own palette.
    explicit Dialog(bool dark)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
        setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        setPalette(dark ? darkPalette() : style()->standardPalette());
        // Without this the window's background would not be filled with the palette's Window
        // colour, and the dark variant would not look dark.
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        auto* heading = new QLabel(QStringLiteral("Remove 3 files from the project?"));
        heading->setFont(sans(14, true));
        auto* detail =
            new QLabel(QStringLiteral("The files stay on disk until you empty the bin."));
        detail->setFont(sans(12));
        // Digits and hyphens in a field, which must come back unchanged in the reading.
        auto* name = new QLineEdit(QStringLiteral("report-2024.pdf"));
        name->setFont(sans(13));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"));
        auto* remove = new QPushButton(QStringLiteral("Remove"));
        for (QPushButton* b : {cancel, remove})
            b->setFont(sans(13, true));
        // The default action stands out in the accent colour.
        remove->setStyleSheet(QStringLiteral("QPushButton { background: #c01c28; color: white; "
                                             "border: none; border-radius: 5px; "
                                             "padding: 6px 18px; }"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cancel);
        // The stretch pushes Cancel to the left edge and Remove to the right, in one row that
        // reads as one line.
        buttons->addStretch();
        buttons->addWidget(remove);
        // The top-to-bottom order here is the line order of the expected reading.
        for (QWidget* w : std::initializer_list<QWidget*>{heading, detail, name})
            layout->addWidget(w);
        layout->addSpacing(10);
        layout->addLayout(buttons);
        // A fixed width of 440 logical pixels and the hinted height keep the geometry stable
        // between the grab and the capture.
        setFixedSize(440, sizeHint().height());
    }
};

} // namespace

class ScreenTextTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ocr::OCRService> service;

    // Turns the service's callback into a blocking call. The promise is held by a shared_ptr, so a
    // callback that comes after a timeout still has a live promise to set. The marker strings make
    // a failed QCOMPARE show the cause.
    QString recognize(const QImage& image) {
        auto done = std::make_shared<std::promise<std::optional<QString>>>();
        std::future<std::optional<QString>> result = done->get_future();
        service->recognizeText(
            image, [done](std::optional<QString> text) { done->set_value(std::move(text)); });
        if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            return QStringLiteral("<timeout>");
        return result.get().value_or(QStringLiteral("<nothing>"));
    }

private slots:
    // One service, warmed up once, serves every data row.
    void initTestCase() {
        service = std::make_unique<ocr::OCRService>(ocr::makeDefaultRecognizer());
        service->warmUp();
    }
    void cleanupTestCase() { service.reset(); }

    void dialogFromTheScreen_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void dialogFromTheScreen() {
        QFETCH(bool, dark);
        Dialog dialog(dark);
        // The position lies inside the single monitor that main sets up.
        dialog.move(200, 150);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // What the widget paints is what the screen must show, pixel for pixel at the
        // display's scale, before we read it.
        platform::x11::X11ScreenCapture capture;
        // The rect is in logical pixels, and the capture's pixel size is checked against it times
        // the scale.
        const QRectF rect(dialog.geometry());
        const qreal scale = dialog.devicePixelRatioF();
        // The grab is made RGB32 with ratio 1, the form in which it is compared with the captured
        // image.
        QImage painted = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        painted.setDevicePixelRatio(1);
        QImage grabbed;
        // Retried for up to 10 s until the screen shows exactly the painted pixels. A failed
        // capture yields a null image that never matches, so it just retries. Reading the screen
        // earlier could catch the window before the server has drawn it.
        QTRY_VERIFY_WITH_TIMEOUT((grabbed = capture.capture(rect).value_or(QImage())) == painted,
                                 10000);
        // At scale 2, for example, a 440-pixel-wide dialog must be captured 880 pixels wide.
        QCOMPARE(grabbed.size(), (rect.size() * scale).toSize());

        // One line per widget; the two buttons of the same row are joined by a space.
        QCOMPARE(recognize(grabbed), QStringLiteral("Remove 3 files from the project?\n"
                                                    "The files stay on disk until you empty "
                                                    "the bin.\n"
                                                    "report-2024.pdf\n"
                                                    "Cancel Remove"));
    }
};

int main(int argc, char** argv) {
    // The monitor layout is set before QApplication exists, so Qt sees this screen from its start.
    // If xrandr fails, the program exits with 1 and no test runs.
    if (!X11TestSupport::setMonitors({QRect(0, 0, 1600, 1000)})) {
        fprintf(stderr, "xrandr could not set the monitors\n");
        return 1;
    }
    QApplication app(argc, argv);
    ScreenTextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenTextTest.moc"
