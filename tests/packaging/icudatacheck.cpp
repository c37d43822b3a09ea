// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Checks that the ICU data shipped for Windows still holds what the program asks of ICU: the
// root collation order, opened for any locale (those without data fall back to it), and the
// case mappings. Started beside the DLLs it checks, or with them on the search path; prints
// what fails and ends with status 1.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uversion.h>

namespace {

struct CollatorCloser
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};

int failures = 0;

void fail(const char *what, const char *detail)
{
    std::fprintf(stderr, "FAIL: %s: %s\n", what, detail);
    ++failures;
}

// Every locale must open: one without data of its own falls back to the root order, which
// the program then uses.
void checkOpens(const char *locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollator, CollatorCloser> collator(ucol_open(locale, &status));
    if (U_FAILURE(status) || collator == nullptr)
        fail(locale, u_errorName(status));
}

void checkRootOrder(const char *locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollator, CollatorCloser> collator(ucol_open(locale, &status));
    if (U_FAILURE(status) || collator == nullptr) {
        fail(locale, u_errorName(status));
        return;
    }
    if (status != U_ZERO_ERROR)
        fail(locale, u_errorName(status));
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status)) {
        fail(locale, u_errorName(status));
        return;
    }
    // Root order: case is no difference at this strength, an accent comes after its letter,
    // letters of other scripts after Latin ones, numbers by value.
    struct Pair
    {
        const char16_t *before;
        const char16_t *after;
    };
    const Pair pairs[] = {
        {u"apple", u"Banana"},     {u"resume", u"r\u00e9sum\u00e9"},
        {u"\u00e4pfel", u"Birne"}, {u"zebra", u"\u03b1\u03bb\u03c6\u03b1"},
        {u"file 9", u"file 10"},
    };
    for (const Pair &pair : pairs) {
        if (ucol_strcoll(collator.get(), pair.before, -1, pair.after, -1) != UCOL_LESS)
            fail(locale, "a pair is out of the root order");
    }
    if (ucol_strcoll(collator.get(), u"README", -1, u"readme", -1) != UCOL_EQUAL)
        fail(locale, "case counts at secondary strength");
}

} // namespace

int main()
{
    checkRootOrder("");
    checkRootOrder("root");
    for (const char *locale : {"en_US", "de_DE", "sv_SE", "ja_JP", "zh_Hans_CN"})
        checkOpens(locale);
    // The simple case mappings live in the common library; this checks they came with it.
    if (u_tolower(0x00C4) != 0x00E4 || u_toupper(0x00FF) != 0x0178 || u_tolower(0x03A3) != 0x03C3 ||
        u_toupper(0x0430) != 0x0410)
        fail("case mapping", "a letter maps wrongly");
    if (failures == 0)
        std::printf("ICU %s: root collation and case mapping work\n", U_ICU_VERSION);
    return failures == 0 ? 0 : 1;
}
