// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <exception>

namespace runtime {

// The runtime error numbers the program relies on or produces. 58 and 6 carry meaning for
// callers; the others only have to be distinct and stable so that a report names the failure.
namespace errors {
inline constexpr qint32 InvalidProcedureCall = 5;
inline constexpr qint32 Overflow = 6;
inline constexpr qint32 OutOfMemory = 7;
inline constexpr qint32 BadFileName = 52;
inline constexpr qint32 FileNotFound = 53;
inline constexpr qint32 FileAlreadyExists = 58;
inline constexpr qint32 DiskFull = 61;
inline constexpr qint32 TooManyFiles = 67;
inline constexpr qint32 PermissionDenied = 70;
inline constexpr qint32 DiskNotReady = 71;
inline constexpr qint32 RenameAcrossDrives = 74;
inline constexpr qint32 PathFileAccessError = 75;
inline constexpr qint32 PathNotFound = 76;
inline constexpr qint32 InvalidPropertyValue = 380;
inline constexpr qint32 InvalidPropertyArrayIndex = 381;
} // namespace errors

// The one failure channel between our layers: a runtime error number and a description that
// names the thing and the reason. Thrown by the platform layer, caught by the Set Case run's
// error trap and by the application's top-level report, nowhere else.
class RuntimeError : public std::exception
{
public:
    RuntimeError(qint32 number, QString description);

    qint32 number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace runtime
