// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/paths.h"
#include "runtime/runtimeerror.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace runtime {

// The rename journal open for appends after its last whole line.
class JournalAppender
{
public:
    virtual ~JournalAppender() = default;
    JournalAppender(const JournalAppender &) = delete;
    JournalAppender &operator=(const JournalAppender &) = delete;

    // One whole line, its newline last: in the system's hands, and so surviving a kill of the
    // process, once the call returns; a kill during the call leaves at most the line without
    // its newline, which the reader leaves out. Throws RuntimeError (75) when the line cannot
    // be written; the journal then ends at its last whole line again, or the next open cuts
    // what went out.
    virtual void append(QByteArrayView line) = 0;

protected:
    JournalAppender() = default;
};

// Opens the journal at path for appends after its first `wholeLength` bytes, cutting off
// whatever follows them: a line torn by a killed writer, or room that a writer killed before
// closing had set aside. Closing leaves the file ending at its last line. Throws RuntimeError
// (75) when the journal cannot be opened so, also while another open appender holds it. Each
// platform's folder defines it.
std::unique_ptr<JournalAppender> openJournalAppender(const QString &path, qint64 wholeLength);

// The error of an action on the journal at path that failed for `reason`.
inline RuntimeError journalError(const QString &action, const QString &path, const QString &reason)
{
    return RuntimeError(errors::PathFileAccessError,
                        QStringLiteral("Cannot %1 the rename journal %2: %3.")
                            .arg(action, quotedName(path), reason));
}

} // namespace runtime
