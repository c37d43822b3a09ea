// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/runtimeerror.h"

#include <utility>

namespace runtime {

RuntimeError::RuntimeError(qint32 number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QStringLiteral("Runtime error %1: %2").arg(number).arg(m_description).toUtf8())
{
}

} // namespace runtime
