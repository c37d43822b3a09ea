// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace runtime {

// "." and ".." name the folder itself and its parent: never an item of their own, in any
// platform's name type.
inline bool isDotName(QStringView name)
{
    return name == u"." || name == u"..";
}

inline bool isDotName(QByteArrayView name)
{
    return name == "." || name == "..";
}

} // namespace runtime
