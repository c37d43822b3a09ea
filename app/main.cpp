#include "frmmain.h"
#include "messageboxservice.h"
#include "nativefilesystem.h"
#include "qsettingsstore.h"

#include <QApplication>

// Qt's own arguments (-platform, -style, ...) are taken by QApplication; the program has none.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Lets Wayland compositors and GNOME match the windows to namesmith.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("namesmith"));
    runtime::NativeFileSystem files;
    runtime::QSettingsStore settings;
    runtime::controls::MessageBoxService messages;
    ui::startProgram(files, settings, messages);
    const int status = QApplication::exec();
    // The closing sequence released the windows; let them go before the services they use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
