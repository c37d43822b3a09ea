// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/itemhold.h"

ItemHold::ItemHold(const QString &) {}

ItemHold::~ItemHold() = default;
