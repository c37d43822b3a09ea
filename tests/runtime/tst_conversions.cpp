#include "runtime/conversions.h"
#include "runtime/runtimeerror.h"

#include <QTest>

#include <functional>
#include <limits>
#include <optional>

using namespace runtime;

namespace {

// The runtime error number the call throws, or nothing when it returns.
std::optional<qint32> errorNumberOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const RuntimeError &error) {
        return error.number();
    }
    return std::nullopt;
}

} // namespace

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
    if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
        QCOMPARE(integerToText(qint16(value)), text);
}

// The whole 16-bit range, both ways: every text written is read as the value it came from, and
// every value read writes the text it was read from.
void TestConversions::everyInt16ReadsBackAsItself()
{
    for (qint32 value = std::numeric_limits<qint16>::min();
         value <= std::numeric_limits<qint16>::max(); ++value) {
        const QString text = integerToText(qint16(value));
        const qint16 read = textToIntegerOrThrow(text);
        if (read != value || textToInteger(text) != read)
            QFAIL(qPrintable(QStringLiteral("%1 read back as %2").arg(text).arg(read)));
    }
}

void TestConversions::textToIntegerRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("number");

    const qint32 mismatch = errors::TypeMismatch;
    const qint32 overflow = errors::Overflow;
    QTest::newRow("empty") << "" << mismatch;
    QTest::newRow("blank before") << " 1" << mismatch;
    QTest::newRow("blank after") << "1 " << mismatch;
    QTest::newRow("blank only") << " " << mismatch;
    QTest::newRow("plus sign") << "+1" << mismatch;
    QTest::newRow("leading zero") << "01" << mismatch;
    QTest::newRow("two zeros") << "00" << mismatch;
    QTest::newRow("minus zero") << "-0" << mismatch;
    QTest::newRow("minus only") << "-" << mismatch;
    QTest::newRow("minus twice") << "--1" << mismatch;
    QTest::newRow("fraction") << "1.0" << mismatch;
    QTest::newRow("exponent") << "1e3" << mismatch;
    QTest::newRow("hexadecimal") << "0x10" << mismatch;
    QTest::newRow("word") << "abc" << mismatch;
    QTest::newRow("Boolean text") << "True" << mismatch;
    QTest::newRow("Arabic-Indic digit one") << QStringLiteral("\u0661") << mismatch;
    QTest::newRow("fullwidth digit one") << QStringLiteral("\uFF11") << mismatch;
    QTest::newRow("line break after") << "1\n" << mismatch;
    QTest::newRow("leading zeros beyond range: form before range") << "0040000" << mismatch;
    QTest::newRow("one above 16 bits") << "32768" << overflow;
    QTest::newRow("one below 16 bits") << "-32769" << overflow;
    QTest::newRow("beyond 32 bits, no wrap") << "4294967297" << overflow;
    QTest::newRow("twenty digits") << "99999999999999999999" << overflow;
    QTest::newRow("twenty digits negative") << "-99999999999999999999" << overflow;
}

void TestConversions::textToIntegerRefuses()
{
    QFETCH(QString, text);
    QFETCH(qint32, number);

    QCOMPARE(errorNumberOf([&] { textToIntegerOrThrow(text); }), number);
    QCOMPARE(textToInteger(text), std::nullopt);
}

void TestConversions::booleanRoundTrip_data()
{
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("true") << true << "True";
    QTest::newRow("false") << false << "False";
}

void TestConversions::booleanRoundTrip()
{
    QFETCH(bool, value);
    QFETCH(QString, text);

    QCOMPARE(booleanToText(value), text);
    QCOMPARE(textToBooleanOrThrow(text), value);
    QCOMPARE(textToBoolean(text), value);
}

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

    QCOMPARE(errorNumberOf([&] { textToBooleanOrThrow(text); }), errors::TypeMismatch);
    QCOMPARE(textToBoolean(text), std::nullopt);
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
