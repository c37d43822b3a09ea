// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dirent.h>

namespace runtime::posix {

// A folder's entries as readdir gives them, closed with the object (and with it the
// descriptor that fdopendir took over).
class DirectoryStream
{
public:
    explicit DirectoryStream(DIR *stream) : m_stream(stream) {}
    ~DirectoryStream() { ::closedir(m_stream); }
    DirectoryStream(const DirectoryStream &) = delete;
    DirectoryStream &operator=(const DirectoryStream &) = delete;

    DIR *get() const { return m_stream; }

private:
    DIR *m_stream;
};

} // namespace runtime::posix
