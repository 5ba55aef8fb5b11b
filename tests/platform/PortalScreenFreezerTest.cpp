// SPDX-License-Identifier: Apache-2.0
// The Screenshot portal road, against a portal played by python3-dbusmock on a private
// session bus: the picture cut per display at the scales desktops deliver, the portal's
// file removed, and every way of not getting a picture ending in one clear failure.

#include "platform/portal/PortalScreenFreezer.h"

#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalHostRegistry.h"
#include "support/DBusMock.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>
#include <unistd.h>

using platform::FrozenDesktop;
using platform::PortalHostRegistry;
using platform::PortalScreenFreezer;
using platform::ScreenPlace;

// Declares std::vector<ScreenPlace> as a Qt meta-type so that it can be held in a QVariant.
Q_DECLARE_METATYPE(std::vector<ScreenPlace>)

namespace {

// The portal's bus name, and the object path whose call log the tests compare with the calls they
// expect.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// Opaque colours, checked pixel by pixel in the cut images.
constexpr QRgb kRed = 0xffd02020;
constexpr QRgb kBlue = 0xff2040d0;
constexpr QRgb kGreen = 0xff20c040;

// Two displays side by side: the first at scale 1, the second at scale 2, with the
// second to the right of the first or, in Qt's coordinates, to its left.
std::vector<ScreenPlace> twoDisplays(bool secondOnLeft) {
    // Second display to the left: it spans x -48..0, so the layout starts at a negative x.
    // Otherwise it spans 64..112. Either way it is 48x30 logical pixels, or 96x60 device pixels at
    // scale 2.
    if (secondOnLeft)
        return {ScreenPlace{QRectF(0, 0, 64, 40), 1}, ScreenPlace{QRectF(-48, 0, 48, 30), 2}};
    return {ScreenPlace{QRectF(0, 0, 64, 40), 1}, ScreenPlace{QRectF(64, 0, 48, 30), 2}};
}

// The whole layout at the given scale, as a portal writes it: the first display red,
// the second blue with a green 4x4 square at (6, 10) of its own logical pixels, and
// black where no display is.
QImage desktopPicture(const std::vector<ScreenPlace>& displays, int scale) {
    // A default QRectF is null, and uniting with a null rectangle yields the other one, so bounds
    // ends up as the union of all displays: (0,0,112,40) side by side, or (-48,0,112,40) with the
    // second on the left.
    QRectF bounds;
    for (const ScreenPlace& d : displays)
        bounds = bounds.united(d.logical);
    // At scale 2 the 112x40 layout gives a 224x80 picture.
    QImage picture((bounds.size() * scale).toSize(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // The translation comes after the scaling, so it is applied in logical units: a display at x =
    // -48 is drawn from device x = 0.
    painter.scale(scale, scale);
    painter.translate(-bounds.topLeft());
    // Indexes displays[0] and displays[1], so the vector must hold at least two displays.
    painter.fillRect(displays[0].logical, QColor::fromRgb(kRed));
    painter.fillRect(displays[1].logical, QColor::fromRgb(kBlue));
    painter.fillRect(QRectF(displays[1].logical.topLeft() + QPointF(6, 10), QSizeF(4, 4)),
                     QColor::fromRgb(kGreen));
    return picture;
}

// Portal answers point at their picture with a file URI, so the mock is handed one.
QString fileUri(const QString& path) {
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

class PortalScreenFreezerTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, giving each one a fresh temporary
    // directory and a fresh registry.
    void init();

    void picturesEveryDisplay_data();
    void picturesEveryDisplay();
    void registersOnceBeforeTheFirstRequest();
    void reportsWhyThereIsNoPicture_data();
    void reportsWhyThereIsNoPicture();
    void removesAPictureThatArrivesAfterGivingUp();

private:
    // Each freezer gets its own timeout, and a supplier that always returns the given layout.
    std::unique_ptr<PortalScreenFreezer> freezer(std::chrono::milliseconds timeout,
                                                 std::vector<ScreenPlace> displays);
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<PortalHostRegistry> registry;
};

void PortalScreenFreezerTest::init() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a session bus");
    // Replacing the previous QTemporaryDir deletes it, and the files left in it with it.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // A fresh registry for each portal, as for a new connection to it.
    registry = std::make_shared<PortalHostRegistry>(QDBusConnection::sessionBus(),
                                                    platform::portal::kAppId);
}

std::unique_ptr<PortalScreenFreezer>
PortalScreenFreezerTest::freezer(std::chrono::milliseconds timeout,
                                 std::vector<ScreenPlace> displays) {
    // The lambda holds its own copy of displays, so the layout stays valid after the caller's
    // vector is gone.
    return std::make_unique<PortalScreenFreezer>(QDBusConnection::sessionBus(), registry, timeout,
                                                 [displays] { return displays; });
}

void PortalScreenFreezerTest::picturesEveryDisplay_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("secondOnLeft");
    QTest::addColumn<bool>("registry");
    QTest::addColumn<QString>("answer");

    // GNOME writes the layout at logical size, wlroots at the highest display scale.
    QTest::newRow("logical size") << 1 << false << true << "after";
    QTest::newRow("highest scale") << 2 << false << true << "after";
    QTest::newRow("display left of the origin") << 2 << true << true << "after";
    QTest::newRow("no host registry") << 1 << false << false << "after";
    // The mock sends its answer before the Screenshot call has returned, so the freezer must catch
    // a response that comes ahead of the reply.
    QTest::newRow("answer before the call returns") << 2 << false << false << "before";
}

void PortalScreenFreezerTest::picturesEveryDisplay() {
    QFETCH(int, scale);
    QFETCH(bool, secondOnLeft);
    QFETCH(bool, registry);
    QFETCH(QString, answer);

    const std::vector<ScreenPlace> displays = twoDisplays(secondOnLeft);
    const QString path = dir->filePath(QStringLiteral("Screenshot.png"));
    // The picture is written before the mock starts, since the answer's URI points at it.
    QVERIFY(desktopPicture(displays, scale).save(path));
    DBusMock portal(
        QStringLiteral("desktop_portal"), kPortal,
        {{"registry", registry}, {"response", 0}, {"uri", fileUri(path)}, {"answer", answer}});
    QVERIFY(portal.isRunning());

    auto subject = freezer(std::chrono::seconds(10), displays);
    QSignalSpy frozen(subject.get(), &PortalScreenFreezer::frozen);
    QSignalSpy failed(subject.get(), &PortalScreenFreezer::failed);
    subject->freeze();
    // Past the freezer's own 10 s, so that a missed answer shows its reason.
    QTRY_COMPARE_WITH_TIMEOUT(frozen.count() + failed.count(), 1, 15000);
    // On failure the message shows the reason the freezer gave.
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));

    const auto desktop = frozen.first().first().value<FrozenDesktop>();
    QCOMPARE(desktop.screens.size(), size_t(2));
    const QImage first = desktop.screens[0].image;
    const QImage second = desktop.screens[1].image;
    // Each cut image keeps its display's logical rectangle, including the negative x of a display
    // left of the origin.
    QCOMPARE(desktop.screens[0].logical, displays[0].logical);
    QCOMPARE(desktop.screens[1].logical, displays[1].logical);
    // Each display at its own device resolution, whatever the picture's scale.
    QCOMPARE(first.size(), QSize(64, 40));
    QCOMPARE(second.size(), QSize(96, 60));
    // The four corners are checked so that no black border or neighbouring display shows at the
    // edges of a cut.
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 39), QPoint(63, 39)})
        QCOMPARE(first.pixel(p), kRed);
    for (const QPoint p : {QPoint(0, 0), QPoint(95, 0), QPoint(0, 59), QPoint(95, 59)})
        QCOMPARE(second.pixel(p), kBlue);
    // The square covers device pixels 12..19 x 20..27 of the second display.
    QCOMPARE(second.pixel(16, 24), kGreen);
    // Device x 8 lies left of the square's 12..19, and y 31 lies below its 20..27, so a shifted or
    // misscaled cut would fail here.
    QCOMPARE(second.pixel(8, 24), kBlue);
    QCOMPARE(second.pixel(16, 31), kBlue);

    QVERIFY2(!QFileInfo::exists(path), "the portal's picture must not stay behind");

    const QStringList calls = portal.callLog(kPortalPath);
    QStringList expected;
    if (registry)
        expected << QStringLiteral("Register com.lx.lettrix");
    expected << QStringLiteral("Screenshot handle_token=TOKEN interactive=false");
    // Handle tokens differ from request to request, so they are replaced with TOKEN before the
    // comparison. With a registry, Register must come first and only once.
    QCOMPARE(calls.join(QLatin1Char('\n'))
                 .replace(QRegularExpression(QStringLiteral("handle_token=\\w+")),
                          QStringLiteral("handle_token=TOKEN")),
             expected.join(QLatin1Char('\n')));
}

void PortalScreenFreezerTest::registersOnceBeforeTheFirstRequest() {
    const std::vector<ScreenPlace> displays = twoDisplays(false);
    const QString path = dir->filePath(QStringLiteral("Screenshot.png"));
    DBusMock portal(QStringLiteral("desktop_portal"), kPortal,
                    {{"registry", true}, {"response", 0}, {"uri", fileUri(path)}});
    QVERIFY(portal.isRunning());

    auto subject = freezer(std::chrono::seconds(10), displays);
    QSignalSpy frozen(subject.get(), &PortalScreenFreezer::frozen);
    QSignalSpy failed(subject.get(), &PortalScreenFreezer::failed);
    for (int round = 1; round <= 2; ++round) {
        // The picture is written again each round because the freezer removes it after reading it.
        QVERIFY(desktopPicture(displays, 1).save(path));
        subject->freeze();
        // The spies count across rounds, so round n waits for n signals in all.
        QTRY_COMPARE_WITH_TIMEOUT(frozen.count() + failed.count(), round, 15000);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    // The real registry refuses a second registration and one after a portal call,
    // so the mock would have failed the second round had either happened.
    const QStringList calls = portal.callLog(kPortalPath);
    // One registration followed by two screenshot requests, and nothing else on the portal's path.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0], QStringLiteral("Register com.lx.lettrix"));
    QVERIFY(calls[1].startsWith(QStringLiteral("Screenshot ")));
    QVERIFY(calls[2].startsWith(QStringLiteral("Screenshot ")));
    QVERIFY2(calls[1] != calls[2], "each request needs a token of its own");
}

void PortalScreenFreezerTest::reportsWhyThereIsNoPicture_data() {
    QTest::addColumn<bool>("portalRuns");
    QTest::addColumn<int>("response"); // -1: never answers
    QTest::addColumn<QString>("file"); // what the answer points at
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("fileStays");

    // fileStays is true where the freezer must leave the named file alone, and false where it was
    // read or never existed.
    QTest::newRow("no portal") << false << 0 << "picture"
                               << "No desktop portal" << true;
    QTest::newRow("cancelled") << true << 1 << "picture"
                               << "cancelled" << true;
    QTest::newRow("refused") << true << 2 << "picture"
                             << "refused" << true;
    QTest::newRow("no answer") << true << -1 << "picture"
                               << "is asking whether" << true;
    QTest::newRow("link") << true << 0 << "link"
                          << "not a regular file" << true;
    QTest::newRow("other user's file") << true << 0 << "foreign"
                                       << "another user" << true;
    QTest::newRow("not a picture") << true << 0 << "text"
                                   << "not a picture" << true;
    // Read the way lettrix-ocr reads files: raster formats only, and whole.
    QTest::newRow("SVG") << true << 0 << "svg"
                         << "not a picture" << true;
    // Keeps the first half of a valid PNG, so the file starts as a picture but cannot be read
    // whole.
    QTest::newRow("cut short") << true << 0 << "cut"
                               << "not a picture" << true;
    QTest::newRow("not a local file") << true << 0 << "web"
                                      << "not a local file" << true;
    QTest::newRow("missing file") << true << 0 << "missing"
                                  << "missing" << false;
    // Read and removed, but of another shape than the displays (one added meanwhile).
    QTest::newRow("another layout") << true << 0 << "square"
                                    << "does not fit" << false;
}

void PortalScreenFreezerTest::reportsWhyThereIsNoPicture() {
    QFETCH(bool, portalRuns);
    QFETCH(int, response);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QFETCH(bool, fileStays);

    const std::vector<ScreenPlace> displays = twoDisplays(false);
    const QString picture = dir->filePath(QStringLiteral("Screenshot.png"));
    QVERIFY(desktopPicture(displays, 1).save(picture));
    QString path = picture;
    // The real PNG is always written first; each row then decides what the portal's answer points
    // at.
    if (file == QLatin1String("link")) {
        path = dir->filePath(QStringLiteral("link.png"));
        // A symbolic link to the real picture, which is why the check below also asks isSymLink:
        // exists follows the link to its target.
        QVERIFY(QFile::link(picture, path));
    } else if (file == QLatin1String("foreign")) {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        // Giving the file away needs root, hence the skip above.
        QCOMPARE(::chown(QFile::encodeName(picture).constData(), 65534, 65534), 0);
    } else if (file == QLatin1String("text")) {
        path = dir->filePath(QStringLiteral("notes.png"));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    } else if (file == QLatin1String("svg") || file == QLatin1String("cut")) {
        QFile whole(picture);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray png = whole.readAll();
        path = dir->filePath(file + QStringLiteral(".png"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(file == QLatin1String("cut")
                          ? png.left(png.size() / 2)
                          : QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                       "height=\"10\"/>"));
    } else if (file == QLatin1String("missing")) {
        // Never created, so the answer points at nothing.
        path = dir->filePath(QStringLiteral("gone.png"));
    } else if (file == QLatin1String("square")) {
        // Overwrites the portal's picture with a 50x50 image, whose shape matches no scale of the
        // 112x40 layout.
        QVERIFY(QImage(50, 50, QImage::Format_RGB32).save(picture));
    }
    // An https URI is not a local file, even though it names localhost.
    const QString uri =
        file == QLatin1String("web") ? QStringLiteral("https://localhost/shot.png") : fileUri(path);

    // Every row offers the registry; response is left out for -1 so that the mock never answers.
    QVariantMap settings{{"registry", true}, {"uri", uri}};
    if (response >= 0)
        settings.insert(QStringLiteral("response"), response);
    // Stays empty in the "no portal" row, so nothing owns the portal's bus name.
    std::unique_ptr<DBusMock> portal;
    if (portalRuns) {
        portal = std::make_unique<DBusMock>(QStringLiteral("desktop_portal"), kPortal, settings);
        QVERIFY(portal->isRunning());
    }

    // A short timeout keeps the "no answer" row quick; every row must still end in exactly one
    // failure.
    auto subject = freezer(std::chrono::milliseconds(300), displays);
    QSignalSpy frozen(subject.get(), &PortalScreenFreezer::frozen);
    QSignalSpy failed(subject.get(), &PortalScreenFreezer::failed);
    subject->freeze();
    QTRY_COMPARE_WITH_TIMEOUT(frozen.count() + failed.count(), 1, 10000);
    QCOMPARE(frozen.count(), 0);
    const QString said = failed.first().first().toString();
    QVERIFY2(said.contains(reason), qPrintable(said));
    // Checks the file the answer named; for a link this is the link itself, not its target.
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), fileStays);
    // The portal's own picture stays exactly when fileStays does. The "missing" row is the
    // exception: there the answer names a file that never existed, while the real picture is still
    // there.
    QVERIFY2(QFileInfo::exists(picture) == fileStays || file == QLatin1String("missing"),
             "only the portal's own picture is removed");
}

// The freezer gives up after 200 ms, but the mock answers only after 1500 ms. The picture must
// still exist right after the failure and be removed once the late answer arrives, with no second
// signal.
void PortalScreenFreezerTest::removesAPictureThatArrivesAfterGivingUp() {
    const std::vector<ScreenPlace> displays = twoDisplays(false);
    const QString path = dir->filePath(QStringLiteral("Screenshot.png"));
    QVERIFY(desktopPicture(displays, 1).save(path));
    // As when the user answers the desktop's permission dialog after Lettrix gave up.
    DBusMock portal(QStringLiteral("desktop_portal"), kPortal,
                    {{"response", 0}, {"uri", fileUri(path)}, {"delay_ms", 1500}});
    QVERIFY(portal.isRunning());

    auto subject = freezer(std::chrono::milliseconds(200), displays);
    QSignalSpy frozen(subject.get(), &PortalScreenFreezer::frozen);
    QSignalSpy failed(subject.get(), &PortalScreenFreezer::failed);
    subject->freeze();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QVERIFY(QFileInfo::exists(path));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path), 10000);
    QCOMPARE(frozen.count(), 0);
    QCOMPARE(failed.count(), 1);
}

QTEST_GUILESS_MAIN(PortalScreenFreezerTest)
#include "PortalScreenFreezerTest.moc"
