// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <map>

// The INI form that QSettings writes, so that a file written here reads as before in QSettings
// (and in every earlier copy of the program): its escapes for keys and values, its lists and
// its typed values, one section after the other. Pure, so that it can be checked against
// QSettings itself.
namespace runtime::ini {

// Section to key to value, as QSettings reads them: a key with no section is in "".
using Sections = std::map<QString, std::map<QString, QVariant>>;

// The whole file. Sections and keys go in the order of their names (QSettings keeps the order
// in which the file had its sections; only a file of several sections edited by hand notices).
QByteArray fileContents(const Sections &sections, QByteArrayView lineEnd);

} // namespace runtime::ini
