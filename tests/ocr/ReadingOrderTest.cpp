// SPDX-License-Identifier: Apache-2.0
#include "ocr/ReadingOrder.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <set>

using ocr::Observation;

namespace {

// Observations named A, B, C... in delivery order.
std::vector<Observation> delivered(const QList<QRectF>& boxes) {
    std::vector<Observation> observations;
    for (int i = 0; i < boxes.size(); ++i)
        observations.push_back({boxes[i], {QString(QChar('A' + i))}});
    return observations;
}

// "A B / C": the names of each line, lines separated by " / ".
QString describe(const std::vector<ocr::Line>& lines) {
    QStringList out;
    for (const ocr::Line& line : lines) {
        QStringList names;
        for (const Observation* o : line)
            names << o->candidates.first();
        out << names.join(' ');
    }
    return out.join(" / ");
}

std::vector<std::size_t> flattened(const std::vector<ocr::Line>& lines,
                                   const std::vector<Observation>& input) {
    std::vector<std::size_t> order;
    for (const ocr::Line& line : lines) {
        for (const Observation* o : line)
            order.push_back(std::size_t(o - input.data()));
    }
    return order;
}

// Straight insertion sort as a reader would do it by hand: each fragment moves forward
// past every neighbour it is read before, comparing itself with the one just in front.
std::vector<std::size_t> referenceInsertionSort(const std::vector<Observation>& input) {
    std::vector<std::size_t> order(input.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 1; i < order.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            if (!ocr::isReadBefore(input[order[j]].boundingBox, input[order[j - 1]].boundingBox))
                break;
            std::swap(order[j], order[j - 1]);
        }
    }
    return order;
}

// Every line holds fragments on the row of its first one; a new line starts exactly when
// a fragment is off the row of the previous line's first fragment.
void verifyGrouping(const std::vector<ocr::Line>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QVERIFY(!lines[i].empty());
        for (std::size_t j = 1; j < lines[i].size(); ++j)
            QVERIFY(ocr::onSameRow(lines[i][j]->boundingBox, lines[i][0]->boundingBox));
        if (i > 0)
            QVERIFY(!ocr::onSameRow(lines[i][0]->boundingBox, lines[i - 1][0]->boundingBox));
    }
}

void verifyPermutation(std::vector<std::size_t> order, std::size_t n) {
    std::sort(order.begin(), order.end());
    std::vector<std::size_t> all(n);
    std::iota(all.begin(), all.end(), 0);
    QCOMPARE(order, all);
}

// Fragments of one text size on rows close enough together that the same-row relation is
// often not transitive: the case where the sorting algorithm shows.
std::vector<Observation> randomFragments(QRandomGenerator& random, int n) {
    std::vector<Observation> observations;
    for (int i = 0; i < n; ++i) {
        const double height = 0.01 + random.bounded(3) * 0.01;
        const double centre = random.bounded(40) * 0.012 + random.bounded(0.01);
        const double left = random.bounded(8) * 0.1;
        observations.push_back({QRectF(left, centre - height / 2, 0.08, height), {QString()}});
    }
    return observations;
}

} // namespace

class ReadingOrderTest : public QObject {
    Q_OBJECT

private slots:
    void cases_data() {
        QTest::addColumn<QList<QRectF>>("boxes");
        QTest::addColumn<QString>("lines");
        QTest::newRow("empty") << QList<QRectF>() << "";
        QTest::newRow("one") << QList<QRectF>{{0.1, 0.16, 0.2, 0.04}} << "A";
        QTest::newRow("one row, delivered right to left")
            << QList<QRectF>{{0.40, 0.16, 0.20, 0.04}, {0.10, 0.16, 0.20, 0.04}} << "B A";
        QTest::newRow("two rows, the higher first")
            << QList<QRectF>{{0.10, 0.46, 0.30, 0.04}, {0.10, 0.16, 0.30, 0.04}} << "B / A";
        QTest::newRow("slanted row")
            << QList<QRectF>{{0.10, 0.460, 0.20, 0.04}, {0.40, 0.445, 0.20, 0.04}} << "A B";
        QTest::newRow("small word beside a heading")
            << QList<QRectF>{{0.10, 0.20, 0.50, 0.20}, {0.70, 0.27, 0.10, 0.02}} << "B / A";
        QTest::newRow("centre difference equal to the tolerance")
            << QList<QRectF>{{0.1, 0.375, 0.2, 0.25}, {0.5, 0.25, 0.2, 0.25}} << "B / A";
        QTest::newRow("anchor, delivered A B C") << QList<QRectF>{{0.0, 0.480, 0.2, 0.04},
                                                                  {0.3, 0.465, 0.2, 0.04},
                                                                  {0.6, 0.450, 0.2, 0.04}}
                                                 << "A B / C";
        QTest::newRow("anchor, delivered C B A") << QList<QRectF>{{0.6, 0.450, 0.2, 0.04},
                                                                  {0.3, 0.465, 0.2, 0.04},
                                                                  {0.0, 0.480, 0.2, 0.04}}
                                                 << "B A C";
        QTest::newRow("identical boxes keep their order")
            << QList<QRectF>{{0.2, 0.55, 0.3, 0.05}, {0.2, 0.55, 0.3, 0.05}} << "A B";
        QTest::newRow("equal heights, equal left edges, one row")
            << QList<QRectF>{{0.5, 0.55, 0.1, 0.05}, {0.5, 0.54, 0.2, 0.05}} << "A B";
        QTest::newRow("zero heights at one place")
            << QList<QRectF>{{0.3, 0.7, 0.2, 0.0}, {0.3, 0.7, 0.2, 0.0}} << "A / B";
        QTest::newRow("negative size is read standardised")
            << QList<QRectF>{{0.6, 0.20, -0.2, -0.04}, {0.1, 0.16, 0.2, 0.04}} << "B A";
    }
    void cases() {
        QFETCH(QList<QRectF>, boxes);
        QFETCH(QString, lines);
        const std::vector<Observation> input = delivered(boxes);
        QCOMPARE(describe(ocr::linesInReadingOrder(input)), lines);
    }

    void sameRowToleranceIsStrict() {
        const QRectF a(0, 0.5, 0.1, 0.04);
        QVERIFY(ocr::onSameRow(a, a.translated(0.3, 0.0199)));
        QVERIFY(!ocr::onSameRow(a, a.translated(0.3, 0.02)));
        QVERIFY(!ocr::onSameRow(QRectF(0, 0.5, 0.1, 0), QRectF(0, 0.5, 0.1, 0.04)));
    }

    // Below 64 fragments the result is that of the straight insertion sort, so for the
    // same input it matches the hand-written reference, non-transitive rows included.
    void smallListsMatchInsertionSort() {
        QRandomGenerator random(20240303);
        for (int round = 0; round < 400; ++round) {
            const int n = int(random.bounded(64));
            const std::vector<Observation> input = randomFragments(random, n);
            const std::vector<ocr::Line> lines = ocr::linesInReadingOrder(input);
            const std::vector<std::size_t> order = flattened(lines, input);
            QCOMPARE(order, referenceInsertionSort(input));
            verifyGrouping(lines);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("round %1, %2 fragments").arg(round).arg(n)));
        }
    }

    // From 64 on the merge sort takes over: still every fragment exactly once, lines never
    // empty and grouped against their first fragment.
    void largeListsKeepEveryFragment() {
        QRandomGenerator random(77);
        for (int round = 0; round < 200; ++round) {
            const int n = 64 + int(random.bounded(400));
            const std::vector<Observation> input = randomFragments(random, n);
            const std::vector<ocr::Line> lines = ocr::linesInReadingOrder(input);
            verifyPermutation(flattened(lines, input), input.size());
            verifyGrouping(lines);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("round %1, %2 fragments").arg(round).arg(n)));
        }
    }

    // Rows far apart make the order a proper one (higher row first, then left edge), and a
    // stable sort then has exactly one answer, whatever the algorithm. Many equal boxes
    // and long ascending and descending runs exercise the runs and merges.
    void largeListsSortLikeAStableSort_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("delivery");
        for (int count : {64, 65, 127, 128, 500, 2000}) {
            for (const char* delivery : {"random", "reading order", "reversed", "runs"})
                QTest::addRow("%d %s", count, delivery) << count << QString(delivery);
        }
    }
    void largeListsSortLikeAStableSort() {
        QFETCH(int, count);
        QFETCH(QString, delivery);
        QRandomGenerator random{quint32(count)};
        std::vector<Observation> input;
        for (int i = 0; i < count; ++i) {
            const int row = int(random.bounded(12));
            const int column = int(random.bounded(6));
            input.push_back({QRectF(column * 0.15, 0.06 + row * 0.07, 0.1, 0.04), {QString()}});
        }
        auto key = [](const Observation& o) {
            return std::pair(o.boundingBox.center().y(), o.boundingBox.left());
        };
        if (delivery == "reading order" || delivery == "reversed") {
            std::stable_sort(
                input.begin(), input.end(),
                [&](const Observation& a, const Observation& b) { return key(a) < key(b); });
            if (delivery == "reversed")
                std::reverse(input.begin(), input.end());
        } else if (delivery == "runs") {
            for (std::size_t at = 0; at < input.size(); at += 37) {
                auto end = input.begin() + std::ptrdiff_t(std::min(input.size(), at + 37));
                std::stable_sort(
                    input.begin() + std::ptrdiff_t(at), end,
                    [&](const Observation& a, const Observation& b) { return key(a) < key(b); });
                if ((at / 37) % 2)
                    std::reverse(input.begin() + std::ptrdiff_t(at), end);
            }
        }
        std::vector<std::size_t> expected(input.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
            return key(input[a]) < key(input[b]);
        });

        const std::vector<ocr::Line> lines = ocr::linesInReadingOrder(input);
        QCOMPARE(flattened(lines, input), expected);
        verifyGrouping(lines);
        std::set<double> rows;
        for (const Observation& o : input)
            rows.insert(o.boundingBox.y());
        QCOMPARE(lines.size(), rows.size());
    }
};

QTEST_GUILESS_MAIN(ReadingOrderTest)
#include "ReadingOrderTest.moc"
