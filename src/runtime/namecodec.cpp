// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/namecodec.h"

namespace runtime {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that starts at bytes[at], or 0 when there is
// none. The ranges of the second byte are those of the Unicode standard's table of well-formed
// sequences: they exclude overlong forms, encoded surrogates and code points past U+10FFFF.
int sequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    if (byte(1) < secondMin || byte(1) > secondMax)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    return length;
}

char32_t decodeSequence(QByteArrayView bytes, qsizetype at, int length)
{
    static constexpr unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t codePoint = static_cast<unsigned char>(bytes[at]) & leadMask[length];
    for (int i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    return codePoint;
}

char *writeUtf8(char *out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        *out++ = char(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = char(0xC0 | (codePoint >> 6));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = char(0xE0 | (codePoint >> 12));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = char(0xF0 | (codePoint >> 18));
        *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    }
    return out;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// Every name of a listing and every path of a rename passes through here: the units are
// written straight into storage sized for the longest outcome, never appended one by one.
QString decodeName(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // No byte gives more than one code unit but a four-byte sequence, which gives two.
    QString text(bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = sequenceLength(bytes, at);
        if (length == 0) {
            *out++ = char16_t(EscapeBase + static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        const char32_t codePoint = decodeSequence(bytes, at, length);
        if (QChar::requiresSurrogates(codePoint)) {
            *out++ = QChar::highSurrogate(codePoint);
            *out++ = QChar::lowSurrogate(codePoint);
        } else {
            *out++ = char16_t(codePoint);
        }
        at += length;
    }
    text.truncate(out - reinterpret_cast<const char16_t *>(text.constData()));
    return text;
}

// Surrogate pairs encode as 4-byte UTF-8 and the escapes U+DC80..U+DCFF as their byte. The
// other lone surrogates cannot come out of decodeName; they encode in the 3-byte form of
// generalized UTF-8 (ED A0 80 .. ED BF BF), which is deterministic but is also what the
// escapes of those three bytes encode to. That is why the file operations refuse any text
// that isRepresentableName rejects instead of passing such bytes to the file system.
void appendEncodedName(QByteArray &bytes, QStringView text)
{
    const qsizetype start = bytes.size();
    const qsizetype size = text.size();
    // No code unit gives more than three bytes; a pair gives four for its two.
    bytes.resize(start + size * 3);
    char *const begin = bytes.data() + start;
    char *out = begin;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            out = writeUtf8(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            *out++ = char(unit - EscapeBase);
        } else {
            out = writeUtf8(out, unit);
        }
    }
    bytes.truncate(start + (out - begin));
}

QByteArray encodeName(QStringView text)
{
    QByteArray bytes;
    appendEncodedName(bytes, text);
    return bytes;
}

bool isRepresentableName(QStringView text)
{
    bool escaped = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == 0)
            return false;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            if (unit < EscapeBase + 0x80 || unit > EscapeBase + 0xFF)
                return false;
            escaped = true;
        }
    }
    // Escaped bytes that together spell valid UTF-8 would encode to the same name as the
    // character they spell, so two texts would name one item: only decodeName's own form of a
    // name is accepted.
    return !escaped || decodeName(encodeName(text)) == text;
}

} // namespace runtime
