// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nameorder.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <vector>

using namespace runtime;

namespace {

// Names of the kinds a folder holds, many of them equal but for case or for their number, so
// that the order has ties to break at every level.
std::vector<QString> manyNames(int count)
{
    const QStringList stems{
        QStringLiteral("ReadMe"), QStringLiteral("readme"),  QStringLiteral(u"Résumé"),
        QStringLiteral("Resume"), QStringLiteral(u"Äpfel"),  QStringLiteral("apfel"),
        QStringLiteral(u"Отчёт"), QStringLiteral(u"ΣΎΝΟΨΗ"), QStringLiteral("Disc"),
        QStringLiteral("DISC"),   QStringLiteral("a_b-c.d"), QStringLiteral(u"\U00010428x")};
    std::vector<QString> names;
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        names.push_back(stems[i % stems.size()] + QLatin1Char(' ') + QString::number(i % 997));
    return names;
}

std::vector<QString> shuffled(std::vector<QString> names, unsigned seed)
{
    std::mt19937 generator(seed);
    std::shuffle(names.begin(), names.end(), generator);
    return names;
}

} // namespace

class TestNameOrder : public QObject
{
    Q_OBJECT

private slots:
    void sortsLargeListsLikeSmallOnes_data();
    void sortsLargeListsLikeSmallOnes();
};

void TestNameOrder::sortsLargeListsLikeSmallOnes_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one stretch") << 100;
    QTest::newRow("several stretches of uneven size") << 20011;
}

// A large list is keyed and sorted in stretches and then merged; the result must be the order
// that the same names get two at a time, whatever order they came in.
void TestNameOrder::sortsLargeListsLikeSmallOnes()
{
    QFETCH(int, count);
    const NameOrder order;
    const std::vector<QString> names = manyNames(count);
    std::vector<QString> sorted = shuffled(names, 1);
    order.sort(sorted);

    std::vector<QString> again = shuffled(names, 2);
    order.sort(again);
    QVERIFY(sorted == again);

    std::vector<QString> expectedSet = names;
    std::vector<QString> sortedSet = sorted;
    std::sort(expectedSet.begin(), expectedSet.end());
    std::sort(sortedSet.begin(), sortedSet.end());
    QVERIFY(sortedSet == expectedSet);

    for (size_t i = 1; i < sorted.size(); ++i) {
        std::vector<QString> pair{sorted[i], sorted[i - 1]};
        order.sort(pair);
        if (pair[0] != sorted[i - 1] && pair[0] != pair[1])
            QFAIL(qPrintable(
                QStringLiteral("\"%1\" is listed before \"%2\"").arg(sorted[i - 1], sorted[i])));
    }
}

QTEST_APPLESS_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
