// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakeoptioncontrols.h"
#include "options/optionstore.h"
#include "runtime/qsettingsstore.h"
#include "runtime/runtimeerror.h"
#include "support/errorof.h"
#include "support/fakecalllog.h"
#include "support/fakesettingsstore.h"
#include "support/filereplacementcounter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using options::CheckOption;
using options::ChoiceOption;

namespace {

// storeEntries, storedEntries and the expected call list walk these by index, so a row of five
// texts is read in this order. Results is the entry of the Auto Close box: it is the third text
// here and the third number of a summary.
const QStringList keys = {QStringLiteral("Files"), QStringLiteral("Folders"),
                          QStringLiteral("Results"), QStringLiteral("Lower"),
                          QStringLiteral("Upper")};

// An entry the table leaves out: a null text, unlike the empty text "", which is present.
const QString absent;

// The five controls at a glance: the three check values and which option button is selected.
QString summary(const options::OptionControls &controls)
{
    const bool lower = controls.choiceValue(ChoiceOption::Lower);
    const bool upper = controls.choiceValue(ChoiceOption::Upper);
    const QString choice = lower && upper ? QStringLiteral("both")
                           : lower        ? QStringLiteral("Lower")
                           : upper        ? QStringLiteral("Upper")
                                          : QStringLiteral("neither");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(controls.checkValue(CheckOption::Files))
        .arg(controls.checkValue(CheckOption::Folders))
        .arg(controls.checkValue(CheckOption::AutoClose))
        .arg(choice);
}

// Sets the controls as a user would from a summary such as "2 0 1 Upper".
void setFromSummary(options::OptionControls &controls, const QString &wanted)
{
    const QStringList parts = wanted.split(u' ');
    controls.setCheckValue(CheckOption::Files, qint16(parts.at(0).toShort()));
    controls.setCheckValue(CheckOption::Folders, qint16(parts.at(1).toShort()));
    controls.setCheckValue(CheckOption::AutoClose, qint16(parts.at(2).toShort()));
    // At most one of these two calls passes true. "neither" passes false twice, and both calls are
    // needed for it, since a false clears only its own button.
    controls.setChoiceValue(ChoiceOption::Lower, parts.at(3) == u"Lower");
    controls.setChoiceValue(ChoiceOption::Upper, parts.at(3) == u"Upper");
}

QByteArray contentsOf(const QString &path)
{
    // A file that cannot be opened gives an empty array, just like an empty file, so the
    // before-and-after comparisons need a file that the test has put there first.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// Runs restoreOptions and saveOptions on fake controls, against a real settings file in a
// temporary folder or, where the calls themselves matter, against a fake store that logs them. A
// slot ending in _data supplies the rows for the slot of the same name; Qt Test runs init and
// cleanup around each row, so no row sees another's file.
class TestOptionStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartKeepsTheControlsAndWritesNothing();
    void absentEntriesKeepWhateverTheControlsHold();
    void closingUnchangedStoresTheStartingValues();
    void everySavedTextReadsBackAsItsValue_data();
    void everySavedTextReadsBackAsItsValue();
    void everyStoredLowerUpperPairSetsTheOptionButtons_data();
    void everyStoredLowerUpperPairSetsTheOptionButtons();
    void restoredOptionsAreStoredAgainAtClose_data();
    void restoredOptionsAreStoredAgainAtClose();
    void unreadableEntryCountsAsAbsent_data();
    void unreadableEntryCountsAsAbsent();
    void failedSaveIsNotSilent_data();
    void failedSaveIsNotSilent();
    void saveWritesKeyByKeyInOneBatch_data();
    void saveWritesKeyByKeyInOneBatch();
    void refusedStepOfTheSaveLandsNothing_data();
    void refusedStepOfTheSaveLandsNothing();
    void closingReplacesTheSettingsFileOnce_data();
    void closingReplacesTheSettingsFileOnce();
    void unreadableFileRestoresWhatItCanRead_data();
    void unreadableFileRestoresWhatItCanRead();

private:
    QString settingsFolder() const { return m_home->filePath(QStringLiteral("Namesmith")); }
    QString settingsFile() const
    {
        // Has to match the path that QSettingsStore makes from the home folder it is given: the
        // tests put files here for the store to read, and look here for what it wrote.
        return m_home->filePath(QStringLiteral("Namesmith/Namesmith.conf"));
    }
    // Writes the entries, in key order, as another program or a hand edit would.
    void storeEntries(const QStringList &texts) const;
    // What a fresh reader of the file finds under "Options", in key order; absent for a
    // missing key.
    QStringList storedEntries() const;

    // Optional so that init can build a new folder in place and cleanup can delete it, contents
    // included, before the next test.
    std::optional<QTemporaryDir> m_home;
    // The folder whose permissions cleanup must give back; empty when the test took none away.
    QString m_restoreWritable;
};

void TestOptionStore::init()
{
    m_home.emplace();
    QVERIFY(m_home->isValid());
    // A warning that a test did not announce with ignoreMessage fails it, so the cases without
    // such a line also prove that the store and the restore stay quiet.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestOptionStore::cleanup()
{
    // Runs after a failed or skipped test too, which is why the permissions are restored here. It
    // must come before the reset below: without write permission on the folder, the file inside it
    // could not be deleted.
    if (!m_restoreWritable.isEmpty())
        QFile::setPermissions(m_restoreWritable,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_restoreWritable.clear();
    m_home.reset();
}

void TestOptionStore::storeEntries(const QStringList &texts) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Only a null text is skipped; "" is written as an entry with an empty value, which the
        // rows "present but empty" depend on.
        if (!texts.at(i).isNull())
            settings.setValue(QStringLiteral("Options/") + keys.at(i), texts.at(i));
    }
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

QStringList TestOptionStore::storedEntries() const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QStringList texts;
    for (const QString &key : keys) {
        const QVariant value = settings.value(QStringLiteral("Options/") + key);
        texts.append(value.isValid() ? value.toString() : absent);
    }
    return texts;
}

void TestOptionStore::firstStartKeepsTheControlsAndWritesNothing()
{
    FakeOptionControls controls;
    runtime::QSettingsStore store(m_home->path());

    options::restoreOptions(controls, store);

    QCOMPARE(summary(controls), QStringLiteral("1 1 0 Lower"));
    // Checks the folder and not just the file, so even an empty folder created while reading would
    // fail.
    QVERIFY(!QFile::exists(settingsFolder()));
}

// The fallback is what the control holds at the moment it is read, not a value of the store's.
void TestOptionStore::absentEntriesKeepWhateverTheControlsHold()
{
    FakeOptionControls controls;
    // Each part differs from the controls' starting 1 1 0 Lower, so falling back to the starting
    // values would show in the summary.
    setFromSummary(controls, QStringLiteral("2 0 1 neither"));
    runtime::QSettingsStore store(m_home->path());

    options::restoreOptions(controls, store);

    QCOMPARE(summary(controls), QStringLiteral("2 0 1 neither"));
}

void TestOptionStore::closingUnchangedStoresTheStartingValues()
{
    FakeOptionControls controls;
    runtime::QSettingsStore store(m_home->path());

    options::restoreOptions(controls, store);
    options::saveOptions(controls, store);

    QCOMPARE(storedEntries(), QStringList({"1", "1", "0", "True", "False"}));
    QSettings file(settingsFile(), QSettings::IniFormat);
    // storedEntries looks only at the five known keys; counting the keys of the whole file catches
    // an extra one in any group.
    QCOMPARE(file.allKeys().size(), keys.size());
}

void TestOptionStore::everySavedTextReadsBackAsItsValue_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("before");

    // "before" is what the controls of the next start hold until the restore: unlike "saved"
    // in every value, so that each one has to come from the store.
    QTest::newRow("all unchecked, Lower") << "0 0 0 Lower"
                                          << "1 1 1 Upper";
    QTest::newRow("all checked, Upper") << "1 1 1 Upper"
                                        << "2 2 2 Lower";
    // Lower is on before the restore, so the stored False has to switch it off; nothing else
    // would, as no button is selected in its place.
    QTest::newRow("all grayed, neither") << "2 2 2 neither"
                                         << "0 0 0 Lower";
    QTest::newRow("mixed, Upper") << "0 1 2 Upper"
                                  << "1 2 0 Lower";
    QTest::newRow("mixed, Lower") << "2 0 1 Lower"
                                  << "0 1 2 Upper";
    QTest::newRow("mixed, neither") << "1 2 0 neither"
                                    << "2 0 1 Upper";
}

void TestOptionStore::everySavedTextReadsBackAsItsValue()
{
    QFETCH(QString, saved);
    QFETCH(QString, before);
    runtime::QSettingsStore store(m_home->path());
    FakeOptionControls closing;
    setFromSummary(closing, saved);
    options::saveOptions(closing, store);

    FakeOptionControls starting;
    setFromSummary(starting, before);
    // A second store on the same home folder stands for the next start, so the values cannot
    // simply come from the object that wrote them.
    runtime::QSettingsStore nextStart(m_home->path());
    options::restoreOptions(starting, nextStart);

    QCOMPARE(summary(starting), saved);
}

// The controls start with Lower on and Upper off, and each row tells what the stored pair makes of
// that. A False clears only its own button: Lower absent with Upper False keeps Lower, while Lower
// False with Upper absent leaves neither. With both True the result is Upper, as when Upper is set
// last and the group drops Lower.
void TestOptionStore::everyStoredLowerUpperPairSetsTheOptionButtons_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("selected");

    QTest::newRow("Lower True, Upper True") << "True"
                                            << "True"
                                            << "Upper";
    QTest::newRow("Lower True, Upper False") << "True"
                                             << "False"
                                             << "Lower";
    QTest::newRow("Lower True, Upper absent") << "True" << absent << "Lower";
    QTest::newRow("Lower False, Upper True") << "False"
                                             << "True"
                                             << "Upper";
    QTest::newRow("Lower False, Upper False") << "False"
                                              << "False"
                                              << "neither";
    QTest::newRow("Lower False, Upper absent") << "False" << absent << "neither";
    QTest::newRow("Lower absent, Upper True") << absent << "True"
                                              << "Upper";
    QTest::newRow("Lower absent, Upper False") << absent << "False"
                                               << "Lower";
    QTest::newRow("Lower absent, Upper absent") << absent << absent << "Lower";
}

void TestOptionStore::everyStoredLowerUpperPairSetsTheOptionButtons()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, selected);
    storeEntries({absent, absent, absent, lower, upper});
    FakeOptionControls controls;
    runtime::QSettingsStore store(m_home->path());

    options::restoreOptions(controls, store);

    QCOMPARE(summary(controls), QStringLiteral("1 1 0 ") + selected);
}

// "stored" is the file before the start and "closed" the file after the close, both in key order.
// The close writes five entries whatever was there, so an absent one turns up in "closed" with the
// value its control was holding.
void TestOptionStore::restoredOptionsAreStoredAgainAtClose_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("closed");

    QTest::newRow("grayed boxes stay grayed") << QStringList{"2", "2", "2", "True", "False"}
                                              << QStringList{"2", "2", "2", "True", "False"};
    QTest::newRow("Auto Close checked stays checked")
        << QStringList{absent, absent, "1", absent, absent}
        << QStringList{"1", "1", "1", "True", "False"};
    QTest::newRow("both True: Upper wins") << QStringList{absent, absent, absent, "True", "True"}
                                           << QStringList{"1", "1", "0", "False", "True"};
    QTest::newRow("Lower False alone: neither selected")
        << QStringList{absent, absent, absent, "False", absent}
        << QStringList{"1", "1", "0", "False", "False"};
}

void TestOptionStore::restoredOptionsAreStoredAgainAtClose()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, closed);
    storeEntries(stored);
    runtime::QSettingsStore store(m_home->path());
    FakeOptionControls controls;

    options::restoreOptions(controls, store);
    options::saveOptions(controls, store);

    QCOMPARE(storedEntries(), closed);
}

void TestOptionStore::unreadableEntryCountsAsAbsent_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("restored");

    // Every other entry holds a readable value unlike the control's starting one, so the
    // summary shows both that the bad entry left its control alone and that the restore went on.
    // Where a lax reading would give a value, it differs from the one the control keeps.
    QTest::newRow("Files present but empty") << "Files"
                                             << ""
                                             << "1 2 2 neither";
    QTest::newRow("Files no number") << "Files"
                                     << "abc"
                                     << "1 2 2 neither";
    // 3 and -1 are whole numbers that fit in 16 bits, but a check box takes only 0 to 2 and its
    // setter throws for the rest. That must not end the restore: the 2 in Folders and in Results
    // still has to arrive.
    QTest::newRow("Files 3") << "Files"
                             << "3"
                             << "1 2 2 neither";
    QTest::newRow("Files -1") << "Files"
                              << "-1"
                              << "1 2 2 neither";
    // 40000 is above 32767, the 16-bit maximum; cut to 16 bits it would be 40000 - 65536 = -25536.
    QTest::newRow("Files outside 16 bits") << "Files"
                                           << "40000"
                                           << "1 2 2 neither";
    // A lenient reader would take this and the next two texts as 0 and clear the box, which starts
    // at 1. They do not count, because saving a 0 writes exactly "0".
    QTest::newRow("Folders blank before") << "Folders"
                                          << " 0"
                                          << "2 1 2 neither";
    QTest::newRow("Folders fraction") << "Folders"
                                      << "0.0"
                                      << "2 1 2 neither";
    QTest::newRow("Folders minus zero") << "Folders"
                                        << "-0"
                                        << "2 1 2 neither";
    QTest::newRow("Results plus sign") << "Results"
                                       << "+1"
                                       << "2 2 0 neither";
    QTest::newRow("Results Boolean") << "Results"
                                     << "True"
                                     << "2 2 0 neither";
    // In the Lower rows the button starts on and the stored Upper is False, so an ignored entry
    // leaves Lower selected, where a text taken as false would give "neither".
    QTest::newRow("Lower present but empty") << "Lower"
                                             << ""
                                             << "2 2 2 Lower";
    QTest::newRow("Lower lower-case false") << "Lower"
                                            << "false"
                                            << "2 2 2 Lower";
    QTest::newRow("Lower number 0") << "Lower"
                                    << "0"
                                    << "2 2 2 Lower";
    // In the Upper rows the stored False clears Lower, so the ignored entry leaves "neither",
    // where a text taken as true would select Upper.
    QTest::newRow("Upper lower-case true") << "Upper"
                                           << "true"
                                           << "2 2 2 neither";
    QTest::newRow("Upper upper-case TRUE") << "Upper"
                                           << "TRUE"
                                           << "2 2 2 neither";
    QTest::newRow("Upper number -1") << "Upper"
                                     << "-1"
                                     << "2 2 2 neither";
}

void TestOptionStore::unreadableEntryCountsAsAbsent()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, restored);
    QStringList entries{"2", "2", "2", "False", "False"};
    entries[keys.indexOf(key)] = text;
    storeEntries(entries);
    const QByteArray before = contentsOf(settingsFile());
    FakeOptionControls controls;
    runtime::QSettingsStore store(m_home->path());

    // The pattern is escaped because texts such as "0.0" and "+1" hold characters that mean
    // something else in a regular expression. It has to be announced before the restore, and the
    // test fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(
                             QStringLiteral("\"Options/%1\" holds \"%2\"").arg(key, text))));
    options::restoreOptions(controls, store);

    QCOMPARE(summary(controls), restored);
    QCOMPARE(contentsOf(settingsFile()), before);
}

void TestOptionStore::failedSaveIsNotSilent_data()
{
    QTest::addColumn<bool>("readOnlyFolder");

    // A regular file where the settings folder belongs stops root as well.
    QTest::newRow("settings folder is a regular file") << false;
    QTest::newRow("settings folder is read-only") << true;
}

void TestOptionStore::failedSaveIsNotSilent()
{
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder) {
        // Has to come first, as it creates the folder and the file while writing is still
        // possible.
        storeEntries({"2", "2", "2", "False", "True"});
        QVERIFY(QFile::setPermissions(settingsFolder(), QFile::ReadOwner | QFile::ExeOwner));
        // Noted before the probe, since QSKIP leaves the function at once and cleanup relies on
        // this to delete the folder.
        m_restoreWritable = settingsFolder();
        QFile probe(QDir(settingsFolder()).filePath(QStringLiteral("probe")));
        // Permission bits do not bind root, so the test tries a write instead of asking who runs
        // it.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("Running as root: a read-only folder does not stop the write.");
        }
    } else {
        // The file takes the folder's own path, so no folder can be made there. It is closed at
        // the end of this block, which puts its text on disk before it is read back below.
        QFile obstacle(settingsFolder());
        QVERIFY(obstacle.open(QIODevice::WriteOnly));
        obstacle.write("not a folder\n");
    }
    const QByteArray before = contentsOf(readOnlyFolder ? settingsFile() : settingsFolder());
    FakeOptionControls controls;
    runtime::QSettingsStore store(m_home->path());

    const std::optional<runtime::RuntimeError> error =
        errorOf([&] { options::saveOptions(controls, store); });

    // Has to stay ahead of the lines that read the error: QVERIFY returns from the test when there
    // is none.
    QVERIFY(error);
    QCOMPARE(error->number(), runtime::errors::PathFileAccessError);
    QVERIFY2(error->description().contains(QDir::toNativeSeparators(settingsFile())),
             qPrintable(error->description()));
    QCOMPARE(contentsOf(readOnlyFolder ? settingsFile() : settingsFolder()), before);
}

void TestOptionStore::saveWritesKeyByKeyInOneBatch_data()
{
    QTest::addColumn<QString>("controls");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("as created") << "1 1 0 Lower" << QStringList{"1", "1", "0", "True", "False"};
    QTest::newRow("mixed, Upper") << "2 0 1 Upper" << QStringList{"2", "0", "1", "False", "True"};
    QTest::newRow("neither selected")
        << "0 2 2 neither" << QStringList{"0", "2", "2", "False", "False"};
}

// The store sees the five writes in key order, inside one batch that is committed once.
void TestOptionStore::saveWritesKeyByKeyInOneBatch()
{
    QFETCH(QString, controls);
    QFETCH(QStringList, texts);
    FakeCallLog log;
    FakeSettingsStore store(log);
    FakeOptionControls closing;
    setFromSummary(closing, controls);

    options::saveOptions(closing, store);

    // The whole list is compared, seven calls for five keys, so a missing, repeated or reordered
    // write fails, and so does a second commit.
    QStringList expected{QStringLiteral("beginWrites")};
    for (qsizetype i = 0; i < keys.size(); ++i)
        expected.append(QStringLiteral("writeSetting(Namesmith, Options, %1, %2)")
                            .arg(keys.at(i), texts.at(i)));
    expected.append(QStringLiteral("commitWrites"));
    QCOMPARE(log.calls(), expected);
    QCOMPARE(store.entries().size(), keys.size());
}

// "operation" and "occurrence" pick the call that fails: writeSetting with 3 lets two writes
// through and refuses the third. "lastCall" is the call that must end the batch in that case.
void TestOptionStore::refusedStepOfTheSaveLandsNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("lastCall");

    QTest::newRow("first write refused") << "writeSetting" << 1 << "discardWrites";
    QTest::newRow("third write refused") << "writeSetting" << 3 << "discardWrites";
    QTest::newRow("last write refused") << "writeSetting" << 5 << "discardWrites";
    // The store ends a failed commit itself; dropping the batch again would be a second end.
    QTest::newRow("commit refused") << "commitWrites" << 1 << "commitWrites";
}

void TestOptionStore::refusedStepOfTheSaveLandsNothing()
{
    QFETCH(QString, operation);
    QFETCH(int, occurrence);
    QFETCH(QString, lastCall);
    FakeCallLog log;
    log.failAt(operation, occurrence, runtime::errors::PathFileAccessError);
    FakeSettingsStore store(log);
    FakeOptionControls controls;

    const std::optional<runtime::RuntimeError> error =
        errorOf([&] { options::saveOptions(controls, store); });

    QVERIFY(error);
    QCOMPARE(error->number(), runtime::errors::PathFileAccessError);
    QVERIFY(store.entries().isEmpty());
    QCOMPARE(log.calls().last(), lastCall);
    QCOMPARE(log.callsOf(QStringLiteral("beginWrites")).size(), 1);
    // One begin, and one ending call that is also the last: nothing is retried or written after
    // the batch is closed.
    QCOMPARE(log.callsOf(lastCall).size(), 1);
}

void TestOptionStore::closingReplacesTheSettingsFileOnce_data()
{
    QTest::addColumn<QByteArray>("stored");

    // The null array means that no settings file exists yet; the other row has one already.
    QTest::newRow("first close: one replacement, not five") << QByteArray();
    QTest::newRow("old entries and another group: one replacement, not five")
        << QByteArray("[Options]\nFiles=2\nFolders=2\nLower=False\nResults=2\nUpper=True\n\n"
                      "[Window]\nkept=as it is\n");
}

void TestOptionStore::closingReplacesTheSettingsFileOnce()
{
    QFETCH(QByteArray, stored);
    QVERIFY(QDir().mkpath(settingsFolder()));
    if (!stored.isNull()) {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    // Created after the block above has closed the file, so the test's own write is not counted.
    FileReplacementCounter replacements(settingsFile());
    if (!replacements.isWatching())
        QSKIP("Replacements are counted through inotify, which only Linux has.");
    FakeOptionControls controls;
    runtime::QSettingsStore store(m_home->path());

    options::saveOptions(controls, store);

    QCOMPARE(replacements.count(), 1);
    QCOMPARE(storedEntries(), QStringList({"1", "1", "0", "True", "False"}));
    // storedEntries sees only the Options group, so the other group is checked on the raw bytes;
    // they must come through unchanged.
    if (!stored.isNull())
        QVERIFY(contentsOf(settingsFile()).endsWith("[Window]\nkept=as it is\n"));
}

// That the settings store warns of such a file once, however many entries are read, is its own
// suite's case; here, what the controls show after the restore.
void TestOptionStore::unreadableFileRestoresWhatItCanRead_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("restored");

    // A null text stands for a folder where the file should be, which root cannot read either.
    QTest::newRow("settings file is a folder: the controls keep their values")
        << QByteArray() << "Cannot read the settings file"
        << "1 1 0 Lower";
    // The middle line has no equals sign and is passed over; Files=2 after it is still read, while
    // Folders, Results and the pair are absent and keep 1, 0 and Lower.
    QTest::newRow("lines that are not settings: the readable entries are restored")
        << QByteArray("[Options]\nno equals sign here\nFiles=2\n")
        << "holds lines that are not settings"
        << "2 1 0 Lower";
}

void TestOptionStore::unreadableFileRestoresWhatItCanRead()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, warning);
    QFETCH(QString, restored);
    if (contents.isNull()) {
        QVERIFY(QDir().mkpath(settingsFile()));
    } else {
        QVERIFY(QDir().mkpath(settingsFolder()));
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    FakeOptionControls controls;
    runtime::QSettingsStore store(m_home->path());

    // The row gives only a part of the message, which the expression finds anywhere in it. A
    // second warning would fail the test, since init forbids those not announced.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    options::restoreOptions(controls, store);

    QCOMPARE(summary(controls), restored);
}

QTEST_GUILESS_MAIN(TestOptionStore)
#include "tst_optionstore.moc"
