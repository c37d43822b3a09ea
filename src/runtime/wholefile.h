// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace runtime {

// Whether the new file is put on the disk itself before it takes the old one's place: needed
// where it must outlive the machine's loss of power; a file that stands for nothing then can
// be left to the system's own writing back, which spares a wait for the disk.
enum class Durability
{
    OnDisk,
    AsWritten,
};

// Replaces the file at path, creating it if absent, by one holding exactly `contents`: a new
// file is written beside it, every write checked and flushed (and put on the disk, as
// durability asks), and only then renamed over the old one, so that on any fault (a full
// disk, a size limit, a kill) the old file stays whole and no partial new one takes its place.
// A failed write removes the new file; one a kill left (AsWritten: `path.new-<process>-...`)
// is removed by the next replacement once its process has ended. Gives the reason when it
// fails, else an empty text. The folder must exist. The new file has the old one's
// permissions, or the given ones.
QString replaceWholeFile(const QString &path, QByteArrayView contents,
                         std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                         Durability durability = Durability::OnDisk);

} // namespace runtime
