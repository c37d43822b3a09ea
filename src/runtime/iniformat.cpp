// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/iniformat.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringEncoder>
#include <QStringList>

namespace runtime::ini {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

bool isAsciiLetterOrNumber(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

// Letters, digits, '_', '-' and '.' as they are; '/' as '\'; any other code unit as %XX, or
// %UXXXX beyond Latin-1.
void appendKey(QByteArray &out, QStringView key)
{
    for (const QChar qch : key) {
        char16_t ch = qch.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if (isAsciiLetterOrNumber(ch) || ch == u'_' || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += HexDigits[ch / 16];
            out += HexDigits[ch % 16];
        } else {
            out += "%U";
            char code[4];
            for (int j = 3; j >= 0; --j) {
                code[j] = HexDigits[ch % 16];
                ch >>= 4;
            }
            out.append(code, 4);
        }
    }
}

// C escapes for control characters, '"' and '\'; UTF-8 for the rest, except in the typed
// forms whose payload is bytes; in quotes when it holds ';', ',' or '=' or starts or ends
// with a blank, which the reader would otherwise take apart or drop.
void appendString(QByteArray &out, const QString &text)
{
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    const bool useUtf8 = !(text.startsWith(QLatin1String("@ByteArray(")) ||
                           text.startsWith(QLatin1String("@Variant(")) ||
                           text.startsWith(QLatin1String("@DateTime(")));
    const qsizetype start = out.size();
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        // After a \x or \0 escape a hex digit would be read as part of it.
        if (escapeNextIfDigit && isHexDigit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case u'\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && !useUtf8)) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (useUtf8) {
                out += QByteArray(toUtf8(QStringView(&qch, 1)));
            } else {
                out += char(ch);
            }
        }
    }
    if (needsQuotes ||
        (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString serialised(const QVariant &value, QDataStream::Version version, const char *typeSpec)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(version);
        stream << value;
    }
    return QLatin1String(typeSpec) + QLatin1String(bytes.constData(), bytes.size()) +
           QLatin1Char(')');
}

// A value as QSettings spells it: text as it is ('@' doubled at its start), other types in
// QSettings' "@Type(...)" forms.
QString valueText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) +
               QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + QLatin1Char(')');
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    case QMetaType::QDateTime:
        return serialised(value, QDataStream::Qt_5_6, "@DateTime(");
    default:
        return serialised(value, QDataStream::Qt_4_0, "@Variant(");
    }
}

void appendValue(QByteArray &out, const QVariant &value)
{
    const int type = value.metaType().id();
    // One item is no list to QSettings: it writes it as a typed value.
    const bool isList = type == QMetaType::QStringList ||
                        (type == QMetaType::QVariantList && value.toList().size() != 1);
    if (!isList) {
        appendString(out, valueText(value));
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty()) {
        // What QSettings writes for an empty list, and reads back as one.
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0)
            out += ", ";
        appendString(out, valueText(items.at(i)));
    }
}

QByteArray sectionLine(const QString &section)
{
    QByteArray name;
    appendKey(name, section);
    if (name.isEmpty())
        return QByteArrayLiteral("[General]");
    // A section of that name would read as the keys without one.
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QByteArrayLiteral("[%General]");
    return '[' + name + ']';
}

} // namespace

QByteArray fileContents(const Sections &sections, QByteArrayView lineEnd)
{
    QByteArray out;
    bool first = true;
    for (const auto &[section, keys] : sections) {
        if (!first)
            out += lineEnd;
        first = false;
        out += sectionLine(section);
        out += lineEnd;
        for (const auto &[key, value] : keys) {
            appendKey(out, key);
            out += '=';
            appendValue(out, value);
            out += lineEnd;
        }
    }
    return out;
}

} // namespace runtime::ini
