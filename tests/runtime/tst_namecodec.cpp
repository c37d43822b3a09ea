// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/casemap.h"
#include "runtime/namecodec.h"

#include <QTest>

#include <algorithm>

using namespace runtime;

namespace {

// Builds text from single UTF-16 code units, since a lone surrogate cannot be written as a
// universal character name in a literal. Nothing is checked or paired up, so ill-formed text comes
// out just as it was given.
QString units(std::initializer_list<char16_t> codeUnits)
{
    QString text;
    for (const char16_t unit : codeUnits)
        text.append(QChar(unit));
    return text;
}

// An undecodable byte is carried as 0xDC00 plus its value, so 80 to FF become U+DC80 to U+DCFF.
// Units are looked at one by one, so the low half of a valid pair counts too: U+10480 is D801
// DC80. The question therefore suits bytes already known to be invalid.
bool holdsEscape(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar unit) {
        return unit.unicode() >= 0xDC80 && unit.unicode() <= 0xDCFF;
    });
}

} // namespace

// Checks that any bytes a name can hold survive decodeName() followed by encodeName(), that
// isRepresentableName() refuses text which no name decodes to, and that case conversion passes
// over the escapes of undecodable bytes.
class TestNameCodec : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void roundTripsEveryByteString_data();
    void roundTripsEveryByteString();
    void roundTripsEveryPairOfBytes();
    void refusesTextNoNameCanHold_data();
    void refusesTextNoNameCanHold();
    void caseConversionKeepsUndecodableBytes_data();
    void caseConversionKeepsUndecodableBytes();
};

void TestNameCodec::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("ReadMe.TXT") << QStringLiteral("ReadMe.TXT");
    QTest::newRow("two-byte letter") << QByteArray("caf\xC3\xA9") << QStringLiteral(u"café");
    QTest::newRow("three-byte letter") << QByteArray("\xE2\xB1\xAF") << QStringLiteral(u"Ɐ");
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    QTest::newRow("four-byte character becomes a surrogate pair")
        << QByteArray("\xF0\x9F\x98\x80") << units({0xD83D, 0xDE00});
    QTest::newRow("highest code point")
        << QByteArray("\xF4\x8F\xBF\xBF") << units({0xDBFF, 0xDFFF});
    QTest::newRow("Latin-1 byte escapes")
        << QByteArray("caf\xE9") << units({'c', 'a', 'f', 0xDCE9});
    QTest::newRow("stray continuation byte") << QByteArray("a\x80z") << units({'a', 0xDC80, 'z'});
    // C0 AF would be a slash written in two bytes, a form UTF-8 forbids. Decoded as one, it would
    // split a single name into two path parts.
    QTest::newRow("overlong slash escapes bytewise")
        << QByteArray("\xC0\xAF") << units({0xDCC0, 0xDCAF});
    QTest::newRow("overlong three-byte form")
        << QByteArray("\xE0\x80\xAF") << units({0xDCE0, 0xDC80, 0xDCAF});
    QTest::newRow("overlong four-byte form")
        << QByteArray("\xF0\x8F\xBF\xBF") << units({0xDCF0, 0xDC8F, 0xDCBF, 0xDCBF});
    QTest::newRow("encoded high surrogate escapes bytewise")
        << QByteArray("\xED\xA0\x80") << units({0xDCED, 0xDCA0, 0xDC80});
    // ED B3 A9 would decode to U+DCE9, the very escape that stands for the single byte E9. Two
    // different names would then share one text, so all three bytes are escaped.
    QTest::newRow("encoded escape surrogate escapes bytewise")
        << QByteArray("\xED\xB3\xA9") << units({0xDCED, 0xDCB3, 0xDCA9});
    QTest::newRow("past U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << units({0xDCF4, 0xDC90, 0xDC80, 0xDC80});
    QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80")
                                  << units({0xDCF5, 0xDC80, 0xDC80, 0xDC80});
    // Each byte of a broken sequence is escaped by itself, and what follows it is decoded afresh:
    // in the next row the z stays a z.
    QTest::newRow("truncated sequence at the end")
        << QByteArray("ab\xE2\xB1") << units({'a', 'b', 0xDCE2, 0xDCB1});
    QTest::newRow("truncated sequence before ASCII")
        << QByteArray("\xF0\x9F\x98z") << units({0xDCF0, 0xDC9F, 0xDC98, 'z'});
    QTest::newRow("escape next to a valid letter")
        << QByteArray("\xFF\xC3\xA9") << units({0xDCFF, 0x00E9});
}

void TestNameCodec::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeName(bytes), text);
    QCOMPARE(encodeName(text), bytes);
}

void TestNameCodec::roundTripsEveryByteString_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // Starts at 1, because a file name cannot hold a NUL byte.
    QTest::newRow("every byte once") << [] {
        QByteArray all;
        for (int byte = 1; byte < 256; ++byte)
            all.append(char(byte));
        return all;
    }();
    QTest::newRow("mixed valid and invalid")
        << QByteArray("\xC3\xA9\xC3\xF0\x9F\x98\x80\xF0\x9F\xED\xBF\xBF\xEF\xBF\xBF\xC2");
    QTest::newRow("windows-1252 name") << QByteArray("R\xE9sum\xE9 \x93quoted\x94.doc");
    // ED B2 80 is how U+DC80, the escape of byte 80, would be encoded; the last 80 is a stray
    // byte.
    QTest::newRow("bytes that look like an escape's encoding") << QByteArray("\xED\xB2\x80\x80");
}

void TestNameCodec::roundTripsEveryByteString()
{
    QFETCH(QByteArray, bytes);
    const QString text = decodeName(bytes);
    QCOMPARE(encodeName(text), bytes);
    // The empty row is let through whatever the function answers, so this test settles nothing
    // about empty names.
    QVERIFY(isRepresentableName(text) || bytes.isEmpty());
}

// Every lead byte with every following byte, and again with a tail behind it: the decoder's
// ranges are where an off-by-one hides. Qt's own strict UTF-8 decoder is the reference for
// what is valid.
void TestNameCodec::roundTripsEveryPairOfBytes()
{
    for (int first = 1; first < 256; ++first) {
        for (int second = 1; second < 256; ++second) {
            // The tail 80 80 can complete a three-byte or four-byte sequence, x breaks one off,
            // and the empty tail ends the name in the middle of it. That makes 255 × 255 × 3 =
            // 195075 byte strings.
            for (const QByteArray &tail : {QByteArray(), QByteArray("\x80\x80"), QByteArray("x")}) {
                const QByteArray bytes = QByteArray(1, char(first)) + char(second) + tail;
                const QString text = decodeName(bytes);
                if (encodeName(text) != bytes)
                    QFAIL(qPrintable(QStringLiteral("no round trip for %1")
                                         .arg(QString::fromLatin1(bytes.toHex(' ')))));
                if (!isRepresentableName(text))
                    QFAIL(qPrintable(QStringLiteral("decoded %1 is refused")
                                         .arg(QString::fromLatin1(bytes.toHex(' ')))));
                const QString reference = QString::fromUtf8(bytes);
                // fromUtf8() puts U+FFFD where bytes are invalid. No string made here encodes that
                // character itself, EF BF BD, because a third byte is either 80 or x, so finding
                // it does mean invalid input.
                const bool valid = !reference.contains(QChar::ReplacementCharacter);
                // Valid bytes must decode exactly as Qt decodes them; for invalid ones it is
                // enough that an escape appears, as the round trip above has already fixed its
                // value.
                if (valid ? text != reference : !holdsEscape(text))
                    QFAIL(qPrintable(QStringLiteral("%1 decoded wrongly")
                                         .arg(QString::fromLatin1(bytes.toHex(' ')))));
            }
        }
    }
}

void TestNameCodec::refusesTextNoNameCanHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("representable");

    QTest::newRow("plain") << QStringLiteral("plain.txt") << true;
    QTest::newRow("surrogate pair") << units({'a', 0xD83D, 0xDE00}) << true;
    QTest::newRow("escape") << units({'a', 0xDC80}) << true;
    QTest::newRow("NUL would cut the name short") << units({'a', 0, 'b'}) << false;
    QTest::newRow("lone high surrogate") << units({'a', 0xD800}) << false;
    QTest::newRow("high surrogate before a letter") << units({0xD800, 'a'}) << false;
    // DC7F and DD00 are the direct neighbours of the escape range, so a bound that is off by one
    // shows here.
    QTest::newRow("low surrogate below the escapes") << units({0xDC7F}) << false;
    QTest::newRow("low surrogate above the escapes") << units({0xDD00}) << false;
    // The bytes of these escapes are the UTF-8 of "ä": this text and "ä" would name one item.
    QTest::newRow("escapes that spell valid UTF-8") << units({'a', 0xDCC3, 0xDCA4}) << false;
    // After C3 a continuation byte would have to follow, and a second C3 is none. These bytes
    // decode to just these two escapes, so the text belongs to exactly one name.
    QTest::newRow("escapes that spell no character") << units({'a', 0xDCC3, 0xDCC3}) << true;
}

void TestNameCodec::refusesTextNoNameCanHold()
{
    QFETCH(QString, text);
    QFETCH(bool, representable);
    QCOMPARE(isRepresentableName(text), representable);
}

void TestNameCodec::caseConversionKeepsUndecodableBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("upper");
    QTest::addColumn<QByteArray>("lower");

    // The lone E9 would be a small e-acute in Latin-1 but stays as it is, while the same letter in
    // proper UTF-8, C3 A9, becomes C3 89.
    QTest::newRow("Latin-1 e-acute between letters")
        << QByteArray("Caf\xE9 b\xC3\xA9.txt") << QByteArray("CAF\xE9 B\xC3\x89.TXT")
        << QByteArray("caf\xE9 b\xC3\xA9.txt");
    QTest::newRow("invalid bytes that are letters in Latin-1")
        << QByteArray("\xC4pfel\xD6l") << QByteArray("\xC4PFEL\xD6L")
        << QByteArray("\xC4pfel\xD6l");
    QTest::newRow("encoded surrogate stays")
        << QByteArray("x\xED\xA0\x80y") << QByteArray("X\xED\xA0\x80Y")
        << QByteArray("x\xED\xA0\x80y");
    // U+10428 becomes U+10400. In UTF-16 each is a surrogate pair, so the conversion has to take
    // both units together.
    QTest::newRow("four-byte letter converts")
        << QByteArray("\xF0\x90\x90\xA8-\xFF") << QByteArray("\xF0\x90\x90\x80-\xFF")
        << QByteArray("\xF0\x90\x90\xA8-\xFF");
}

void TestNameCodec::caseConversionKeepsUndecodableBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, upper);
    QFETCH(QByteArray, lower);
    QCOMPARE(encodeName(toUpperCase(decodeName(bytes))), upper);
    // The lower case is made from the upper one and not from the first column, so a letter that
    // was raised also has to find its way back.
    QCOMPARE(encodeName(toLowerCase(decodeName(upper))), lower);
}

QTEST_APPLESS_MAIN(TestNameCodec)
#include "tst_namecodec.moc"
