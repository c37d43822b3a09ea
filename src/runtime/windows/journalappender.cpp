// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/journalappender.h"

#include <QFile>

namespace runtime {

namespace {

// Each record one unbuffered write of its whole line.
class WrittenJournal final : public JournalAppender
{
public:
    WrittenJournal(std::unique_ptr<QFile> file, qint64 length)
        : m_file(std::move(file)), m_length(length)
    {
    }

    void append(QByteArrayView line) override
    {
        if (m_file->write(line.data(), line.size()) == line.size()) {
            m_length += line.size();
            return;
        }
        const QString reason = m_file->errorString();
        // Cut the part that went out, or have the next open do it.
        m_file->resize(m_length);
        throw journalError(QStringLiteral("write to"), m_file->fileName(), reason);
    }

private:
    std::unique_ptr<QFile> m_file;
    qint64 m_length;
};

} // namespace

std::unique_ptr<JournalAppender> openJournalAppender(const QString &path, qint64 wholeLength)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw journalError(QStringLiteral("open"), path, file->errorString());
    if (file->size() != wholeLength && !file->resize(wholeLength))
        throw journalError(QStringLiteral("repair"), path, file->errorString());
    return std::make_unique<WrittenJournal>(std::move(file), wholeLength);
}

} // namespace runtime
