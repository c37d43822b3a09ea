// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "namegenerator.h"

namespace bench {

namespace {

const char *const s_stems[] = {"ReadMe", "Holiday Photo", "Invoice", "ÄrgerListe", "Résumé",
                               "Отчёт",  "DATA_set",      "notes",   "Σύνοψη",     "MixedCase"};
const char *const s_extensions[] = {".TXT", ".Jpg", ".pdf", ".DocX", ".tar.GZ", ""};

QByteArray longPart(int index)
{
    // About one name in twenty is long: 200 to 230 bytes, still within the name limit after a
    // case change.
    if (index % 20 != 0)
        return {};
    return QByteArray(200 + index % 31, index % 2 ? 'x' : 'Y');
}

} // namespace

std::vector<QByteArray> mixedCaseNames(int count)
{
    std::vector<QByteArray> names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray name = s_stems[i % std::size(s_stems)];
        name += longPart(i);
        name += ' ';
        name += QByteArray::number(i);
        name += s_extensions[i % std::size(s_extensions)];
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace bench
