// SPDX-License-Identifier: Apache-2.0
#include "banner/BannerContent.h"
#include "banner/BannerState.h"
#include "banner/BannerWindow.h"
#include "common/SystemColors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// The content as it paints itself, on a transparent image.
QImage render(BannerContent& content) {
    // The image takes the widget's own size so pixel coordinates match widget coordinates, and
    // premultiplied ARGB keeps the partial alpha of a translucent panel and its shadow.
    QImage image(content.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent means any pixel the widget leaves unpainted reads alpha 0, which
    // the corner checks rely on.
    image.fill(Qt::transparent);
    // A null source region makes Qt render the widget's whole rect off screen, so no window has to
    // be shown for the pixel checks.
    content.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Channels mix linearly into an opaque colour, e.g. green over the fill at alpha 0.45 gives 0.45 ×
// green + 0.55 × fill per channel, which is how the border should look drawn over an opaque fill.
QColor blend(const QColor& over, double alpha, const QColor& under) {
    return QColor::fromRgbF(float(over.redF() * alpha + under.redF() * (1 - alpha)),
                            float(over.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(over.blueF() * alpha + under.blueF() * (1 - alpha)));
}

// All four channels, alpha included, are compared in 0–255 units; the default tolerance of 3
// absorbs rounding from antialiasing and from the float blend.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Counts Paint events reaching the object it filters, so a test can tell a repaint happened
// without reading pixels.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false passes every event on, so counting never changes what the widget paints.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// QTest runs each private slot as a test case; a slot ending in _data supplies the rows for the
// slot of the same name.
class BannerWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // A default-constructed state must already show the check mark with no text and a green tint.
    void freshStateShowsACheckMarkWithAGreenBorder() {
        BannerState state;
        QCOMPARE(state.emoji(), QStringLiteral("✅"));
        QCOMPARE(state.message(), QString());
        QCOMPARE(state.tint(), SystemColors::green());

        BannerContent content(&state);
        content.resize(260, 260);
        // An opaque panel lets the border be compared with a solid blend of tint and fill.
        content.setTranslucent(false);
        const QImage image = render(content);
        const QColor fill = content.fillColor();
        // The 2 px border lies on rows 6 and 7 of the 248 px panel that starts 6 px in.
        QVERIFY(near(image.pixelColor(130, 6), blend(SystemColors::green(), 0.45, fill)));
        // Row 7 is the second and last row of the 2 px border.
        QVERIFY(near(image.pixelColor(130, 7), blend(SystemColors::green(), 0.45, fill)));
        // Row 9 is past the border, so only the fill shows there.
        QVERIFY(near(image.pixelColor(130, 9), fill));
        // The panel spans x 6 to 254, so columns 252 and 253 form the right border.
        QVERIFY(near(image.pixelColor(253, 130), blend(SystemColors::green(), 0.45, fill)));

        // Only the emoji: it sits in the middle of the panel.
        const BannerContent::Layout layout = content.layout();
        // 6 px margin on every side: 260 − 2 × 6 = 248.
        QCOMPARE(layout.panel, QRectF(6, 6, 248, 248));
        QVERIFY(layout.message.isEmpty());
        // The panel's centre is 6 + 248 / 2 = 130 on both axes.
        QVERIFY(qAbs(layout.emoji.center().y() - 130) < 0.5);
        QVERIFY(qAbs(layout.emoji.center().x() - 130) < 0.5);
    }

    void translucentPanelLeavesTheCornersClear() {
        BannerState state;
        BannerContent content(&state);
        content.resize(260, 260);
        QVERIFY(content.isTranslucent());
        const QImage image = render(content);
        // The margin's corner gets neither panel nor shadow, so it stays fully transparent.
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);  // outside the rounded panel
        QVERIFY(image.pixelColor(9, 9).alpha() < 40); // the corner is round: only faint shadow here
        const int fillAlpha = image.pixelColor(130, 40).alpha();
        // The fill is partly transparent, strictly between 200 and 255; the failure text prints
        // the alpha found.
        QVERIFY2(fillAlpha > 200 && fillAlpha < 255, qPrintable(QString::number(fillAlpha)));
        // A soft shadow falls into the margin below the panel, fading towards the edge.
        const int nearShadow = image.pixelColor(130, 255).alpha();
        // Row 259 is the widget's last row, 5 px below the panel's bottom edge at 254.
        const int farShadow = image.pixelColor(130, 259).alpha();
        QVERIFY2(nearShadow > farShadow && farShadow > 0,
                 qPrintable(QStringLiteral("%1 %2").arg(nearShadow).arg(farShadow)));
    }

    void changingOnlyTheTintRedrawsOnlyTheBorder() {
        BannerState state;
        // A message gives the layout text as well, so the check below covers the text area too.
        state.setMessage(QStringLiteral("Recognition failed"));
        BannerContent content(&state);
        content.resize(260, 260);
        content.setTranslucent(false);
        const BannerContent::Layout before = content.layout();
        const QImage green = render(content);

        // Only the tint changes; the same widget is rendered a second time.
        state.setTint(SystemColors::red());
        const QImage red = render(content);
        const QColor fill = content.fillColor();
        QVERIFY(near(red.pixelColor(130, 7), blend(SystemColors::red(), 0.45, fill)));
        // The left border is checked as well as the top one.
        QVERIFY(near(red.pixelColor(7, 130), blend(SystemColors::red(), 0.45, fill)));

        // Emoji and message rectangles must be unchanged, so a tint change never moves the
        // content.
        const BannerContent::Layout after = content.layout();
        QCOMPARE(after.emoji, before.emoji);
        QCOMPARE(after.message, before.message);
        // Inside the border not a pixel changed: same fill, same emoji and text. (The
        // border's corners come within 15 px of the window's corners along the diagonal.)
        for (int y = 16; y < 244; ++y)
            for (int x = 16; x < 244; ++x)
                if (green.pixel(x, y) != red.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) changed").arg(x).arg(y)));
    }

    // Each row names which of the three setters the test below calls.
    void everyChangeRepaints_data() {
        QTest::addColumn<QString>("property");
        QTest::newRow("emoji") << "emoji";
        QTest::newRow("message") << "message";
        QTest::newRow("tint") << "tint";
    }
    void everyChangeRepaints() {
        QFETCH(QString, property);
        BannerState state;
        BannerContent content(&state);
        content.resize(260, 260);
        PaintCounter counter;
        content.installEventFilter(&counter);
        // The widget is shown so real Paint events arrive through the event loop, unlike the
        // off-screen render used elsewhere.
        content.show();
        QVERIFY(QTest::qWaitForWindowExposed(&content));
        // Waiting for the first paint keeps the exposure paint out of the baseline taken next.
        QTRY_VERIFY(counter.paints > 0);
        const int before = counter.paints;
        if (property == "emoji")
            state.setEmoji(QStringLiteral("❌"));
        else if (property == "message")
            state.setMessage(QStringLiteral("Hello"));
        else
            state.setTint(SystemColors::blue());
        // QTRY keeps running the event loop, so a repaint scheduled for later still gets counted.
        QTRY_VERIFY(counter.paints > before);
    }

    void longMessagesWrapWithoutLimit_data() {
        QTest::addColumn<QString>("message");
        // Only a lower bound on lines is checked, since the exact count depends on the font the
        // system resolves.
        QTest::addColumn<int>("minimumLines");
        QTest::newRow("one short line") << "Copied to clipboard" << 1;
        QTest::newRow("words") << "The text in this region could not be recognised, please try "
                                  "again with a larger selection of the screen"
                               << 4;
        // A word with no spaces must still break inside itself, giving at least two lines.
        QTest::newRow("one word longer than a line")
            << "Supercalifragilisticexpialidocious-and-then-some-more-letters" << 2;
    }
    void longMessagesWrapWithoutLimit() {
        QFETCH(QString, message);
        QFETCH(int, minimumLines);
        BannerState state;
        BannerContent content(&state);
        content.resize(260, 260);
        // The emoji rectangle with no message is kept to show that adding text does not resize it.
        const QRectF emojiAlone = content.layout().emoji;
        state.setMessage(message);
        const BannerContent::Layout layout = content.layout();

        QVERIFY2(layout.messageLines >= minimumLines,
                 qPrintable(QString::number(layout.messageLines)));
        // The text column is 216 px: the 248 px panel less 16 px on each side, starting at 6 + 16
        // = 22.
        QVERIFY(layout.widestLine <= 216.0);
        QCOMPARE(layout.message.left(), 22.0);
        QCOMPARE(layout.message.width(), 216.0);
        const QFontMetricsF metrics(content.messageFont());
        // The height covers every line; the 0.5 absorbs float rounding.
        QVERIFY(layout.message.height() >= layout.messageLines * metrics.height() - 0.5);
        // The message sits 16 px below the emoji, and the emoji keeps its size.
        QCOMPARE(layout.message.top() - layout.emoji.bottom(), 16.0);
        QCOMPARE(layout.emoji.size(), emojiAlone.size());
        // The two are centred in the panel as one group.
        QVERIFY(qAbs((layout.emoji.top() + layout.message.bottom()) / 2 - 130) < 0.5);
    }

    void fontsAreTheColourEmojiFaceAndASemiboldMessage() {
        BannerState state;
        BannerContent content(&state);
        // QFontInfo reports the family actually resolved, so this fails when the emoji face is not
        // installed even though it was requested.
        QCOMPARE(QFontInfo(content.emojiFont()).family(), QStringLiteral("Noto Color Emoji"));
        QCOMPARE(content.emojiFont().pixelSize(), 96);
        QCOMPARE(content.messageFont().pixelSize(), 16);
        QCOMPARE(content.messageFont().weight(), QFont::DemiBold);
    }

    void newWindowIsAnInvisibleClickThroughSquare() {
        // The callable reports whether a compositor runs; here it always says no.
        BannerWindow window([] { return false; });
        const Qt::WindowFlags flags = window.windowFlags();
        for (Qt::WindowType flag :
             {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
              Qt::X11BypassWindowManagerHint, Qt::WindowTransparentForInput})
            QVERIFY(flags.testFlag(flag));
        QCOMPARE(window.windowType(), Qt::Tool);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(window.size(), QSize(260, 260));
        // The content widget fills the whole 260 × 260 window.
        QCOMPARE(window.hosting()->geometry(), QRect(0, 0, 260, 260));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowOpacity(), 0.0);
        // Before any presentation the token is 0 and the opacity 0.
        QCOMPARE(window.presentationToken(), std::uint64_t(0));
        QCOMPARE(window.rootState()->emoji(), QStringLiteral("✅"));
    }

    void updateAssignsEmojiThenMessageThenTint() {
        BannerWindow window([] { return false; });
        QStringList order;
        BannerState* state = window.rootState();
        connect(state, &BannerState::emojiChanged, this, [&] { order << "emoji"; });
        connect(state, &BannerState::messageChanged, this, [&] { order << "message"; });
        connect(state, &BannerState::tintChanged, this, [&] { order << "tint"; });
        // One update call sets all three properties; the connected lambdas record the order their
        // signals fire.
        window.update(QStringLiteral("❌"), QStringLiteral("Recognition failed"),
                      SystemColors::red());
        QCOMPARE(order, (QStringList{"emoji", "message", "tint"}));
        QCOMPARE(state->emoji(), QStringLiteral("❌"));
        QCOMPARE(state->message(), QStringLiteral("Recognition failed"));
        QCOMPARE(state->tint(), SystemColors::red());
    }

    // Only the dismissal that belongs to the latest presentation takes the window off
    // screen, whether the fades animate or end at once.
    void tokenRule_data() {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("with a compositor") << true;
        QTest::newRow("without a compositor") << false;
    }
    void tokenRule() {
        QFETCH(bool, compositor);
        // The row's value is captured by copy, so the window sees the same answer for the whole
        // test.
        BannerWindow window([compositor] { return compositor; });
        QSignalSpy kept(&window, &BannerWindow::keptForNewerBanner);
        QSignalSpy hidden(&window, &BannerWindow::hidden);

        window.present();
        window.dismiss();
        // present increments the token, so the first presentation is 1 and this one 2.
        window.present(); // a newer presentation begins before the fade-out ends
        QTRY_COMPARE(kept.size(), 1);
        // The stale dismissal for token 1 reports that token 2 keeps the window up.
        QCOMPARE(kept.first(), (QVariantList{quint64(1), quint64(2)}));
        QVERIFY(window.isVisible());
        // The newer presentation's fade-in brings opacity back to full.
        QTRY_COMPARE(window.windowOpacity(), 1.0);
        QCOMPARE(hidden.size(), 0);

        window.dismiss(); // the latest presentation's own dismissal
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(hidden.size(), 1);
        // hidden carries the token of the presentation whose dismissal took the window down.
        QCOMPARE(hidden.first(), QVariantList{quint64(2)});
        QCOMPARE(window.windowOpacity(), 0.0);
        QCOMPARE(window.presentationToken(), std::uint64_t(2));
        QCOMPARE(kept.size(), 1);
    }

    // Each presentation and each fade-out is announced with its token.
    void presentAndDismissAreAnnounced() {
        BannerWindow window([] { return false; });
        QSignalSpy presented(&window, &BannerWindow::presented);
        QSignalSpy fadingOut(&window, &BannerWindow::fadeOutStarted);
        window.present();
        window.present();
        // Plain QCOMPARE: presented is emitted before present returns.
        QCOMPARE(presented.size(), 2);
        QCOMPARE(presented.at(0), QVariantList{quint64(1)});
        QCOMPARE(presented.at(1), QVariantList{quint64(2)});
        window.dismiss();
        QCOMPARE(fadingOut.size(), 1);
        // fadeOutStarted carries the latest token, 2, not the first.
        QCOMPARE(fadingOut.first(), QVariantList{quint64(2)});
    }

    void withACompositorTheFadesTakeTheirTime() {
        BannerWindow window([] { return true; });
        QElapsedTimer clock;
        clock.start();
        window.present();
        QVERIFY(window.isVisible()); // the fade-in has started when present returns
        QVERIFY(window.windowOpacity() < 1.0);
        QTRY_COMPARE(window.windowOpacity(), 1.0);
        // 5 ms of slack allows for timer granularity.
        QVERIFY2(clock.elapsed() >= BannerWindow::fadeInMs - 5,
                 qPrintable(QString::number(clock.elapsed())));

        clock.restart();
        window.dismiss();
        QVERIFY(window.isVisible());
        QTRY_VERIFY(!window.isVisible());
        QVERIFY2(clock.elapsed() >= BannerWindow::fadeOutMs - 5,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(window.windowOpacity(), 0.0);
    }

    void withoutACompositorTheFadesEndAtOnce() {
        BannerWindow window([] { return false; });
        window.present();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowOpacity(), 1.0);
        window.dismiss();
        // Opacity drops at once, but the hide itself arrives later through the event loop, hence
        // the QTRY next.
        QCOMPARE(window.windowOpacity(), 0.0);
        QTRY_VERIFY(!window.isVisible());
    }

    void presentDuringAFadeOutKeepsTheCurrentAlpha() {
        BannerWindow window([] { return true; });
        window.present();
        QTRY_COMPARE(window.windowOpacity(), 1.0);
        window.dismiss();
        // Wait until the fade-out is under way but not finished.
        QTRY_VERIFY(window.windowOpacity() < 0.9);
        const double alphaBefore = window.windowOpacity();
        QVERIFY(alphaBefore > 0.0);
        window.present();
        // The fade-in starts where the fade-out stopped, not from nothing.
        QCOMPARE(window.windowOpacity(), alphaBefore);
        QVERIFY(window.isVisible());
        QTRY_COMPARE(window.windowOpacity(), 1.0);
        QVERIFY(window.isVisible());
    }

    // Without a compositor the window is cut to the panel's outline, so the desktop
    // shows in its corners; the shape follows the compositor as it comes and goes.
    void shapeFollowsTheCompositor() {
        bool compositor = false;
        // The flag is captured by reference, so changing it changes what the window sees at its
        // next present.
        BannerWindow window([&compositor] { return compositor; });
        window.present();
        QVERIFY(!window.hosting()->isTranslucent());
        QVERIFY(!window.mask().contains(QPoint(1, 1)));
        QVERIFY(!window.mask().contains(QPoint(258, 258)));
        // (8, 8) is inside the panel's square but outside its rounded corner.
        QVERIFY(!window.mask().contains(QPoint(8, 8)));
        QVERIFY(window.mask().contains(QPoint(130, 130)));
        // The panel's top edge at y 6 lies inside the mask.
        QVERIFY(window.mask().contains(QPoint(130, 6)));
        QVERIFY(window.mask().contains(QPoint(6, 130)));

        compositor = true;
        // Each present checks the compositor again and reshapes the window.
        window.present();
        QVERIFY(window.hosting()->isTranslucent());
        // An empty mask means the window is not cut at all.
        QVERIFY(window.mask().isEmpty());

        compositor = false;
        window.present();
        QVERIFY(!window.mask().isEmpty());
        QVERIFY(!window.hosting()->isTranslucent());
    }
};

// QTEST_MAIN builds the application and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(BannerWidgetsTest)
#include "BannerWidgetsTest.moc"
