// SPDX-License-Identifier: Apache-2.0
#include "settings/AboutTab.h"

#include "common/AppVersion.h"
#include "support/ImageChecks.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// Checks the About tab as shown: its texts in order, which label can be selected, the application
// icon's size and place, the symbol used when the icon cannot load, and a non-square icon keeping
// its proportions.
class AboutTabTest : public QObject {
    Q_OBJECT

private slots:
    void texts() {
        AboutTab tab;
        // Shown first so the layout has run and the labels' y positions reflect the order on
        // screen.
        tab.show();
        // Top to bottom as shown.
        QList<QLabel*> labels = tab.findChildren<QLabel*>();
        // findChildren makes no promise about layout order, so the labels are sorted by their
        // vertical position to read them top to bottom.
        std::sort(labels.begin(), labels.end(),
                  [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
        QStringList texts;
        for (const QLabel* l : labels) {
            // Labels without text, such as one showing only a picture, are left out so that
            // exactly four texts remain.
            if (!l->text().isEmpty())
                texts << l->text();
        }
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[0], QStringLiteral("Lettrix"));
        QCOMPARE(texts[1], QStringLiteral("Capture text from any part of the screen."));
        QCOMPARE(texts[2], AppVersion::full());
        QVERIFY(texts[3].startsWith(QChar(0x00A9)));
        // Only the version can be selected and copied.
        for (const QLabel* l : tab.findChildren<QLabel*>()) {
            const bool selectable = l->textInteractionFlags() & Qt::TextSelectableByMouse;
            QCOMPARE(selectable, l == tab.version());
        }
        // QFont::fixedPitch reports what was asked for, QFontInfo what was resolved, so either one
        // being fixed-pitch is enough.
        QVERIFY(tab.version()->font().fixedPitch() ||
                QFontInfo(tab.version()->font()).fixedPitch());
    }

    void applicationIcon() {
        AboutTab tab;
        tab.show();
        QVERIFY(tab.showsApplicationIcon());
        QCOMPARE(tab.icon()->size(), QSize(96, 96));
        const QImage image = tab.icon()->pixmap().toImage();
        // The pixmap is in device pixels: at a ratio of 2 a 96×96 label holds a 192×192 image.
        QCOMPARE(image.size(), QSize(96, 96) * tab.devicePixelRatioF());
        // More than half of the 9216 logical pixels, 4608, must be visible, so a blank or mostly
        // transparent image fails.
        QVERIFY(ImageChecks::visiblePixels(image) > 96 * 96 / 2);
        // Centred across the page, and at least 8 + 24 from the top.
        const QRect icon = tab.icon()->geometry();
        // One pixel of slack for the integer halving of an odd width.
        QVERIFY(qAbs(icon.center().x() - tab.width() / 2) <= 1);
        QVERIFY(icon.top() >= 32);
    }

    void symbolStandsInWithoutAnIcon() {
        // A resource path that loads nothing, so the tab must fall back to its symbol.
        AboutTab tab(QStringLiteral(":/nothing/here.svg"));
        tab.show();
        QVERIFY(!tab.showsApplicationIcon());
        QCOMPARE(tab.icon()->size(), QSize(96, 96));
        const QImage image = tab.icon()->pixmap().toImage();
        // Dividing by the image's ratio gives logical size: a 64×64 symbol inside the 96×96 label.
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(64, 64));
        QCOMPARE(ImageChecks::dominantColor(image), tab.palette().color(QPalette::Highlight));
    }

    void oblongIconKeepsItsShape() {
        QTemporaryDir dir;
        QImage wide(300, 100, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        const QString path = dir.filePath("wide.png");
        QVERIFY(wide.save(path));
        AboutTab tab(path);
        tab.show();
        QVERIFY(tab.showsApplicationIcon());
        const QImage shown = tab.icon()->pixmap().toImage();
        // A 300×100 image scaled to a width of 96 keeps its 3:1 ratio: 96×32.
        QCOMPARE(shown.size() / shown.devicePixelRatio(), QSize(96, 32));
    }
};

QTEST_MAIN(AboutTabTest)
#include "AboutTabTest.moc"
