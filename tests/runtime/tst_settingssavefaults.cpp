// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A save of the options that meets a full disk or a file size limit, on a real small volume:
// the new file lands whole, or the old one stays as it was and the save reports error 75.
// POSIX only: a tmpfs mount, RLIMIT_FSIZE.
#include "runtime/qsettingsstore.h"
#include "runtime/runtimeerror.h"
#include "runtime/settingsbatch.h"
#include "support/errorof.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace runtime;

namespace {

constexpr qint64 PageSize = 4096;

const QStringList &keys()
{
    static const QStringList list{"Files", "Folders", "Results", "Lower", "Upper"};
    return list;
}

void saveOptions(QSettingsStore &store, const QStringList &texts)
{
    SettingsBatch batch(store);
    for (qsizetype i = 0; i < keys().size(); ++i)
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"), keys().at(i),
                           texts.at(i));
    batch.commit();
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The old options, and new ones whose file takes three pages, so that several fill levels
// fail before one is enough.
const QStringList OldTexts{"1", "1", "0", "True", "False"};
const QStringList NewTexts{"2", QString(9000, QLatin1Char('x')), "1", "False", "True"};

} // namespace

class TestSettingsSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyFillLevelKeepsAWholeFile_data();
    void everyFillLevelKeepsAWholeFile();
    void fileSizeLimitKeepsAWholeFile_data();
    void fileSizeLimitKeepsAWholeFile();

private:
    QString settingsFolder() const { return QDir(m_root).filePath(QStringLiteral("Namesmith")); }
    QString settingsFile() const
    {
        return QDir(settingsFolder()).filePath(QStringLiteral("Namesmith.conf"));
    }
    // Fills the volume with one file until exactly `pages` pages are free.
    bool leaveFree(qint64 pages);
    // Either the new options whole, or error 75 and the old file as it was; nothing beside.
    void checkOutcome(const std::optional<RuntimeError> &error, const QByteArray &oldFile,
                      bool &failed);

    std::optional<QTemporaryDir> m_mountPoint;
    QString m_root;
    bool m_mounted = false;
};

void TestSettingsSaveFaults::init()
{
    m_mountPoint.emplace();
    QVERIFY(m_mountPoint->isValid());
    m_root = m_mountPoint->path();
}

void TestSettingsSaveFaults::cleanup()
{
    if (m_mounted)
        QCOMPARE(QProcess::execute(QStringLiteral("umount"), {m_root}), 0);
    m_mounted = false;
    m_mountPoint.reset();
}

bool TestSettingsSaveFaults::leaveFree(qint64 pages)
{
    const QByteArray filler = QFile::encodeName(QDir(m_root).filePath(QStringLiteral("filler")));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray page(PageSize, 'f');
    qint64 size = 0;
    while (::write(fd, page.constData(), size_t(page.size())) == page.size())
        size += page.size();
    const bool cut = ::ftruncate(fd, size - pages * PageSize) == 0;
    ::close(fd);
    struct statvfs volume = {};
    return cut && ::statvfs(QFile::encodeName(m_root).constData(), &volume) == 0 &&
           qint64(volume.f_bavail) * qint64(volume.f_frsize) == pages * PageSize;
}

void TestSettingsSaveFaults::checkOutcome(const std::optional<RuntimeError> &error,
                                          const QByteArray &oldFile, bool &failed)
{
    failed = error.has_value();
    if (error) {
        QCOMPARE(error->number(), errors::PathFileAccessError);
        QVERIFY2(error->description().startsWith(QStringLiteral("Cannot save the settings ")),
                 qPrintable(error->description()));
        QCOMPARE(contentsOf(settingsFile()), oldFile);
    } else {
        QSettingsStore reader(m_root);
        for (qsizetype i = 0; i < keys().size(); ++i)
            QCOMPARE(reader.readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                                        keys().at(i), qint16(-1)),
                     NewTexts.at(i));
    }
    QCOMPARE(QDir(settingsFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList(QStringLiteral("Namesmith.conf")));
}

void TestSettingsSaveFaults::everyFillLevelKeepsAWholeFile_data()
{
    QTest::addColumn<int>("freePages");
    QTest::addColumn<bool>("fits"); // whether the new file, three pages, has room

    // One page free is where the lock file of QSettings used to take the last page and its
    // save then put an empty file in place.
    for (int pages = 0; pages <= 4; ++pages)
        QTest::addRow("%d pages free", pages) << pages << (pages >= 3);
    QTest::newRow("no filler") << -1 << true;
}

void TestSettingsSaveFaults::everyFillLevelKeepsAWholeFile()
{
    QFETCH(int, freePages);
    QFETCH(bool, fits);
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), m_root}) != 0)
        QSKIP("A tmpfs cannot be mounted here (it takes root).");
    m_mounted = true;
    QSettingsStore store(m_root);
    saveOptions(store, OldTexts);
    const QByteArray oldFile = contentsOf(settingsFile());
    if (freePages >= 0)
        QVERIFY(leaveFree(freePages));

    const std::optional<RuntimeError> error = errorOf([&] { saveOptions(store, NewTexts); });

    bool failed = false;
    checkOutcome(error, oldFile, failed);
    QCOMPARE(failed, !fits);
    if (failed)
        QVERIFY2(error->description().contains(QStringLiteral("No space left on device")),
                 qPrintable(error->description()));
}

void TestSettingsSaveFaults::fileSizeLimitKeepsAWholeFile_data()
{
    QTest::addColumn<qint64>("limit");

    // The new file is a little over 9,000 bytes.
    for (const qint64 limit : {0, 1, 100, 4096, 9000, 9200, 20000, 1 << 20})
        QTest::addRow("%lld bytes", static_cast<long long>(limit)) << limit;
}

void TestSettingsSaveFaults::fileSizeLimitKeepsAWholeFile()
{
    QFETCH(qint64, limit);
    QTemporaryDir unlimited;
    QVERIFY(unlimited.isValid());
    QSettingsStore unlimitedStore(unlimited.path());
    saveOptions(unlimitedStore, NewTexts);
    const qint64 newSize =
        QFileInfo(unlimited.filePath(QStringLiteral("Namesmith/Namesmith.conf"))).size();
    QSettingsStore store(m_root);
    saveOptions(store, OldTexts);
    const QByteArray oldFile = contentsOf(settingsFile());

    // Ignored, the signal of a write past the limit becomes the write's error EFBIG.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = rlim_t(limit);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::optional<RuntimeError> error = errorOf([&] { saveOptions(store, NewTexts); });
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    bool failed = false;
    checkOutcome(error, oldFile, failed);
    QCOMPARE(failed, limit < newSize);
}

QTEST_GUILESS_MAIN(TestSettingsSaveFaults)

#include "tst_settingssavefaults.moc"
