// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What the tests need to know about, or do on, the platform they run on, so that a suite states
// the platform's own fact without conditionals of its own. Paths use '/'.
namespace platformfacts {

// Windows folders ignore letter case: "README.TXT" and "readme.txt" are one name there.
bool foldersIgnoreCase();

// POSIX file systems have FIFOs (named pipes); Windows has none.
bool hasFifos();

// Names are bytes on POSIX, so a name need not be text; on Windows every name is UTF-16 text.
bool namesAreBytes();

// Whether the tests run with a user id that file permissions do not stop (root); Windows has
// no user ids, and no permission bits on folders.
bool permissionsDoNotApply();

// Whether the tests run as root (the superuser); Windows has no user ids.
bool isSuperUser();

// Linux mounts a disk image through a loop device and FUSE; Windows has neither.
bool hasLoopDevicesAndFuse();

// POSIX file systems hold folders deeper than one call can name (PATH_MAX), which only steps
// relative to open folders reach; on Windows every call takes a full path of any depth a
// folder can have (32,767 characters in the long form).
bool foldersDeeperThanAPathExist();

// The id of a process that has run and ended, or 0 where none could be started.
qint64 idOfAnEndedProcess();

// Windows looks up settings without regard to letter case, in the registry and in INI files.
bool settingsKeysIgnoreCase();

// Lines of a text file as the platform writes them: "\n" stays "\n" on POSIX and is "\r\n" on
// Windows.
QByteArray textLines(QByteArray lines);

// POSIX lets a process's working directory be removed under it; Windows refuses to remove a
// folder that a process has as its working directory.
bool workingDirectoryCanBeRemoved();

// Whether the program ships with Qt's SVG plugins, which draw the window icon at sizes beyond
// its pixel images: the Linux package depends on them; the Windows build has none (the Qt it
// is built with has no qtsvg).
bool shipsSvgPlugin();

// The system's own text for the reason that a path names no item, and that it names a file
// where a folder was asked for, as error descriptions end with them.
QString noSuchItemReason();
QString notAFolderReason();

// Makes a folder or an empty file under a name given as the file system's bytes (UTF-8 text on
// Windows), or a FIFO; true on success.
bool makeRawFolder(const QByteArray &path);
bool makeRawFile(const QByteArray &path);
bool makeFifo(const QByteArray &path);

// Makes a symbolic link at link to target, a file or a folder (on Windows a real symbolic link,
// not the shortcut that QFile::link makes there); false where none can be made.
bool makeSymbolicLink(const QString &target, const QString &link);
// Whether makeSymbolicLink may fail for want of a privilege (Windows; Wine makes none): only
// there is a failure a reason to skip rather than a fault.
bool symbolicLinksMayBeRefused();

// Makes an item hidden as the platform hides items: on Windows by its hidden attribute (a name
// starting with a dot is listed there); on POSIX a name starting with a dot is hidden already.
bool hide(const QString &path);

// Renames an item to the same name in other letter case, through a temporary name, which works
// also where a direct rename of that kind does nothing (Wine, some shares).
bool renameCaseOnly(const QString &from, const QString &to);

} // namespace platformfacts
