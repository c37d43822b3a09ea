// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/runtimeerror.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>

namespace runtime {

// The temporary names of a two-step rename, as every platform spells them:
// "namesmith-renaming-<process>-<slot>" and then the whole-mark and the old name, or the
// cut-mark and as much of it as fits.
inline constexpr char TemporaryNamePrefix[] = "namesmith-renaming-";
inline constexpr char TemporaryNameWholeMark = '-';
inline constexpr char TemporaryNameCutMark = '+';

// A name compare per item: only a name that starts like a temporary name is looked at closer.
inline bool mayBeTemporaryName(const QString &path)
{
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    return QStringView(path).sliced(nameStart).startsWith(QLatin1String(TemporaryNamePrefix));
}

// What a temporary name tells of the rename that made it, in the platform's own name type.
template <typename Name> struct TemporaryNameParts
{
    qint64 processId = 0;
    Name originalName;
    // The original name was longer: the cut-mark says it was cut to fit. A name with the
    // whole-mark holds the whole original.
    bool mayBeCutShort = false;
};

// The parts of a name that a temporary name of ours can hold, or nothing for any other name.
// A name is ours only where its old name is one that a run renames: not empty, not "." or
// "..", not itself a temporary name, and not "renfold.exe" in any case, the program's own
// file name that the run leaves alone. Any other name is an ordinary one.
std::optional<TemporaryNameParts<QByteArray>> parseTemporaryName(const QByteArray &name);
std::optional<TemporaryNameParts<QString>> parseTemporaryName(const QString &name);

// The folder of a rename as a full path, for the record of its whole old names: folderPart is
// the path's folder part, empty (the working directory) or ending with '/', which only a root
// keeps ("/", "C:/").
QString recordFolderPath(QStringView folderPart);

// The failure of a two-step rename's second step, where putting the item back under its old
// name failed too (for reason): the item is left under temporaryPath, and the error names both
// names so that the user can find it and give it its name back.
RuntimeError notPutBackError(const RuntimeError &failure, const QString &reason,
                             const QString &oldPath, const QString &temporaryPath);

} // namespace runtime
