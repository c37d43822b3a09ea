// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "runtime/console.h"
#include "runtime/namecodec.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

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
        "Gives the names of the items in one folder a uniform letter case.\n"
        "\n"
        "Namesmith opens on FOLDER, or on the current directory when none is given, and\n"
        "renames items in the folder it has open when you press \"Set Case\".\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Qt's own options (-platform, -style, ...) are accepted too.\n");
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

QStringList programArguments(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // Windows passes the command line as UTF-16; the application keeps it whole.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::arguments();
#endif
    if (std::optional<QStringList> arguments = runtime::systemArguments())
        return *arguments;
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
#ifdef Q_OS_WIN
        arguments.append(QString::fromLocal8Bit(argv[i]));
#else
        arguments.append(runtime::decodeName(QByteArrayView(argv[i])));
#endif
    }
    return arguments;
}

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QString(), QStringLiteral("[FOLDER]"));
    if (!parser.parse(arguments))
        return unknownOptionRefusal(parser);
    if (parser.isSet(help))
        return printing(helpText());
    if (parser.isSet(version))
        return printing(versionText());
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return refusal(QStringLiteral("one folder at most, not %1").arg(folders.size()));
    CommandLine line;
    if (!folders.isEmpty())
        line.folder = folders.first();
    return line;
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
        return {Decision::Next::End, 0};
    case CommandLine::Action::Refuse:
        // Only an option that Qt may take waits for it: any other is refused here, where no
        // display is needed for the refusal.
        if (line.onlyQtOptionsUnknown && qtOptions == QtOptions::MayBeThere)
            return {Decision::Next::TakeAfterQt, 0};
        write(err, line.text);
        return {Decision::Next::End, UsageStatus};
    case CommandLine::Action::Start:
        break;
    }
    if (line.folder) {
        if (const std::optional<QString> message = enterFolder(*line.folder)) {
            write(err, *message);
            return {Decision::Next::End, UsageStatus};
        }
    }
    return {Decision::Next::Open, 0};
}

} // namespace app
