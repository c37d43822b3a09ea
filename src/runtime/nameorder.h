// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

struct UCollator;

namespace runtime {

// The order in which the lists show names: case ignored, digit runs compared as numbers
// ("Disc 2" before "Disc 10"), in the collation of the user's language. Names equal but for
// case fall back to code-unit order, so the order never depends on the order a folder was
// read in. Holds its collator, since opening one costs more than sorting a small folder.
class NameOrder
{
public:
    NameOrder();
    ~NameOrder();
    NameOrder(const NameOrder &) = delete;
    NameOrder &operator=(const NameOrder &) = delete;

    void sort(std::vector<QString> &names) const;

private:
    UCollator *m_collator = nullptr;
};

} // namespace runtime
