// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/casemap.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QVersionNumber>

#include <unicode/uchar.h>
#include <unicode/uversion.h>
#include <vector>

using namespace runtime;

namespace {

// The folder of this path is also where versionOfUnicodeFiles looks for the version files. When
// the data file cannot be opened, followsUnicodeData is skipped instead of failing.
const QString UnicodeDataPath = QStringLiteral("/usr/share/unicode/UnicodeData.txt");
// One past the last code point, 0x10FFFF, so that it serves both as the vectors' size and as the
// loops' end.
constexpr char32_t CodePointCount = 0x110000;

// After readUnicodeData succeeds, the three vectors have CodePointCount entries each and share one
// index. Before that they are empty, so m_haveData must be checked before they are indexed.
struct SimpleMappings
{
    std::vector<char32_t> upper; // indexed by code point; the code point itself when unmapped
    std::vector<char32_t> lower;
    std::vector<bool> assigned;
    QVersionNumber version; // null when the files do not say
};

// The first file that holds a match decides. A name such as DerivedAge-15.0.0.txt gives 15.0.0; a
// file that cannot be opened or has no match passes the question on to the next.
QVersionNumber versionOfUnicodeFiles(const QString &folder)
{
    // DerivedAge.txt names its version in its first line, ReadMe.txt in its text.
    const QRegularExpression pattern(
        QStringLiteral("(?:DerivedAge-|Version )(\\d+\\.\\d+\\.\\d+)"));
    for (const QString &name : {QStringLiteral("DerivedAge.txt"), QStringLiteral("ReadMe.txt")}) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Only the first 4096 bytes are searched, so a version named further down counts as not
        // found.
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(file.read(4096)));
        if (match.hasMatch())
            return QVersionNumber::fromString(match.captured(1));
    }
    return {};
}

// Reads a hexadecimal field: "0041" gives 0x41. An empty or malformed field gives the second
// argument, which lets an empty mapping column mean "maps to itself".
char32_t parseCodePoint(const QByteArray &field, char32_t otherwise)
{
    bool ok = false;
    const uint value = field.toUInt(&ok, 16);
    return ok ? char32_t(value) : otherwise;
}

// Returns false only when the data file cannot be opened. A version that cannot be found is no
// failure: it stays null, and followsUnicodeData then drops its last check.
bool readUnicodeData(SimpleMappings &mappings)
{
    QFile file(UnicodeDataPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    mappings.upper.resize(CodePointCount);
    mappings.lower.resize(CodePointCount);
    mappings.assigned.assign(CodePointCount, false);
    // Every code point starts out mapped to itself, because the file has no line for unassigned
    // ones, nor for those inside a range.
    for (char32_t c = 0; c < CodePointCount; ++c)
        mappings.upper[c] = mappings.lower[c] = c;
    char32_t rangeStart = 0;
    while (!file.atEnd()) {
        // A full line has 15 fields, many of them empty; split() keeps the empty ones, so the
        // fixed positions below hold. Field 0 is the code point, 1 the name, 12 the simple upper
        // case and 13 the simple lower case.
        const QList<QByteArray> fields = file.readLine().trimmed().split(';');
        if (fields.size() < 15)
            continue;
        const char32_t codePoint = parseCodePoint(fields[0], 0);
        // Ranges such as the CJK ideographs are given by their first and last code point.
        if (fields[1].endsWith(", First>")) {
            // Nothing is marked yet: the line with the last code point, which follows, marks the
            // whole range, this end included.
            rangeStart = codePoint;
            continue;
        }
        // With 4E00 as first and 9FFF as last, all from 4E00 to 9FFF are marked. On an ordinary
        // line both ends are the same code point and the loop runs once.
        const char32_t first = fields[1].endsWith(", Last>") ? rangeStart : codePoint;
        for (char32_t c = first; c <= codePoint; ++c)
            mappings.assigned[c] = true;
        // For "a", field 12 is 0041 and field 13 is empty, so upper[0x61] becomes 0x41 and
        // lower[0x61] stays 0x61.
        mappings.upper[codePoint] = parseCodePoint(fields[12], codePoint);
        mappings.lower[codePoint] = parseCodePoint(fields[13], codePoint);
    }
    mappings.version = versionOfUnicodeFiles(QFileInfo(UnicodeDataPath).path());
    return true;
}

// ICU fills four numbers. Only three are taken, as many as the pattern in versionOfUnicodeFiles
// captures, so that the two versions can compare equal.
QVersionNumber icuUnicodeVersion()
{
    UVersionInfo version;
    u_getUnicodeVersion(version);
    return QVersionNumber(version[0], version[1], version[2]);
}

bool assignedInIcu(char32_t c)
{
    return u_charType(UChar32(c)) != U_UNASSIGNED;
}

// Gives one UTF-16 code unit up to U+FFFF and two above it. The length check in followsUnicodeData
// relies on this.
QString textOf(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Pads to at least four digits: 0xE4 gives U+00E4, 0x10428 gives U+10428.
QString describe(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

class TestCaseMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void followsUnicodeData_data();
    void followsUnicodeData();
    void convertsNamedLetters_data();
    void convertsNamedLetters();

private:
    SimpleMappings m_data;
    bool m_haveData = false;
};

// Runs once, before the tests. A missing file is only noted here, so that convertsNamedLetters,
// which does not need it, still runs.
void TestCaseMap::initTestCase()
{
    m_haveData = readUnicodeData(m_data);
}

void TestCaseMap::followsUnicodeData_data()
{
    QTest::addColumn<bool>("upper");
    QTest::newRow("upper case") << true;
    QTest::newRow("lower case") << false;
}

// Every code point, each on its own and all of them in one text (so that surrogate pairs sit
// between other characters). Where ICU and the data file describe different Unicode versions,
// only code points that both treat alike as assigned or unassigned are compared, and the count
// of the others is reported; with the same version nothing may be left out.
void TestCaseMap::followsUnicodeData()
{
    if (!m_haveData) {
        QSKIP(qPrintable(UnicodeDataPath + QStringLiteral(" is missing: install Debian's "
                                                          "unicode-data package "
                                                          "(tools/install-deps.sh does)")));
    }
    QFETCH(bool, upper);
    // A reference, since each table has over a million entries.
    const std::vector<char32_t> &mapping = upper ? m_data.upper : m_data.lower;
    const auto convert = [upper](const QString &text) {
        return upper ? toUpperCase(text) : toLowerCase(text);
    };

    QString all;
    QString expectedAll;
    QStringList mismatches;
    int leftOut = 0;
    int lengthKept = 0;
    for (char32_t c = 0; c < CodePointCount; ++c) {
        // Half of a surrogate pair is no character by itself. Lone halves are covered by rows of
        // convertsNamedLetters.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // Skipped before anything is appended, so these code points are missing from the joined
        // texts too.
        if (m_data.assigned[c] != assignedInIcu(c)) {
            ++leftOut;
            continue;
        }
        const QString original = textOf(c);
        QString expected = textOf(mapping[c]);
        // A mapping that would turn one code unit into two, or two into one, must not be applied:
        // the conversion then has to return the original.
        if (expected.size() != original.size()) {
            expected = original; // the length in code units stays
            ++lengthKept;
        }
        all += original;
        expectedAll += expected;
        const QString actual = convert(original);
        // The cap only keeps the message readable. One entry is enough to fail, and the joined
        // texts go on growing past it.
        if (actual != expected && mismatches.size() < 20) {
            mismatches.append(QStringLiteral("%1 gave %2, the data file says %3")
                                  .arg(describe(c), describe(actual.toUcs4().value(0)),
                                       describe(expected.toUcs4().value(0))));
        }
    }
    // Printed before the checks, so that the versions and counts are there to explain a failure.
    qInfo("Unicode data file %s, ICU %s; %d code points assigned in only one of them left out, "
          "%d kept because their mapping would change the length",
          qPrintable(m_data.version.toString()), qPrintable(icuUnicodeVersion().toString()),
          leftOut, lengthKept);
    // The single code points are checked first because their message names the culprits; the
    // joined text would only show that something differs.
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));
    QCOMPARE(convert(all), expectedAll);
    // A null version proves nothing about the count, so the check applies only when the version is
    // known and the same.
    if (!m_data.version.isNull() && m_data.version == icuUnicodeVersion())
        QCOMPARE(leftOut, 0);
}

void TestCaseMap::convertsNamedLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");

    QTest::newRow("ASCII name") << QStringLiteral("ReadMe.TXT") << QStringLiteral("README.TXT")
                                << QStringLiteral("readme.txt");
    // The full upper-case form would be SS, one character longer; the simple mapping leaves the
    // letter alone.
    QTest::newRow("sharp s keeps its one character")
        << QStringLiteral(u"Straße") << QStringLiteral(u"STRAßE") << QStringLiteral(u"straße");
    QTest::newRow("Kelvin sign lower-cases to k")
        << QStringLiteral(u"\u212A") << QStringLiteral(u"\u212A") << QStringLiteral("k");
    QTest::newRow("A with diaeresis")
        << QStringLiteral(u"Äpfel") << QStringLiteral(u"ÄPFEL") << QStringLiteral(u"äpfel");
    // Both sigmas share one capital. In lower case the capital always gives the ordinary sigma,
    // and the final one, being lower case already, stays.
    QTest::newRow("sigma and final sigma")
        << QStringLiteral(u"Σίσυφος") << QStringLiteral(u"ΣΊΣΥΦΟΣ") << QStringLiteral(u"σίσυφος");
    QTest::newRow("Cyrillic zhe") << QStringLiteral(u"Жук") << QStringLiteral(u"ЖУК")
                                  << QStringLiteral(u"жук");
    QTest::newRow("turned a grows in bytes, not in length")
        << QStringLiteral(u"ɐb") << QStringLiteral(u"ⱯB") << QStringLiteral(u"ɐb");
    QTest::newRow("dotted capital I without Turkish rules")
        << QStringLiteral(u"İi") << QStringLiteral(u"İI") << QStringLiteral(u"ii");
    QTest::newRow("titlecase digraph")
        << QStringLiteral(u"ǅ") << QStringLiteral(u"Ǆ") << QStringLiteral(u"ǆ");
    // Both letters begin with the unit D801; only the second unit changes, from DC28 to DC00.
    QTest::newRow("Deseret letter as a surrogate pair")
        << QStringLiteral(u"\U00010428x") << QStringLiteral(u"\U00010400X")
        << QStringLiteral(u"\U00010428x");
    // Low surrogates with no high one before them must pass through unchanged between letters that
    // do convert.
    QTest::newRow("escaped bytes stay")
        << QString::fromUtf16(u"a\xDCE9\xDC80Z") << QString::fromUtf16(u"A\xDCE9\xDC80Z")
        << QString::fromUtf16(u"a\xDCE9\xDC80z");
    QTest::newRow("lone high surrogate stays")
        << QString::fromUtf16(u"a\xD801") << QString::fromUtf16(u"A\xD801")
        << QString::fromUtf16(u"a\xD801");
    QTest::newRow("digits and punctuation stay")
        << QStringLiteral("1-2_3 (4).~") << QStringLiteral("1-2_3 (4).~")
        << QStringLiteral("1-2_3 (4).~");
}

void TestCaseMap::convertsNamedLetters()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QCOMPARE(toUpperCase(text), upper);
    QCOMPARE(toLowerCase(text), lower);
    QCOMPARE(toUpperCase(text).size(), text.size());
    QCOMPARE(toLowerCase(text).size(), text.size());

    // The in-place forms convert a path's last part and leave the folder part as it is.
    const QString folder = QStringLiteral(u"/Mixed Ä/");
    // The folder part has letters of both cases, so either direction would alter it if the start
    // index were ignored. Its size, 9, is the index of the first character of the text.
    QString path = folder + text;
    toUpperCaseFrom(path, folder.size());
    QCOMPARE(path, folder + upper);
    // Built anew, since the call above has changed it in place.
    path = folder + text;
    toLowerCaseFrom(path, folder.size());
    QCOMPARE(path, folder + lower);
}

QTEST_APPLESS_MAIN(TestCaseMap)
#include "tst_casemap.moc"
