// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Names as the terminal run shows them: one line each, and no two names alike.

#include "runtime/namecodec.h"
#include "terminal/terminalquote.h"

#include <QTest>

// Checks how raw name bytes come out after runtime::decodeName and then
// terminal::quotedForTerminal, the path both tests take. The rows of quotes_data() fix the exact
// text for one kind of character each, and tellsNamesApart() compares pairs of names that a
// careless escape would show alike.
class TestTerminalQuote : public QObject
{
    Q_OBJECT

private slots:
    void quotes_data();
    void quotes();
    void tellsNamesApart();
};

void TestTerminalQuote::quotes_data()
{
    QTest::addColumn<QByteArray>("name"); // the name's bytes
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << QByteArray("IMG_0001.JPG") << R"("IMG_0001.JPG")";
    QTest::newRow("spaces stay") << QByteArray("My Photo.jpg") << R"("My Photo.jpg")";
    QTest::newRow("quote and backslash escaped") << QByteArray(R"(a"b\c)") << R"("a\"b\\c")";
    QTest::newRow("newline, tab and return") << QByteArray("a\nb\tc\rd") << R"("a\nb\tc\rd")";
    // The literals are split because a hex escape takes in every hex digit after it: "\x01b" would
    // be the single byte 1B.
    QTest::newRow("other control characters in hex") << QByteArray("a\x01"
                                                                   "b\x1b"
                                                                   "c\x7f")
                                                     << R"("a\x01b\x1Bc\x7F")";
    QTest::newRow("letters with marks stay")
        << QByteArray("\xc3\x84pfel.txt") << QString::fromUtf8("\"\xc3\x84pfel.txt\"");
    QTest::newRow("beyond 16 bits stays")
        << QByteArray("\xf0\x9f\x98\x80.png") << QString::fromUtf8("\"\xf0\x9f\x98\x80.png\"");
    QTest::newRow("a byte that is no UTF-8 in hex")
        << QByteArray("bad\xffname") << R"("bad\xFFname")";
    // C3 opens a two-byte UTF-8 sequence that the name ends without completing, so it is shown as
    // a byte.
    QTest::newRow("a cut sequence in hex") << QByteArray("cut\xc3") << R"("cut\xC3")";
    // C2 85 is valid UTF-8 for the one character U+0085, hence one escape by code point and not
    // two by byte.
    QTest::newRow("a C1 control as a code point") << QByteArray("c1\xc2\x85") << R"("c1\u0085")";
}

void TestTerminalQuote::quotes()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    const QString quoted = terminal::quotedForTerminal(runtime::decodeName(name));
    QCOMPARE(quoted, shown);
    QVERIFY(!quoted.contains(u'\n'));
}

// A name that spells an escape itself is told from the name the escape stands for.
void TestTerminalQuote::tellsNamesApart()
{
    const QString byte = terminal::quotedForTerminal(runtime::decodeName("a\xff"));
    // Here the backslash is part of the name and gets doubled, giving "a\\xFF" against "a\xFF" for
    // the byte.
    const QString spelled = terminal::quotedForTerminal(runtime::decodeName(R"(a\xFF)"));
    const QString newline = terminal::quotedForTerminal(runtime::decodeName("a\n"));
    const QString spelledNewline = terminal::quotedForTerminal(runtime::decodeName(R"(a\n)"));
    QCOMPARE_NE(byte, spelled);
    QCOMPARE_NE(newline, spelledNewline);
    // oneLine escapes the newline but, unlike quotedForTerminal, adds no quotes and leaves those
    // in the message as they are.
    QCOMPARE(terminal::oneLine(u"Cannot read \"a\nb\""), QStringLiteral("Cannot read \"a\\nb\""));
}

QTEST_GUILESS_MAIN(TestTerminalQuote)
#include "tst_terminalquote.moc"
