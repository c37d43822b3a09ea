// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/qsettingsstore.h"
#include "runtime/runtimeerror.h"
#include "runtime/settingsbatch.h"
#include "support/errorof.h"
#include "support/filecontents.h"
#include "support/filereplacementcounter.h"
#include "support/platformfacts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <functional>
#include <optional>

using namespace runtime;

namespace {

// A file that cannot be opened gives a null array, and QByteArray compares null and empty as
// equal. A comparison with an empty expectation therefore passes for a missing file too; tests
// that need the file to be absent ask QFile::exists instead.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Root writes through permission bits, so a folder made read-only only refuses other users.
bool permissionsAreEnforced(const QString &readOnlyFolder)
{
    // Creating a file is tried for real instead of asking for permission bits, because the bits
    // read the same for root, whom they do not stop.
    QFile probe(QDir(readOnlyFolder).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    // Opening for writing created the probe, so it is taken away again before the caller goes on.
    probe.remove();
    return false;
}

} // namespace

// QTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. init() and cleanup() run around every row, so each starts with an empty
// temporary folder and shares no settings file with another. Stores built on that folder's path
// keep their files in its Namesmith subfolder.
class TestQSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void absentGivesDefaultAsText_data();
    void absentGivesDefaultAsText();
    void presentButEmptyIsNotAbsent();
    void textsComeBackExactly_data();
    void textsComeBackExactly();
    void layoutOfTheFile();
    void fileIsInQSettingsOwnForm_data();
    void fileIsInQSettingsOwnForm();
    void leftoversOfAKilledSaveAreCleared();
    void saveOfTheSameSizeIsReadAtOnce();
    void nativeStoreIsTheUsersOwnFile();
    void writeFailureIsReported_data();
    void writeFailureIsReported();
    void readOnlyFolderKeepsTheOldFile();
    void malformedFileIsReadWithAWarning();
    void malformedFileIsRepairedByAWrite();
    void unreadableFileCountsAsAbsentWithAWarning();
    void unreadableFileIsWarnedAboutOnce_data();
    void unreadableFileIsWarnedAboutOnce();
    void batchReplacesEachFileOnce_data();
    void batchReplacesEachFileOnce();
    void failedBatchIsReportedWithItsEntries();
    void batchNotCommittedWritesNothing();

private:
    // The folder part stays the same for all applications; the file name is the application passed
    // to readSetting or writeSetting. Both happen to be Namesmith here, while otherFile() shows
    // them apart.
    QString settingsFile() const
    {
        return m_folder->filePath(QStringLiteral("Namesmith/Namesmith.conf"));
    }

    QString otherFile() const { return m_folder->filePath(QStringLiteral("Namesmith/Other.conf")); }

    // Optional so that init() can build a new folder for each row and cleanup() can delete it by
    // reset(), which runs the QTemporaryDir destructor.
    std::optional<QTemporaryDir> m_folder;
    // Path of a folder whose write permission a test took away, empty when there is none. A test
    // that changes permissions must set it, or cleanup() cannot give them back.
    QString m_restoreWritable;
};

void TestQSettingsStore::init()
{
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
    // From here on a warning fails the test unless the test announced it with
    // QTest::ignoreMessage, which is looked at first. QTest drops the pattern after each test
    // function, so it has to be set here and not once for the whole class.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestQSettingsStore::cleanup()
{
    // A folder left read-only would keep QTemporaryDir from removing it.
    if (!m_restoreWritable.isEmpty())
        QFile::setPermissions(m_restoreWritable,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Cleared so that the next cleanup() does not try to change a folder that is gone by then.
    m_restoreWritable.clear();
    m_folder.reset();
}

void TestQSettingsStore::absentGivesDefaultAsText_data()
{
    // A null array means that no file is created at all.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("found"); // what each read gives; null: the default

    QTest::newRow("no file") << QByteArray() << QString();
    QTest::newRow("no section") << QByteArray("[Other]\nFiles=2\n") << QString();
    QTest::newRow("no key") << QByteArray("[Options]\nFolders=2\n") << QString();
    // Windows looks settings up without regard to case, INI files included.
    QTest::newRow("key of another letter case: another key, the same one on Windows")
        << QByteArray("[Options]\nfiles=2\n")
        << (platformfacts::settingsKeysIgnoreCase() ? QStringLiteral("2") : QString());
}

void TestQSettingsStore::absentGivesDefaultAsText()
{
    // Four defaults are read from the same file, so each row checks both number and Boolean
    // defaults. In the row where Windows finds the key, all four reads must give "2", the Boolean
    // ones included: stored text comes back as it is, whatever the type of the default.
    QFETCH(QByteArray, stored);
    QFETCH(QString, found);
    if (!stored.isNull()) {
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Namesmith")));
        QVERIFY(writeFile(settingsFile(), stored));
    }
    QSettingsStore store(m_folder->path());

    const QString app = QStringLiteral("Namesmith");
    const QString section = QStringLiteral("Options");
    const QString key = QStringLiteral("Files");
    // Picks the expected text: the stored one if the row says it is found, otherwise the default
    // spelled as text, such as "1" for qint16(1) or "True" for true.
    const auto orDefault = [&](const char *text) {
        return found.isNull() ? QString::fromLatin1(text) : found;
    };
    QCOMPARE(store.readSetting(app, section, key, qint16(1)), orDefault("1"));
    // The lowest qint16 value, whose sign and five digits must all reach the text.
    QCOMPARE(store.readSetting(app, section, key, qint16(-32768)), orDefault("-32768"));
    QCOMPARE(store.readSetting(app, section, key, true), orDefault("True"));
    QCOMPARE(store.readSetting(app, section, key, false), orDefault("False"));
    // Reading must neither create the file nor change it. In the row without a file both sides are
    // null.
    QCOMPARE(contentsOf(settingsFile()), stored);
}

void TestQSettingsStore::presentButEmptyIsNotAbsent()
{
    // The value written is a null QString. It must count as a stored entry with empty text, so the
    // read below may not fall back to "1".
    QSettingsStore store(m_folder->path());
    store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                       QStringLiteral("Files"), QString());

    // A second store does the reading, so the answer has to come through the file and not from
    // anything the writing object holds.
    const QString text = QSettingsStore(m_folder->path())
                             .readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                                          QStringLiteral("Files"), qint16(1));
    QVERIFY(text.isEmpty());
}

void TestQSettingsStore::textsComeBackExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("a check state") << "2";
    QTest::newRow("a Boolean") << "False";
    QTest::newRow("blanks around") << " 1 ";
    QTest::newRow("comma, which INI reads as a list") << "1, 2";
    // Unescaped, this is how QSettings spells an invalid QVariant, so it would come back as no
    // value instead of as ten characters.
    QTest::newRow("leading @, which QSettings reads as a type") << "@Invalid()";
    QTest::newRow("INI specials") << "a=b;c\"d\\e";
    QTest::newRow("line break") << "one\ntwo";
    // Three cases in one text: a letter within Latin-1, a character beyond it, and one beyond 16
    // bits that QString holds as two code units.
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u00e4\u4e2d\U0001F600");
}

void TestQSettingsStore::textsComeBackExactly()
{
    QFETCH(QString, text);

    QSettingsStore(m_folder->path())
        .writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                      QStringLiteral("Files"), text);

    QSettingsStore reader(m_folder->path());
    QCOMPARE(reader.readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                                QStringLiteral("Files"), qint16(1)),
             text);
}

// The file other programs and the README point to: Namesmith/<application>.conf, the section
// as an INI group, the value as plain text.
void TestQSettingsStore::layoutOfTheFile()
{
    QSettingsStore store(m_folder->path());
    store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                       QStringLiteral("Upper"), QStringLiteral("True"));
    // Same section and key under another application: this must go to a file of its own and leave
    // the True in Namesmith.conf alone.
    store.writeSetting(QStringLiteral("Other"), QStringLiteral("Options"), QStringLiteral("Upper"),
                       QStringLiteral("False"));

    QCOMPARE(contentsOf(settingsFile()), platformfacts::textLines("[Options]\nUpper=True\n"));
    QCOMPARE(contentsOf(m_folder->filePath(QStringLiteral("Namesmith/Other.conf"))),
             platformfacts::textLines("[Options]\nUpper=False\n"));
    // Nothing else is left beside them: no lock and no temporary file.
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("Namesmith")))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList({QStringLiteral("Namesmith.conf"), QStringLiteral("Other.conf")}));
}

// Every row needs an "Options/Upper" entry, because the test leaves that one out of the prepared
// file and writes it through the store. The other entries are what the store has to carry over
// unchanged.
void TestQSettingsStore::fileIsInQSettingsOwnForm_data()
{
    QTest::addColumn<QVariantMap>("entries"); // full key to value, as the file holds them

    // Builds a map whose values are all QString. Keys are taken as UTF-8, which is why the row
    // with the accented key converts it before passing it in.
    const auto texts = [](std::initializer_list<std::pair<const char *, QString>> pairs) {
        QVariantMap map;
        for (const auto &[key, text] : pairs)
            map.insert(QString::fromUtf8(key), text);
        return map;
    };
    QTest::newRow("the five options") << texts({{"Options/Files", "1"},
                                                {"Options/Folders", "0"},
                                                {"Options/Results", "2"},
                                                {"Options/Lower", "True"},
                                                {"Options/Upper", "False"}});
    // The value of Options/Y puts "1a" right behind a zero character. Both are hex digits, so a
    // careless escape for the zero would swallow them when read back.
    QTest::newRow("texts that need escapes or quotes")
        << texts({{"Options/Folders", " 1 "},
                  {"Options/Lower", "1, 2"},
                  {"Options/Results", "a=b;c\"d\\e"},
                  {"Options/Upper", "one\ntwo\r\t\x01\x7f 3"},
                  {"Options/X", QStringLiteral("\u00e4\u4e2d\U0001F600")},
                  {"Options/Y", QString(QChar(u'\0')) + QStringLiteral("1a")},
                  {"Options/Z", ""}});
    QTest::newRow("texts that look like typed values") << texts({{"Options/Folders", "@Invalid()"},
                                                                 {"Options/Lower", "@ByteArray(x)"},
                                                                 {"Options/Upper", "@@"}});
    // QSettings keeps keys without a section under [General], so a section really called general
    // needs a different spelling to stay apart from them.
    QTest::newRow("keys with odd letters, no section, a section named general")
        << texts({{"Loose", "1"},
                  {"general/Key", "2"},
                  {"Options/Upper", "True"},
                  {QStringLiteral("Options/K\u00e9y %+#\u4e2d").toUtf8().constData(), "3"},
                  {"Options/Sub/Key", "4"},
                  {"Other Section/Key", "5"}});
    QVariantMap typed = texts({{"Options/Upper", "True"}});
    // The length is given because the data starts with a zero byte, at which a constructor without
    // a length would stop. The 6 covers the five bytes written out and the closing zero of the
    // literal.
    typed.insert(QStringLiteral("Options/Bytes"), QByteArray("\x00\xff(x)", 6));
    // Each element after the first tests one rule of the list form: a leading @, a leading blank,
    // and a comma that must not be taken for a separator.
    typed.insert(QStringLiteral("Options/List"), QStringList{"a", "@b", " c", "d,e"});
    typed.insert(QStringLiteral("Options/EmptyList"), QStringList());
    typed.insert(QStringLiteral("Options/Number"), 42);
    typed.insert(QStringLiteral("Options/Rect"), QRect(1, -2, 3, 4));
    typed.insert(QStringLiteral("Options/Size"), QSize(5, 6));
    typed.insert(QStringLiteral("Options/Point"), QPoint(-7, 8));
    typed.insert(QStringLiteral("Options/When"),
                 QDateTime(QDate(2026, 12, 19), QTime(1, 2, 3), Qt::UTC));
    typed.insert(QStringLiteral("Options/Nothing"), QVariant());
    QTest::newRow("entries of other types that a hand or another program wrote") << typed;
}

// The settings file is written here, not by QSettings, but must stay what QSettings writes and
// reads: other entries of the file kept, each as QSettings itself spells it.
void TestQSettingsStore::fileIsInQSettingsOwnForm()
{
    QFETCH(QVariantMap, entries);
    // The reference file gets all entries from QSettings alone. The second file gets all but
    // Options/Upper from QSettings and that one from the store, and the two must end up identical.
    const QString byQSettings = m_folder->filePath(QStringLiteral("by-qsettings.conf"));
    {
        // The QSettings object lives in its own block because its destructor writes pending
        // changes to disk; the file is complete once the block ends. The same holds for the block
        // below.
        QSettings settings(byQSettings, QSettings::IniFormat);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    QVariantMap others = entries;
    others.remove(QStringLiteral("Options/Upper"));
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        for (auto it = others.cbegin(); it != others.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }

    QSettingsStore(m_folder->path())
        .writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                      QStringLiteral("Upper"),
                      entries.value(QStringLiteral("Options/Upper")).toString());

    // Compared byte by byte, so the order of entries and the spelling of those the store did not
    // touch count as much as the new value.
    QCOMPARE(contentsOf(settingsFile()), contentsOf(byQSettings));
}

// A save killed part-way leaves its lock file (QSettings took one) or its temporary file (where
// the file system has no unnamed ones) beside the settings file; the next save clears them,
// but not a lock still held, a temporary file so young that another copy may be saving through
// it, or a file of the user's that only resembles one.
void TestQSettingsStore::leftoversOfAKilledSaveAreCleared()
{
    const QString folder = m_folder->filePath(QStringLiteral("Namesmith"));
    QVERIFY(QDir().mkpath(folder));
    // One hour back, which makes a planted file old; files planted without it carry the current
    // time and count as young.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    const auto plant = [&](const QString &name, const QByteArray &contents, bool old) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), contents.size());
        // Flushed before the time is set, since buffered bytes written afterwards would set the
        // modification time to now again.
        QVERIFY(file.flush());
        if (old)
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    };
    plant(QStringLiteral("Namesmith.conf.lock"), "", true);
    // Old and named like a temporary file, so it must go. The file below differs in age, not in
    // the form of its name, and must stay.
    plant(QStringLiteral("Namesmith.conf.QxTbWn"), "[Options]\nFi", true);
    plant(QStringLiteral("Namesmith.conf.KdLoPr"), "[Options]\n", false);
    // This file and the next are old and have six letters after the last dot, just as the
    // temporary files do, yet both must survive.
    plant(QStringLiteral("Namesmith.conf.backup"), "mine", true);
    plant(QStringLiteral("Namesmith.conf.Before"), "mine", true);
    plant(QStringLiteral("Other.conf.AbCdEf"), "another application's", true);
    // Held until the test ends, so the save for Other below has to succeed and leave this lock
    // file in place. The zero means that tryLock does not wait.
    QLockFile held(QDir(folder).filePath(QStringLiteral("Other.conf.lock")));
    QVERIFY(held.tryLock(0));

    QSettingsStore store(m_folder->path());
    store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                       QStringLiteral("Files"), QStringLiteral("2"));
    store.writeSetting(QStringLiteral("Other"), QStringLiteral("Options"), QStringLiteral("Files"),
                       QStringLiteral("0"));

    QStringList left = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    // QStringList::sort() goes by character code, capitals before small letters, and the expected
    // list follows that: Before, KdLoPr, then backup.
    left.sort();
    QCOMPARE(left, QStringList({"Namesmith.conf", "Namesmith.conf.Before", "Namesmith.conf.KdLoPr",
                                "Namesmith.conf.backup", "Other.conf", "Other.conf.lock"}));
    QCOMPARE(contentsOf(settingsFile()), platformfacts::textLines("[Options]\nFiles=2\n"));
}

// QSettings in this process keeps what it read of the file while its size and time stay; saves
// of the same size in quick succession must each be read, and kept by the next save.
void TestQSettingsStore::saveOfTheSameSizeIsReadAtOnce()
{
    QSettingsStore store(m_folder->path());
    // The text alternates between "0" and "1", so the value changes in each round while its length
    // does not.
    for (int i = 0; i < 20; ++i) {
        const QString text = QString::number(i % 2);
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                           QStringLiteral("Files"), text);
        // The default 5 is never stored, so a read that missed the entry could not pass for a
        // correct "0" or "1".
        QCOMPARE(store.readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                                   QStringLiteral("Files"), qint16(5)),
                 text);
        // "Fals" is cut to four letters to match "True". Once the first round has written both
        // keys, no later save changes the size of the file: round 2 ends with Files=0 and
        // Lower=Fals, round 3 with Files=1 and Lower=True.
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                           QStringLiteral("Lower"),
                           i % 2 ? QStringLiteral("True") : QStringLiteral("Fals"));
        QCOMPARE(contentsOf(settingsFile()),
                 platformfacts::textLines(QStringLiteral("[Options]\nFiles=%1\nLower=%2\n")
                                              .arg(text, i % 2 ? "True" : "Fals")
                                              .toLatin1()));
    }
}

// main() points XDG_CONFIG_HOME at a temporary folder before Qt first looks it up.
void TestQSettingsStore::nativeStoreIsTheUsersOwnFile()
{
#ifndef Q_OS_LINUX
    QSKIP("The native store is a file under XDG_CONFIG_HOME on Linux only.");
#else
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString file = QDir(configHome).filePath(QStringLiteral("Namesmith/Namesmith.conf"));
    QFile::remove(file);
    // An organisation-wide file is no fallback for the user's own entries.
    QVERIFY(writeFile(QDir(configHome).filePath(QStringLiteral("Namesmith.conf")),
                      "[Options]\nFiles=2\n"));

    // Built without a folder, the store uses the native location. The read must give the default
    // "1" and not the "2" from the organisation-wide file, a place where QSettings looks by
    // default.
    QSettingsStore store;
    QCOMPARE(store.readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                               QStringLiteral("Files"), qint16(1)),
             QStringLiteral("1"));
    store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                       QStringLiteral("Files"), QStringLiteral("0"));

    QCOMPARE(contentsOf(file), platformfacts::textLines("[Options]\nFiles=0\n"));
#endif
}

void TestQSettingsStore::writeFailureIsReported_data()
{
    // The obstacle is a path relative to the temporary folder, and the reason a part of the
    // expected message. {obstacle} stands for the full path, which is not known until the folder
    // exists.
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");

    // Both fail for root too, which writes through permission bits.
    QTest::newRow("settings folder is a regular file") << "Namesmith"
                                                       << "{obstacle} is not a folder";
    QTest::newRow("settings file is a folder") << "Namesmith/Namesmith.conf"
                                               << "the settings file is a folder";
}

void TestQSettingsStore::writeFailureIsReported()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    const QString obstaclePath = m_folder->filePath(obstacle);
    // The ending decides which kind of obstacle is set up. For the .conf row mkpath also creates
    // the Namesmith folder around it, so the file name itself is the only thing in the way.
    if (obstacle.endsWith(QStringLiteral(".conf")))
        QVERIFY(QDir().mkpath(obstaclePath));
    else
        QVERIFY(writeFile(obstaclePath, "not a folder\n"));

    QSettingsStore store(m_folder->path());
    const std::optional<RuntimeError> error = errorOf([&] {
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                           QStringLiteral("Files"), QStringLiteral("1"));
    });

    // QVERIFY leaves the test function on failure, so the lines below never dereference an empty
    // optional.
    QVERIFY(error);
    QCOMPARE(error->number(), errors::PathFileAccessError);
    QVERIFY2(error->description().contains(QDir::toNativeSeparators(settingsFile())),
             qPrintable(error->description()));
    QVERIFY2(error->description().contains(u"\"Options/Files\""), qPrintable(error->description()));
    reason.replace(QStringLiteral("{obstacle}"), QDir::toNativeSeparators(obstaclePath));
    QVERIFY2(error->description().contains(reason), qPrintable(error->description()));
}

void TestQSettingsStore::readOnlyFolderKeepsTheOldFile()
{
    QSettingsStore store(m_folder->path());
    store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                       QStringLiteral("Files"), QStringLiteral("2"));
    const QByteArray before = contentsOf(settingsFile());
    const QString settingsFolder = m_folder->filePath(QStringLiteral("Namesmith"));
    // Read and execute permission stay, so the folder can still be listed and the old file opened
    // for the checks at the end; creating or renaming files in it is what gets refused.
    QVERIFY(QFile::setPermissions(settingsFolder, QFile::ReadOwner | QFile::ExeOwner));
    // Noted before anything can leave the test early, whether the skip below or a failed check, so
    // that cleanup() restores the folder in those cases too.
    m_restoreWritable = settingsFolder;
    if (!permissionsAreEnforced(settingsFolder))
        QSKIP("Running as root: a read-only folder does not stop the write.");

    const std::optional<RuntimeError> error = errorOf([&] {
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                           QStringLiteral("Files"), QStringLiteral("0"));
    });

    QVERIFY(error);
    QCOMPARE(error->number(), errors::PathFileAccessError);
    QVERIFY2(error->description().contains(QDir::toNativeSeparators(settingsFolder)),
             qPrintable(error->description()));
    // The old entry must survive the failed save in full, and the listing below shows that no
    // temporary file stayed behind.
    QCOMPARE(contentsOf(settingsFile()), before);
    QCOMPARE(QDir(settingsFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList(QStringLiteral("Namesmith.conf")));
}

// A line that is no setting makes QSettings report a format error, which must neither hide the
// entries that can be read nor pass for a failed write.
void TestQSettingsStore::malformedFileIsReadWithAWarning()
{
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Namesmith")));
    QVERIFY(writeFile(settingsFile(), "[Options]\nno equals sign here\nFiles=2\n"));

    // Has to come before the read that causes the warning. It also makes the warning compulsory:
    // QTest fails the test if an announced message does not arrive.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("holds lines that are not settings")));
    QSettingsStore store(m_folder->path());
    QCOMPARE(store.readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                               QStringLiteral("Files"), qint16(1)),
             QStringLiteral("2"));
}

// The write is the first to meet the bad line here: nothing has parsed the file before it.
void TestQSettingsStore::malformedFileIsRepairedByAWrite()
{
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Namesmith")));
    QVERIFY(writeFile(settingsFile(), "[Options]\nno equals sign here\nFiles=2\n"));

    // No message is announced here, so a warning from the write would fail the test through
    // init().
    QSettingsStore(m_folder->path())
        .writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                      QStringLiteral("Folders"), QStringLiteral("0"));

    // The bad line is dropped, while Files=2, which stood after it, is kept beside the new entry.
    QCOMPARE(contentsOf(settingsFile()),
             platformfacts::textLines("[Options]\nFiles=2\nFolders=0\n"));
}

void TestQSettingsStore::unreadableFileCountsAsAbsentWithAWarning()
{
    // A folder where the file should be cannot be read by anyone, root included.
    QVERIFY(QDir().mkpath(settingsFile()));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "Cannot read the settings file .*Namesmith.conf")));
    QSettingsStore store(m_folder->path());
    QCOMPARE(store.readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                               QStringLiteral("Lower"), true),
             QStringLiteral("True"));
}

// Reading entry by entry, as the restore at start does, meets the same fault once per entry.
void TestQSettingsStore::unreadableFileIsWarnedAboutOnce_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("warning");

    // A null text stands for a folder where the file should be.
    QTest::newRow("settings file is a folder: warned once, not once per key")
        << QByteArray() << "Cannot read the settings file .*Namesmith.conf";
    QTest::newRow("lines that are not settings: warned once")
        << QByteArray("[Options]\nno equals sign here\nFiles=2\n")
        << "Namesmith.conf holds lines that are not settings";
}

void TestQSettingsStore::unreadableFileIsWarnedAboutOnce()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, warning);
    if (contents.isNull()) {
        QVERIFY(QDir().mkpath(settingsFile()));
    } else {
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Namesmith")));
        QVERIFY(writeFile(settingsFile(), contents));
    }
    // One store serves all five reads. The first of them uses up the announced warning, and the
    // other four, with number and Boolean defaults, have to stay silent.
    QSettingsStore store(m_folder->path());

    // One expected warning; a second one fails the test through failOnWarning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    for (const char *key : {"Files", "Folders", "Results"})
        store.readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                          QString::fromLatin1(key), qint16(1));
    for (const char *key : {"Lower", "Upper"})
        store.readSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                          QString::fromLatin1(key), true);
}

void TestQSettingsStore::batchReplacesEachFileOnce_data()
{
    QTest::addColumn<QStringList>("writes");
    // Expected contents of the two settings files after the commit.
    QTest::addColumn<QByteArray>("namesmith");
    QTest::addColumn<QByteArray>("other");

    // Each write is "application key text", all in section "Options". A null file is never
    // written.
    QTest::newRow("five entries of one application: one replacement, not five")
        << QStringList{"Namesmith Files 1", "Namesmith Folders 0", "Namesmith Results 2",
                       "Namesmith Lower False", "Namesmith Upper True"}
        << QByteArray("[Options]\nFiles=1\nFolders=0\nLower=False\nResults=2\nUpper=True\n")
        << QByteArray();
    QTest::newRow("two applications interleaved: one replacement each")
        << QStringList{"Namesmith Files 1", "Other Files 0", "Namesmith Folders 2"}
        << QByteArray("[Options]\nFiles=1\nFolders=2\n") << QByteArray("[Options]\nFiles=0\n");
    QTest::newRow("one key written twice: the later text")
        << QStringList{"Namesmith Files 1", "Namesmith Files 2"}
        << QByteArray("[Options]\nFiles=2\n") << QByteArray();
}

void TestQSettingsStore::batchReplacesEachFileOnce()
{
    QFETCH(QStringList, writes);
    QFETCH(QByteArray, namesmith);
    QFETCH(QByteArray, other);
    // The folder is made before the counters because inotify can watch only what exists, and the
    // settings files themselves must not exist yet.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Namesmith")));
    FileReplacementCounter namesmithReplacements(settingsFile());
    FileReplacementCounter otherReplacements(otherFile());
    if (!namesmithReplacements.isWatching())
        QSKIP("Replacements are counted through inotify, which only Linux has.");
    QSettingsStore store(m_folder->path());

    // While this object lives, writes through the store are held back until commit(). The checks
    // before the commit confirm it: no replacement counted and no file created.
    SettingsBatch batch(store);
    for (const QString &write : writes) {
        // The blank is the separator, so the texts in the rows cannot contain one. "Other Files 0"
        // becomes application Other, key Files, text "0".
        const QStringList parts = write.split(u' ');
        store.writeSetting(parts.at(0), QStringLiteral("Options"), parts.at(1), parts.at(2));
    }
    QCOMPARE(namesmithReplacements.count(), 0);
    QVERIFY(!QFile::exists(settingsFile()));
    batch.commit();

    // Entries stand in key order, not in the order written: the first row writes Results before
    // Lower, but the file has Lower first.
    QCOMPARE(contentsOf(settingsFile()), namesmith);
    QCOMPARE(contentsOf(otherFile()), other);
    QCOMPARE(namesmithReplacements.count(), 1);
    // An application without writes in the batch must not have its file touched, hence 0 for a
    // null expectation.
    QCOMPARE(otherReplacements.count(), other.isNull() ? 0 : 1);
}

// A failed commit names every entry of the batch, and nothing of it lands.
void TestQSettingsStore::failedBatchIsReportedWithItsEntries()
{
    // A folder where the file should be stops root too.
    QVERIFY(QDir().mkpath(settingsFile()));
    QSettingsStore store(m_folder->path());

    const std::optional<RuntimeError> error = errorOf([&] {
        // The batch is declared inside the lambda, so it is gone by the time the error is
        // examined.
        SettingsBatch batch(store);
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                           QStringLiteral("Files"), QStringLiteral("1"));
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                           QStringLiteral("Folders"), QStringLiteral("0"));
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                           QStringLiteral("Upper"), QStringLiteral("False"));
        batch.commit();
    });

    QVERIFY(error);
    QCOMPARE(error->number(), errors::PathFileAccessError);
    // The whole message is compared, which fixes its form: entries in the order written, a comma
    // between them and "and" before the last, then the path and the cause.
    QCOMPARE(error->description(),
             QStringLiteral("Cannot save the settings \"Options/Files\", \"Options/Folders\" and "
                            "\"Options/Upper\" in %1: the settings file is a folder.")
                 .arg(QDir::toNativeSeparators(settingsFile())));
    // The obstacle must still be there: a failed commit may not remove or replace the folder to
    // make room for the file.
    QVERIFY(QFileInfo(settingsFile()).isDir());
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("Namesmith")))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList(QStringLiteral("Namesmith.conf")));
}

// A batch left without a commit, because something between its writes threw, leaves no trace,
// and the store writes at once again afterwards.
void TestQSettingsStore::batchNotCommittedWritesNothing()
{
    QSettingsStore store(m_folder->path());
    const std::optional<RuntimeError> error = errorOf([&] {
        SettingsBatch batch(store);
        store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                           QStringLiteral("Files"), QStringLiteral("0"));
        // Leaving the lambda by an exception destroys the batch before commit() is reached, which
        // has to discard the write held so far.
        throw RuntimeError(errors::PathFileAccessError, QStringLiteral("between two writes"));
    });
    QVERIFY(error);
    QVERIFY(!QFile::exists(settingsFile()));

    store.writeSetting(QStringLiteral("Namesmith"), QStringLiteral("Options"),
                       QStringLiteral("Lower"), QStringLiteral("True"));

    // Lower alone must appear. A Files=0 here would mean that the abandoned entry had stayed in
    // the store and gone out with the next save.
    QCOMPARE(contentsOf(settingsFile()), platformfacts::textLines("[Options]\nLower=True\n"));
}

// Qt looks XDG_CONFIG_HOME up once per process, at the first QSettings, so the isolated
// location is set before anything else runs.
int main(int argc, char *argv[])
{
    // Declared first and so destroyed last, which keeps the folder in place for as long as the
    // application and the test object exist.
    QTemporaryDir configHome;
    if (!configHome.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    QCoreApplication app(argc, argv);
    TestQSettingsStore test;
    // The result of qExec becomes the exit code; it is zero when no test failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qsettingsstore.moc"
