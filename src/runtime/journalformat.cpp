// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/journalformat.h"

#include "runtime/paths.h"
#include "runtime/runtimeerror.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace runtime::journal {

namespace {

// scanJournal compares the first line with this text byte for byte, so any change to it makes
// journals already on disk unreadable.
constexpr char Version[] = "Namesmith rename journal 1";
// Escapes are written in upper case and checks in lower case, and the reader accepts no other
// spelling: hexValue refuses 'a' to 'f', and matchesCheck compares with CheckDigits.
constexpr char Hex[] = "0123456789ABCDEF";
constexpr char CheckDigits[] = "0123456789abcdef";

// The CRC-32 of zlib and PNG: a changed byte, a cut line or a swapped pair of bytes fails it.
// Eight bytes a step (table k: the CRC of a byte followed by k zero bytes), since an undo checks
// every line of a journal of a hundred thousand renames before it starts, and a run computes
// one per rename.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables crcTables()
{
    CrcTables tables{};
    // Table 0 is the usual table for one byte a step: eight shifts to the right, with the
    // reflected CRC-32 polynomial applied whenever a 1 bit drops out.
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    // Each further table carries the entry of the one before it through one more zero byte, so
    // table k - 1 must be complete before table k is filled.
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::size_t n = 0; n < 256; ++n)
            tables[k][n] = tables[0][tables[k - 1][n] & 0xFFU] ^ (tables[k - 1][n] >> 8);
    }
    return tables;
}

std::uint32_t crc32(QByteArrayView bytes)
{
    static constexpr CrcTables Tables = crcTables();
    const auto byteAt = [&](qsizetype i) { return std::uint32_t(std::uint8_t(bytes[i])); };
    // Starting from all ones makes leading zero bytes count; from zero they would leave the value
    // unchanged. With the inversion at the end, empty input gives 0.
    std::uint32_t c = 0xFFFFFFFFU;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        // The first four bytes are put together lowest first by shifts, so the result does not
        // depend on the machine's byte order.
        c ^= byteAt(i) | byteAt(i + 1) << 8 | byteAt(i + 2) << 16 | byteAt(i + 3) << 24;
        // A byte's table number is how many bytes follow it in the step: the first of the eight
        // has seven after it and uses table 7, the last uses table 0.
        c = Tables[7][c & 0xFFU] ^ Tables[6][(c >> 8) & 0xFFU] ^ Tables[5][(c >> 16) & 0xFFU] ^
            Tables[4][c >> 24] ^ Tables[3][byteAt(i + 4)] ^ Tables[2][byteAt(i + 5)] ^
            Tables[1][byteAt(i + 6)] ^ Tables[0][byteAt(i + 7)];
    }
    // The zero to seven bytes left over go one at a time: 20 bytes take two steps of eight and
    // then four single ones.
    for (; i < bytes.size(); ++i)
        c = Tables[0][(c ^ byteAt(i)) & 0xFFU] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

// Written through a pointer into room made beforehand: a run appends one line per rename, and
// a byte at a time through QByteArray::append would cost more than the write of the line.
void appendField(QByteArray &line, QByteArrayView bytes)
{
    const qsizetype start = line.size();
    // Room for the worst case: the blank and three characters for each byte. An empty field still
    // needs one for its '%'. The pointer is taken only after the resize, which may move the
    // buffer.
    line.resize(start + 1 + 3 * std::max<qsizetype>(bytes.size(), 1));
    char *out = line.data() + start;
    *out++ = ' ';
    // A lone '%' stands for an empty field; it can't be mistaken for an escape, which has two
    // digits after the sign.
    if (bytes.isEmpty())
        *out++ = '%';
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Blanks, control characters, '%' and everything from 0x7F up are escaped, so "a b%"
        // becomes "a%20b%25". No field then holds a blank or a newline, which the splitting into
        // fields and lines relies on.
        if (value > ' ' && value < 0x7F && value != '%') {
            *out++ = byte;
        } else {
            *out++ = '%';
            *out++ = Hex[value >> 4];
            *out++ = Hex[value & 0x0FU];
        }
    }
    line.truncate(out - line.constData());
}

void appendNumber(QByteArray &line, quint64 number)
{
    // The largest quint64 has 20 digits, so with the blank it fits and to_chars can't run out of
    // room.
    char digits[24];
    digits[0] = ' ';
    const auto end = std::to_chars(digits + 1, digits + sizeof digits, number).ptr;
    line.append(digits, end - digits);
}

void appendIdentity(QByteArray &line, const ItemIdentity &identity)
{
    appendNumber(line, identity.volume);
    appendNumber(line, identity.index);
}

void appendCheck(QByteArray &line, std::uint32_t check)
{
    char digits[9];
    digits[0] = ' ';
    // Filled from the right, four bits at a time, so leading zeros stay: 0x1A2B is written as
    // 00001a2b. The reader insists on all eight digits.
    for (int i = 8; i >= 1; --i, check >>= 4)
        digits[i] = CheckDigits[check & 0x0FU];
    line.append(digits, sizeof digits);
}

// The words and the order of fields written here are what decodeRecord picks out by position, so a
// change to one needs the same change to the other.
void appendFields(QByteArray &line, const Record &record)
{
    if (const auto *run = std::get_if<RunRecord>(&record)) {
        line.append("run");
        appendField(line, run->folderPath);
        appendIdentity(line, run->folder);
    } else if (const auto *folder = std::get_if<FolderRecord>(&record)) {
        line.append("folder");
        appendField(line, folder->folderPath);
        appendIdentity(line, folder->folder);
    } else if (const auto *rename = std::get_if<RenameRecord>(&record)) {
        line.append("renamed");
        appendField(line, rename->oldName);
        appendField(line, rename->newName);
        appendIdentity(line, rename->item);
    } else if (const auto *undone = std::get_if<UndoneRecord>(&record)) {
        line.append("undone");
        appendField(line, undone->oldName);
        appendField(line, undone->newName);
        appendIdentity(line, undone->item);
    } else if (const auto *begun = std::get_if<BegunRecord>(&record)) {
        line.append("begun");
        appendField(line, begun->folderPath);
        appendField(line, begun->temporaryName);
        appendField(line, begun->oldName);
        appendField(line, begun->newName);
    } else {
        // The last alternative is taken without a test: a record type added to the variant but not
        // above would make std::get throw.
        const auto &ended = std::get<EndedRecord>(record);
        line.append("ended");
        appendField(line, ended.folderPath);
        appendField(line, ended.temporaryName);
    }
}

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Undoes appendField: "a%20b" gives "a b". Nothing is returned for text that is no field, which
// differs from an empty field, returned as an empty array.
std::optional<QByteArray> decodeField(QByteArrayView field)
{
    if (field == "%")
        return QByteArray();
    // Two blanks in a row leave such a field; appendField would have written '%'.
    if (field.isEmpty())
        return std::nullopt;
    // Most names need no escape: one copy.
    if (!field.contains('%'))
        return field.toByteArray();
    // Written through a pointer, as appendField does: names with blanks are escaped.
    QByteArray bytes(field.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char byte = field[i];
        if (byte != '%') {
            *out++ = byte;
            continue;
        }
        // Both digits must lie within the field, so a cut escape such as "a%2" is refused before
        // anything is read past its end.
        if (i + 2 >= field.size())
            return std::nullopt;
        const int high = hexValue(field[i + 1]);
        const int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        *out++ = static_cast<char>(high * 16 + low);
        i += 2;
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

std::optional<quint64> decodeNumber(QByteArrayView field)
{
    // Digits only: toULongLong alone would take blanks and signs too.
    if (field.isEmpty() || field.size() > 20 ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Twenty digits can still be too many: 18446744073709551615 fits, 99999999999999999999 does
    // not and comes back with ok false.
    bool ok = false;
    const quint64 number = field.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

using Fields = QVarLengthArray<QByteArrayView, 8>;

// The fields of one checked line, its type first; nothing when the line is not a record.
std::optional<Record> decodeRecord(const Fields &fields)
{
    // checkedRecord appends at least one field even for an empty body, so there is a first one to
    // take.
    const QByteArrayView type = fields.first();
    const auto field = [&](qsizetype i) { return decodeField(fields.at(i)); };
    const auto number = [&](qsizetype i) { return decodeNumber(fields.at(i)); };
    // The count must match exactly: a known type with a field too few or too many ends at the
    // nullopt below, as an unknown type does. Testing it first also keeps the positions used
    // inside within bounds.
    if (type == "run" && fields.size() == 4) {
        const auto path = field(1);
        const auto volume = number(2);
        const auto index = number(3);
        if (path && volume && index)
            return RunRecord{*path, {*volume, *index}};
    } else if (type == "folder" && fields.size() == 4) {
        const auto path = field(1);
        const auto volume = number(2);
        const auto index = number(3);
        if (path && volume && index)
            return FolderRecord{*path, {*volume, *index}};
    } else if (type == "renamed" && fields.size() == 5) {
        const auto oldName = field(1);
        const auto newName = field(2);
        const auto volume = number(3);
        const auto index = number(4);
        if (oldName && newName && volume && index)
            return RenameRecord{*oldName, *newName, {*volume, *index}};
    } else if (type == "undone" && fields.size() == 5) {
        const auto oldName = field(1);
        const auto newName = field(2);
        const auto volume = number(3);
        const auto index = number(4);
        if (oldName && newName && volume && index)
            return UndoneRecord{*oldName, *newName, {*volume, *index}};
    } else if (type == "begun" && fields.size() == 5) {
        const auto path = field(1);
        const auto temporaryName = field(2);
        const auto oldName = field(3);
        const auto newName = field(4);
        if (path && temporaryName && oldName && newName)
            return BegunRecord{*path, *temporaryName, *oldName, *newName};
    } else if (type == "ended" && fields.size() == 3) {
        const auto path = field(1);
        const auto temporaryName = field(2);
        if (path && temporaryName)
            return EndedRecord{*path, *temporaryName};
    }
    return std::nullopt;
}

QString damaged(const QString &fileName, const QString &fault)
{
    return QStringLiteral("The rename journal %1 is damaged: %2.").arg(quotedName(fileName), fault);
}

// The check as appendCheck writes it: eight lower-case hexadecimal digits.
bool matchesCheck(QByteArrayView digits, std::uint32_t check)
{
    if (digits.size() != 8)
        return false;
    for (qsizetype i = 7; i >= 0; --i, check >>= 4) {
        if (digits[i] != CheckDigits[check & 0x0FU])
            return false;
    }
    return true;
}

// The line without its check, where it passes the check.
std::optional<QByteArrayView> checkedBody(QByteArrayView line)
{
    // The check is the last thing on the line and holds no blank, so the last blank is where the
    // body ends.
    const qsizetype checkAt = line.lastIndexOf(' ');
    if (checkAt < 0)
        return std::nullopt;
    const QByteArrayView body = line.first(checkAt);
    // The blank before the check is in neither part, matching encodeRecord, which computes the
    // check before appendCheck adds that blank.
    if (!matchesCheck(line.sliced(checkAt + 1), crc32(body)))
        return std::nullopt;
    return body;
}

std::optional<Record> checkedRecord(QByteArrayView line)
{
    // The check comes first, so only a body that passed it is split and decoded.
    const std::optional<QByteArrayView> checked = checkedBody(line);
    if (!checked)
        return std::nullopt;
    const QByteArrayView body = *checked;
    // Split in place: a journal of a hundred thousand renames is read before its undo.
    Fields fields;
    // With "ended /a t" the blanks at 5 and 8 end the first two fields; the third search finds
    // none, so "t" runs to the end and the loop stops.
    for (qsizetype start = 0;;) {
        const qsizetype blank = body.indexOf(' ', start);
        fields.append(body.sliced(start, (blank < 0 ? body.size() : blank) - start));
        if (blank < 0)
            break;
        start = blank + 1;
    }
    return decodeRecord(fields);
}

bool isTwoStepLine(QByteArrayView line)
{
    // The blank belongs to the prefix so that a longer type word starting the same way does not
    // match.
    return line.startsWith("begun ") || line.startsWith("ended ");
}

// A run record opens the journal's run and comes before any rename of it.
QString misplaced(const Record &record, bool &sawRun, qsizetype lineNumber)
{
    // sawRun is the caller's, carried from line to line. The begun and ended records have no
    // branch here and pass with or without a run; an empty text means the record is in its place.
    if (std::holds_alternative<RunRecord>(record)) {
        if (sawRun)
            return QStringLiteral("line %1 starts a second run").arg(lineNumber);
        sawRun = true;
    } else if (std::holds_alternative<FolderRecord>(record) && !sawRun) {
        return QStringLiteral("line %1 names a folder of no run").arg(lineNumber);
    } else if (std::holds_alternative<RenameRecord>(record) && !sawRun) {
        return QStringLiteral("line %1 records a rename of no run").arg(lineNumber);
    } else if (std::holds_alternative<UndoneRecord>(record) && !sawRun) {
        return QStringLiteral("line %1 records an undo of no run").arg(lineNumber);
    }
    return {};
}

Contents faulty(const QString &fileName, const QString &fault)
{
    // Starts from fresh contents, so records gathered before the fault are not handed out with it.
    Contents contents;
    contents.fault = damaged(fileName, fault);
    return contents;
}

} // namespace

QByteArray versionLine()
{
    return QByteArray(Version) + '\n';
}

QByteArray encodeRecord(const Record &record)
{
    QByteArray line;
    encodeRecord(record, line);
    return line;
}

void encodeRecord(const Record &record, QByteArray &line)
{
    // resize(0) keeps the buffer's capacity where clear() would give it up, so a caller that
    // passes the same array for every line does not allocate each time.
    line.resize(0);
    line.reserve(160);
    appendFields(line, record);
    // The CRC is computed from the fields alone before appendCheck changes the line; the newline
    // added after it is not covered either.
    appendCheck(line, crc32(line));
    line.append('\n');
}

// Reports damage through the fault text of what it returns and does not throw for it; parseJournal
// turns that text into an error. The first bad line ends the scan.
Contents scanJournal(QByteArrayView bytes, const QString &fileName, Lines lines)
{
    const qsizetype versionEnd = bytes.indexOf('\n');
    if (versionEnd < 0)
        return faulty(fileName, QStringLiteral("it ends before its version line does"));
    if (bytes.first(versionEnd) != QByteArrayView(Version))
        return faulty(
            fileName,
            QStringLiteral("its first line is not \"%1\"").arg(QString::fromLatin1(Version)));

    Contents contents;
    bool sawRun = false;
    qsizetype start = versionEnd + 1;
    qsizetype lineNumber = 1;
    // Only text ended by a newline counts as a line. A last line torn by a killed writer is
    // neither decoded nor a fault; it just lies beyond wholeLength.
    for (qsizetype end = bytes.indexOf('\n', start); end >= 0;
         start = end + 1, end = bytes.indexOf('\n', start)) {
        ++lineNumber;
        const QByteArrayView line = bytes.sliced(start, end - start);
        const auto notARecord = [&] {
            return faulty(
                fileName,
                QStringLiteral("line %1 is not a record or fails its check").arg(lineNumber));
        };
        // A caller after the two-step records alone is spared decoding the rest, but each skipped
        // line must still pass its check. Its fields and its place in the run go unexamined.
        if (lines == Lines::TwoStepsOnly && !isTwoStepLine(line)) {
            if (!checkedBody(line))
                return notARecord();
            continue;
        }
        const std::optional<Record> record = checkedRecord(line);
        if (!record)
            return notARecord();
        if (const QString fault = misplaced(*record, sawRun, lineNumber); !fault.isEmpty())
            return faulty(fileName, fault);
        contents.records.push_back(*record);
    }
    // start is now just past the last newline: a journal of the version line alone gives 27, and
    // still 27 with a torn line after it.
    contents.wholeLength = start;
    return contents;
}

Contents parseJournal(QByteArrayView bytes, const QString &fileName)
{
    Contents contents = scanJournal(bytes, fileName);
    // A fault is thrown as error 75, so contents that are returned hold no fault.
    if (!contents.fault.isEmpty())
        throw RuntimeError(errors::PathFileAccessError, contents.fault);
    return contents;
}

} // namespace runtime::journal
