// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nameorder.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unicode/ucol.h>

namespace runtime {

namespace {

// ICU collates the C locale as its root order, which is what a person who chose no language
// expects.
QByteArray collationLocale()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QByteArray();
    return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
}

UCollator *openCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(collationLocale().constData(), &status);
    if (U_FAILURE(status))
        return nullptr;
    // Secondary strength tells accents apart but not case; numeric collation orders digit runs
    // by their value.
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

// Where a name sits in the sort: its key's first bytes as one number, so that most
// comparisons are one integer compare and touch no key at all.
struct Entry
{
    std::uint64_t prefix;
    const char *key;
    std::uint32_t keyLength;
    std::uint32_t index;
};

std::uint64_t prefixOf(const char *key, std::uint32_t length)
{
    std::uint64_t prefix = 0;
    for (std::uint32_t i = 0; i < sizeof prefix; ++i)
        prefix = (prefix << 8) | (i < length ? static_cast<unsigned char>(key[i]) : 0);
    return prefix;
}

// Appends the sort key of name to keys and returns its length.
std::uint32_t appendSortKey(const UCollator *collator, const QString &name, std::string &keys)
{
    const auto *units = reinterpret_cast<const UChar *>(name.constData());
    const auto size = static_cast<int32_t>(name.size());
    uint8_t onStack[2048];
    const int32_t length = ucol_getSortKey(collator, units, size, onStack, sizeof onStack);
    if (length <= int32_t(sizeof onStack)) {
        keys.append(reinterpret_cast<const char *>(onStack), std::size_t(length));
        return std::uint32_t(length);
    }
    std::string longKey(std::size_t(length), '\0');
    ucol_getSortKey(collator, units, size, reinterpret_cast<uint8_t *>(longKey.data()), length);
    keys.append(longKey);
    return std::uint32_t(length);
}

struct CollatorCloser
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};
using OwnedCollator = std::unique_ptr<UCollator, CollatorCloser>;

OwnedCollator cloneCollator(const UCollator *collator)
{
    if (collator == nullptr)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
#if U_ICU_VERSION_MAJOR_NUM >= 71
    UCollator *clone = ucol_clone(collator, &status);
#else
    UCollator *clone = ucol_safeClone(collator, nullptr, nullptr, &status);
#endif
    if (U_FAILURE(status))
        throw std::bad_alloc();
    return OwnedCollator(clone);
}

// Key order, and for names of one key (equal but for case) code-unit order, so that the order
// never depends on the order a folder was read in.
class EntryOrder
{
public:
    explicit EntryOrder(const std::vector<QString> &names) : m_names(names) {}

    bool operator()(const Entry &a, const Entry &b) const
    {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int byKey = std::memcmp(a.key, b.key, std::min(a.keyLength, b.keyLength));
        if (byKey != 0)
            return byKey < 0;
        if (a.keyLength != b.keyLength)
            return a.keyLength < b.keyLength;
        return m_names[a.index] < m_names[b.index];
    }

private:
    const std::vector<QString> &m_names;
};

// The keys of one stretch of the names, and the stretch in key order. A collator serves one thread
// at a time, so a stretch that another thread works on has a clone of its own.
class KeyStretch
{
public:
    KeyStretch(const std::vector<QString> &names, std::size_t begin, std::size_t end)
        : m_names(names), m_begin(begin), m_end(end)
    {
    }

    void build(const UCollator *collator, std::vector<Entry> &entries)
    {
        std::vector<std::uint32_t> lengths;
        lengths.reserve(m_end - m_begin);
        for (std::size_t i = m_begin; i < m_end; ++i)
            lengths.push_back(collator != nullptr ? appendSortKey(collator, m_names[i], m_keys)
                                                  : 0);
        // The keys are complete, so their addresses hold from here on.
        const char *key = m_keys.data();
        for (std::size_t i = m_begin; i < m_end; ++i) {
            const std::uint32_t length = lengths[i - m_begin];
            entries[i] = {prefixOf(key, length), key, length, std::uint32_t(i)};
            key += length;
        }
        std::sort(entries.begin() + qsizetype(m_begin), entries.begin() + qsizetype(m_end),
                  EntryOrder(m_names));
    }

    std::size_t end() const { return m_end; }

private:
    const std::vector<QString> &m_names;
    std::size_t m_begin;
    std::size_t m_end;
    std::string m_keys;
};

// A key costs about half a microsecond; below some thousands of names a thread would cost
// more than it saves.
constexpr std::size_t NamesPerThread = 1024;
constexpr unsigned MaxThreads = 8;

// Threads are asked for only where the names are many: the count of cores costs the system a
// file read, which a walk through a tree of small folders would pay for every folder.
std::size_t stretchCount(std::size_t names)
{
    if (names < 2 * NamesPerThread)
        return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(
        1, std::min<std::size_t>({names / NamesPerThread, cores, MaxThreads}));
}

// The first stretch in this thread, each other one in a thread of its own where one can be
// had; an error in any of them is raised here once all have ended.
void buildKeys(const UCollator *collator, std::vector<KeyStretch> &keys,
               std::vector<Entry> &entries)
{
    std::vector<std::exception_ptr> errors(keys.size());
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(keys.size());
        for (std::size_t i = 1; i < keys.size(); ++i) {
            const auto work = [&, i] {
                try {
                    const OwnedCollator clone = cloneCollator(collator);
                    keys[i].build(clone.get(), entries);
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            };
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error &) {
                // No thread to be had: this one does that stretch as well.
                work();
            }
        }
        keys[0].build(collator, entries);
    }
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

} // namespace

NameOrder::NameOrder() : m_collator(openCollator()) {}

NameOrder::~NameOrder()
{
    if (m_collator != nullptr)
        ucol_close(m_collator);
}

void NameOrder::sort(std::vector<QString> &names) const
{
    // One sort key per name instead of a collation per comparison: a refresh of a folder of
    // ten thousand entries would otherwise spend more on sorting than on reading it. Large
    // folders are keyed and sorted by several threads, each over its own stretch of the names.
    const std::size_t stretches = stretchCount(names.size());
    std::vector<KeyStretch> keys;
    keys.reserve(stretches);
    for (std::size_t i = 0; i < stretches; ++i)
        keys.emplace_back(names, names.size() * i / stretches, names.size() * (i + 1) / stretches);
    std::vector<Entry> entries(names.size());
    buildKeys(m_collator, keys, entries);

    // Each stretch comes sorted; merge neighbours pairwise until one is left.
    std::vector<std::size_t> ends;
    ends.reserve(keys.size());
    for (const KeyStretch &stretch : keys)
        ends.push_back(stretch.end());
    while (ends.size() > 1) {
        std::vector<std::size_t> merged;
        for (std::size_t i = 0; i < ends.size(); i += 2) {
            if (i + 1 < ends.size()) {
                const std::size_t begin = i == 0 ? 0 : ends[i - 1];
                std::inplace_merge(entries.begin() + qsizetype(begin),
                                   entries.begin() + qsizetype(ends[i]),
                                   entries.begin() + qsizetype(ends[i + 1]), EntryOrder(names));
            }
            merged.push_back(ends[std::min(i + 1, ends.size() - 1)]);
        }
        ends = std::move(merged);
    }
    std::vector<QString> sorted;
    sorted.reserve(names.size());
    for (const Entry &entry : entries)
        sorted.push_back(std::move(names[entry.index]));
    names = std::move(sorted);
}

} // namespace runtime
