#include "nameorder.h"

#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>

namespace runtime {

namespace {

// Qt collates the C locale as plain code units, without numbers; English stands for the
// Unicode root order there, which is what a person who chose no language expects.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

} // namespace

NameOrder::NameOrder() : m_collator(collationLocale())
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void NameOrder::sort(std::vector<QString> &names) const
{
    // One sort key per name instead of a collation per comparison: a refresh of a folder of
    // ten thousand entries would otherwise spend more on sorting than on reading it. The
    // indexes are sorted, not the keys, since a key is copied (not moved) when sorted.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString &name : names)
        keys.push_back(m_collator.sortKey(name));
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : names[a] < names[b];
    });
    std::vector<QString> sorted;
    sorted.reserve(names.size());
    for (const size_t i : order)
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

} // namespace runtime
