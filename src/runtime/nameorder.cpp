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
    // ten thousand entries would otherwise spend more on sorting than on reading it.
    struct Keyed
    {
        QCollatorSortKey key;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (QString &name : names)
        keyed.push_back({m_collator.sortKey(name), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        names[i] = std::move(keyed[i].name);
}

} // namespace runtime
