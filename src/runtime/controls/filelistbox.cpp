#include "filelistbox.h"

#include "folderlisting.h"
#include "namelistmodel.h"

#include <QCollator>
#include <QDir>

#include <algorithm>

namespace runtime::controls {

namespace {

// Sorted as a person reads a listing: by the platform's collation, numbers by value. Sort
// keys are made once per name, so sorting costs one key per name plus cheap key compares.
QStringList sortedNames(const std::vector<QString> &names)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString &name : names)
        keyed.emplace_back(collator.sortKey(name), name);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    QStringList sorted;
    sorted.reserve(qsizetype(keyed.size()));
    for (auto &entry : keyed)
        sorted.append(std::move(entry.second));
    return sorted;
}

} // namespace

FileListBox::FileListBox(QWidget *parent) : QListView(parent), m_model(new NameListModel(this))
{
    setModel(m_model);
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setPath(QDir::currentPath());
}

void FileListBox::setPath(const QString &path)
{
    m_model->setNames(sortedNames(listFolder(path, EntryKind::PlainFile)));
    m_path = path;
}

const QStringList &FileListBox::names() const
{
    return m_model->names();
}

void FileListBox::Refresh()
{
    setPath(m_path);
}

} // namespace runtime::controls
