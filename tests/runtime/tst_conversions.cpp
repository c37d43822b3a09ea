// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/conversions.h"

#include <QTest>

#include <limits>
#include <optional>

using namespace runtime;

// Checks the text forms of integers and Booleans in both directions. Writing has one exact form
// per value, and reading accepts that form alone: anything else gives an empty optional, never a
// nearby value. The refusal tables therefore hold texts that a more lenient reader would take.
class TestConversions : public QObject
{
    Q_OBJECT

private slots:
    void integerToTextIsPlainDecimal_data();
    void integerToTextIsPlainDecimal();
    void everyInt16ReadsBackAsItself();
    void textToIntegerRefuses_data();
    void textToIntegerRefuses();
    void booleanRoundTrip_data();
    void booleanRoundTrip();
    void textToBooleanRefuses_data();
    void textToBooleanRefuses();
};

// The rows sit on the limits of 16 and 32 bits. The 32-bit bottom matters most, since its positive
// counterpart does not fit in a qint32 and negating it would overflow.
void TestConversions::integerToTextIsPlainDecimal_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("a check state") << 2 << "2";
    QTest::newRow("negative") << -1 << "-1";
    QTest::newRow("16-bit top") << 32767 << "32767";
    QTest::newRow("16-bit bottom") << -32768 << "-32768";
    QTest::newRow("beyond 16 bits") << 100000 << "100000";
    QTest::newRow("32-bit top") << std::numeric_limits<qint32>::max() << "2147483647";
    QTest::newRow("32-bit bottom") << std::numeric_limits<qint32>::min() << "-2147483648";
}

void TestConversions::integerToTextIsPlainDecimal()
{
    QFETCH(qint32, value);
    QFETCH(QString, text);

    QCOMPARE(integerToText(value), text);
    // Values that fit must give the same text when passed as a qint16. 100000 is kept out because
    // the cast would turn it into -31072.
    if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
        QCOMPARE(integerToText(qint16(value)), text);
}

// The whole 16-bit range, both ways: every text written is read as the value it came from, and
// every value read writes the text it was read from.
void TestConversions::everyInt16ReadsBackAsItself()
{
    // The counter is wider than the values it runs through: a qint16 can never exceed 32767, so
    // the loop would not end.
    for (qint32 value = std::numeric_limits<qint16>::min();
         value <= std::numeric_limits<qint16>::max(); ++value) {
        const QString text = integerToText(qint16(value));
        const std::optional<qint16> read = textToInteger(text);
        // An empty optional is unequal to every value, so a refused text fails here too. The 0
        // from value_or only fills the message.
        if (read != value)
            QFAIL(qPrintable(QStringLiteral("%1 read back as %2").arg(text).arg(read.value_or(0))));
    }
}

// The rows break the form first (blanks, signs, extra zeros, other notations, digits outside
// ASCII) and then the 16-bit range.
void TestConversions::textToIntegerRefuses_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blank before") << " 1";
    QTest::newRow("blank after") << "1 ";
    QTest::newRow("blank only") << " ";
    // A sign is allowed only as a minus before a number other than zero, which is what
    // integerToText writes.
    QTest::newRow("plus sign") << "+1";
    QTest::newRow("leading zero") << "01";
    QTest::newRow("two zeros") << "00";
    QTest::newRow("minus zero") << "-0";
    QTest::newRow("minus only") << "-";
    QTest::newRow("minus twice") << "--1";
    QTest::newRow("fraction") << "1.0";
    QTest::newRow("exponent") << "1e3";
    QTest::newRow("hexadecimal") << "0x10";
    QTest::newRow("word") << "abc";
    QTest::newRow("Boolean text") << "True";
    // Unicode counts this and the next one as decimal digits, so a test for digits in general
    // would let them through.
    QTest::newRow("Arabic-Indic digit one") << QStringLiteral("\u0661");
    QTest::newRow("fullwidth digit one") << QStringLiteral("\uFF11");
    QTest::newRow("line break after") << "1\n";
    QTest::newRow("leading zeros beyond range: form before range") << "0040000";
    // The first values beyond each end, where a bound that is off by one would show.
    QTest::newRow("one above 16 bits") << "32768";
    QTest::newRow("one below 16 bits") << "-32769";
    // This is 2^32 + 1; cut to its low 32 or 16 bits it would read as 1.
    QTest::newRow("beyond 32 bits, no wrap") << "4294967297";
    // Too large even for 64 bits, so reading into a wider integer and checking the range
    // afterwards is not enough without an overflow check.
    QTest::newRow("twenty digits") << "99999999999999999999";
    QTest::newRow("twenty digits negative") << "-99999999999999999999";
}

void TestConversions::textToIntegerRefuses()
{
    QFETCH(QString, text);

    QCOMPARE(textToInteger(text), std::nullopt);
}

void TestConversions::booleanRoundTrip_data()
{
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("true") << true << "True";
    QTest::newRow("false") << false << "False";
}

// Both directions use the same row, so the text written is exactly the text that must be read.
void TestConversions::booleanRoundTrip()
{
    QFETCH(bool, value);
    QFETCH(QString, text);

    QCOMPARE(booleanToText(value), text);
    QCOMPARE(textToBoolean(text), value);
}

// Case, blanks and quoting all count, and numbers are not taken as Booleans, not even 0, 1 and -1.
void TestConversions::textToBooleanRefuses_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("lower case true") << "true";
    QTest::newRow("lower case false") << "false";
    QTest::newRow("upper case") << "TRUE";
    QTest::newRow("one") << "1";
    QTest::newRow("zero") << "0";
    QTest::newRow("minus one") << "-1";
    QTest::newRow("yes") << "Yes";
    QTest::newRow("blank before") << " True";
    QTest::newRow("blank after") << "False ";
    QTest::newRow("file literal") << "#TRUE#";
}

void TestConversions::textToBooleanRefuses()
{
    QFETCH(QString, text);

    QCOMPARE(textToBoolean(text), std::nullopt);
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
