// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The leftover-name parser reads the names it finds in a folder, which anyone may have made.
// Input: the name.

#include "fuzzcheck.h"
#include "runtime/leftovername.h"
#include "runtime/namecodec.h"

namespace {

bool isDotName(const QByteArray &name)
{
    return name == "." || name == "..";
}

bool isDotName(const QString &name)
{
    return name == u"." || name == u"..";
}

bool startsWithPrefix(const QByteArray &name)
{
    return name.startsWith(runtime::TemporaryNamePrefix);
}

bool startsWithPrefix(const QString &name)
{
    return name.startsWith(QLatin1String(runtime::TemporaryNamePrefix));
}

template <typename Name>
void checkParts(const Name &name, const runtime::TemporaryNameParts<Name> &parts)
{
    FUZZ_CHECK(startsWithPrefix(name));
    FUZZ_CHECK(parts.processId >= 0);
    FUZZ_CHECK(name.endsWith(parts.originalName));
    FUZZ_CHECK(parts.originalName.size() < name.size());
    // An old name is one that a run renames: never a temporary name itself, and known whole
    // never empty, "." or "..". A cut one is only the start of the old name, which may be a
    // dot or two where a dot does not hide a name (Windows); the whole name comes from the
    // record, and is longer.
    FUZZ_CHECK(!startsWithPrefix(parts.originalName));
    if (!parts.mayBeCutShort) {
        FUZZ_CHECK(!parts.originalName.isEmpty());
        FUZZ_CHECK(!isDotName(parts.originalName));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = runtime::decodeName(bytes);

    const auto fromBytes = runtime::parseTemporaryName(bytes);
    const auto fromText = runtime::parseTemporaryName(text);
    // The POSIX side reads bytes and the Windows side text: the same name, the same reading.
    FUZZ_CHECK(fromBytes.has_value() == fromText.has_value());
    if (!fromBytes)
        return 0;
    checkParts(bytes, *fromBytes);
    checkParts(text, *fromText);
    FUZZ_CHECK(fromBytes->processId == fromText->processId);
    FUZZ_CHECK(runtime::decodeName(fromBytes->originalName) == fromText->originalName);
    FUZZ_CHECK(fromBytes->mayBeCutShort == fromText->mayBeCutShort);
    return 0;
}
