/*
 * Joins a folder and a name with one '/', adding none when the folder is empty or already ends in
 * one.
 */
#include "folderlisting.h"

namespace runtime {

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace runtime
