// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "runtime/console.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"
#include "version.h"

#include <QCommandLineParser>

namespace app {

namespace {

const QString ProgramName = QStringLiteral("namesmith");

QString versionText()
{
    return QStringLiteral("%1 %2.%3.%4.%5\n")
        .arg(ProgramName)
        .arg(version::Major)
        .arg(version::Minor)
        .arg(version::Patch)
        .arg(version::Revision);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: namesmith [FOLDER]\n"
        "   or: namesmith --lower|--upper [--files] [--folders] [--recursive] [--dry-run]\n"
        "                 FOLDER...\n"
        "   or: namesmith --undo FOLDER\n"
        "Gives the names of the items in one folder a uniform letter case.\n"
        "\n"
        "Namesmith opens on FOLDER, or on the current directory when none is given, and\n"
        "renames items in the folder it has open when you press \"Set Case\".\n"
        "\n"
        "Given --lower or --upper, it opens no window: it renames the plain files (--files),\n"
        "the immediate subfolders (--folders) or both of each FOLDER, never replacing an item,\n"
        "reports each failure on the standard error and ends with status 0 when every item\n"
        "ended as asked, 1 when any failed, and 2 when a FOLDER cannot be opened.\n"
        "\n"
        "Options:\n"
        "  -l, --lower      give the names their lower-case form\n"
        "  -u, --upper      give the names their upper-case form\n"
        "  -f, --files      rename the plain files of each FOLDER\n"
        "  -d, --folders    rename the immediate subfolders of each FOLDER\n"
        "  -r, --recursive  treat every folder below each FOLDER too, its contents first;\n"
        "                   links are renamed but never followed, other volumes not entered\n"
        "  -n, --dry-run    print what would become of each item and rename nothing\n"
        "      --undo FOLDER\n"
        "                   put back the names that the last run (of the window or of the\n"
        "                   terminal) gave in FOLDER, latest first; an item renamed or\n"
        "                   replaced since, or whose old name is taken, is left and reported\n"
        "  -h, --help       show this help and exit\n"
        "  -v, --version    show the version and exit\n"
        "\n"
        "Hidden items, a file named renfold.exe or like the program's own file, and the\n"
        "folder the program works in keep their names. The stored options of the window are\n"
        "neither read nor changed by a run from the terminal.\n"
        "\n"
        "Qt's own options (-platform, -style, ...) are accepted too when a window opens.\n");
}

// Qt's own command-line options, as QGuiApplication and QApplication document them; each is
// taken with one dash or two.
bool isQtOption(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("geometry"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("nograb"),
        QStringLiteral("dograb"),        QStringLiteral("visual"),
        QStringLiteral("ncols"),         QStringLiteral("cmap"),
        QStringLiteral("name"),          QStringLiteral("title"),
        QStringLiteral("sync"),
    };
    return names.contains(name);
}

CommandLine refusal(const QString &reason, bool onlyQtOptionsUnknown = false)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.onlyQtOptionsUnknown = onlyQtOptionsUnknown;
    line.text =
        QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(ProgramName, reason);
    return line;
}

// Qt's own options are left out of the message while others are there: before the
// application exists they are unknown here, yet no fault.
CommandLine unknownOptionRefusal(const QCommandLineParser &parser)
{
    QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return refusal(parser.errorText());
    unknown.removeIf(isQtOption);
    if (unknown.isEmpty())
        return refusal(parser.errorText(), true);
    return refusal(unknown.size() == 1
                       ? QStringLiteral("Unknown option '%1'.").arg(unknown.first())
                       : QStringLiteral("Unknown options: %1.").arg(unknown.join(u", ")));
}

CommandLine printing(const QString &text)
{
    CommandLine line;
    line.action = CommandLine::Action::Print;
    line.text = text;
    return line;
}

void write(std::FILE *stream, const QString &text)
{
    runtime::writeText(stream, text);
}

} // namespace

namespace {

// The options of a run in the terminal; any of them asks for one.
struct TerminalOptions
{
    QCommandLineOption lower{QStringList{QStringLiteral("l"), QStringLiteral("lower")}};
    QCommandLineOption upper{QStringList{QStringLiteral("u"), QStringLiteral("upper")}};
    QCommandLineOption files{QStringList{QStringLiteral("f"), QStringLiteral("files")}};
    QCommandLineOption folders{QStringList{QStringLiteral("d"), QStringLiteral("folders")}};
    QCommandLineOption recursive{QStringList{QStringLiteral("r"), QStringLiteral("recursive")}};
    QCommandLineOption dryRun{QStringList{QStringLiteral("n"), QStringLiteral("dry-run")}};

    void addTo(QCommandLineParser &parser) const
    {
        parser.addOptions({lower, upper, files, folders, recursive, dryRun});
    }
    bool anyIn(const QCommandLineParser &parser) const
    {
        return parser.isSet(lower) || parser.isSet(upper) || parser.isSet(files) ||
               parser.isSet(folders) || parser.isSet(recursive) || parser.isSet(dryRun);
    }
};

CommandLine terminalRun(const QCommandLineParser &parser, const TerminalOptions &options)
{
    if (parser.isSet(options.lower) == parser.isSet(options.upper))
        return refusal(QStringLiteral("give one of --lower and --upper"));
    if (!parser.isSet(options.files) && !parser.isSet(options.folders))
        return refusal(QStringLiteral("give --files, --folders or both"));
    const QStringList folders = parser.positionalArguments();
    if (folders.isEmpty())
        return refusal(QStringLiteral("give the folder to treat"));
    CommandLine line;
    line.action = CommandLine::Action::RunInTerminal;
    line.request.letterCase =
        parser.isSet(options.lower) ? terminal::LetterCase::Lower : terminal::LetterCase::Upper;
    line.request.treatFiles = parser.isSet(options.files);
    line.request.treatFolders = parser.isSet(options.folders);
    line.request.recursive = parser.isSet(options.recursive);
    line.request.dryRun = parser.isSet(options.dryRun);
    line.request.folders = folders;
    return line;
}

// The window's options and the terminal's, read in one of the two ways a single dash can be
// taken.
struct Parser
{
    explicit Parser(QCommandLineParser::SingleDashWordOptionMode mode)
    {
        parser.setSingleDashWordOptionMode(mode);
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(undo);
        terminal.addTo(parser);
        parser.addPositionalArgument(QStringLiteral("FOLDER"), QString(),
                                     QStringLiteral("[FOLDER]"));
    }

    QCommandLineParser parser;
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    const QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")}};
    const QCommandLineOption undo{QStringList{QStringLiteral("undo")}, QString(),
                                  QStringLiteral("FOLDER")};
    const TerminalOptions terminal;
};

// `--undo FOLDER` and nothing else.
CommandLine undoLine(const Parser &read)
{
    if (read.terminal.anyIn(read.parser) || !read.parser.positionalArguments().isEmpty() ||
        read.parser.values(read.undo).size() != 1)
        return refusal(QStringLiteral("--undo takes one folder and no other option"));
    CommandLine line;
    line.action = CommandLine::Action::UndoInTerminal;
    line.folder = read.parser.value(read.undo);
    return line;
}

CommandLine answerOrRun(const Parser &read, CommandLine (*run)(const Parser &))
{
    if (read.parser.isSet(read.help))
        return printing(helpText());
    if (read.parser.isSet(read.version))
        return printing(versionText());
    return run(read);
}

CommandLine terminalLine(const Parser &read)
{
    return terminalRun(read.parser, read.terminal);
}

CommandLine windowLine(const Parser &read)
{
    const QStringList folders = read.parser.positionalArguments();
    if (folders.size() > 1)
        return refusal(QStringLiteral("one folder at most, not %1").arg(folders.size()));
    CommandLine line;
    if (!folders.isEmpty())
        line.folder = folders.first();
    return line;
}

} // namespace

// A terminal run takes its short options together as GNU tools do (-lfr); the window takes
// Qt's with one dash (-platform, -style), which read as letters would be other options. No
// option of Qt's is made of the terminal's letters alone, so a command line that reads as
// letters and asks for the terminal is one; any other is read as words.
CommandLine readCommandLine(const QStringList &arguments)
{
    Parser letters(QCommandLineParser::ParseAsCompactedShortOptions);
    const bool lettersRead = letters.parser.parse(arguments);
    if (lettersRead && letters.parser.isSet(letters.undo))
        return answerOrRun(letters, undoLine);
    if (lettersRead && letters.terminal.anyIn(letters.parser))
        return answerOrRun(letters, terminalLine);

    Parser words(QCommandLineParser::ParseAsLongOptions);
    if (!words.parser.parse(arguments)) {
        // A run in the terminal has no window, so none of Qt's options are its own either.
        if (words.terminal.anyIn(words.parser))
            return refusal(words.parser.errorText());
        return unknownOptionRefusal(words.parser);
    }
    return answerOrRun(words, windowLine);
}

std::optional<QString> enterFolder(const QString &folder)
{
    // The report of a folder that cannot be entered is this message and the exit status: the
    // error ends here, at the top of the program, before any window exists.
    try {
        runtime::changeWorkingDirectory(folder);
        return std::nullopt;
    } catch (const runtime::RuntimeError &error) {
        return QStringLiteral("%1: %2\n").arg(ProgramName, error.description());
    }
}

Decision takeCommandLine(const QStringList &arguments, QtOptions qtOptions, std::FILE *out,
                         std::FILE *err)
{
    const CommandLine line = readCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Print:
        write(out, line.text);
        return {Decision::Next::End, 0, {}};
    case CommandLine::Action::Refuse:
        // Only an option that Qt may take waits for it: any other is refused here, where no
        // display is needed for the refusal.
        if (line.onlyQtOptionsUnknown && qtOptions == QtOptions::MayBeThere)
            return {Decision::Next::TakeAfterQt, 0, {}};
        write(err, line.text);
        return {Decision::Next::End, UsageStatus, {}};
    case CommandLine::Action::RunInTerminal:
        return {Decision::Next::RunInTerminal, 0, line.request};
    case CommandLine::Action::UndoInTerminal: {
        Decision undo{Decision::Next::UndoInTerminal, 0, {}};
        undo.undoFolder = *line.folder;
        return undo;
    }
    case CommandLine::Action::Start:
        break;
    }
    if (line.folder) {
        if (const std::optional<QString> message = enterFolder(*line.folder)) {
            write(err, *message);
            return {Decision::Next::End, UsageStatus, {}};
        }
    }
    return {Decision::Next::Open, 0, {}};
}

} // namespace app
