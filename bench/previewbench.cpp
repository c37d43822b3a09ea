// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times the preview over a folder of many files, from the click on "Preview" to the window's
// first painted rows, in the real main window on the offscreen platform; and the plan alone,
// the run's steps over the planning file system. Not a test: it prints what it measured and
// asserts nothing about speed.
//
//   namesmith_previewbench [count]      (default 100000)

#include "convert/setcaseplan.h"
#include "namegenerator.h"
#include "runtime/messageservice.h"
#include "runtime/nativefilesystem.h"
#include "runtime/qsettingsstore.h"
#include "support/headlesscontrols.h"
#include "ui/mainwindow.h"
#include "ui/preview/previewmodel.h"
#include "ui/preview/previewwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

class NoMessages : public runtime::MessageService
{
public:
    void showMessage(const QString &, int, const QString &) override {}
};

// Notes the first paint of the table's rows.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void makeFiles(const QByteArray &folder, int count)
{
    for (const QByteArray &name : bench::mixedCaseNames(count)) {
        const QByteArray path = folder + '/' + name;
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0) {
            std::fprintf(stderr, "cannot create %s\n", path.constData());
            std::exit(1);
        }
        ::close(fd);
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From the menu item's trigger to the first paint of the table, with the preview's rows.
double timePreviewWindow(ui::MainWindow &window, int &rows)
{
    auto *previewAction = window.findChild<QAction *>(QStringLiteral("previewAction"));
    QElapsedTimer clock;
    clock.start();
    previewAction->trigger();
    auto *preview = window.findChild<ui::PreviewWindow *>();
    if (preview == nullptr) {
        std::fprintf(stderr, "the preview did not open\n");
        std::exit(1);
    }
    FirstPaint paint;
    auto *table = preview->findChild<QTableView *>(QStringLiteral("previewTable"));
    table->viewport()->installEventFilter(&paint);
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    rows = preview->model().rowCount();
    table->viewport()->removeEventFilter(&paint);
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    constexpr int Repeats = 5;

    QTemporaryDir temp;
    const QByteArray folder = QDir(temp.path()).canonicalPath().toUtf8() + "/Many Files";
    QDir().mkpath(QString::fromUtf8(folder));
    makeFiles(folder, count);
    QDir::setCurrent(QString::fromUtf8(folder));

    runtime::NativeFileSystem files;
    std::vector<double> plans;
    for (int i = 0; i < Repeats; ++i) {
        HeadlessControls controls(QString::fromUtf8(folder));
        controls.files = 1;
        controls.folders = 1;
        controls.lower = true;
        QElapsedTimer clock;
        clock.start();
        const convert::SetCasePlan plan = convert::planSetCase(files, controls);
        plans.push_back(double(clock.nsecsElapsed()) / 1e9);
        if (int(plan.rows.size()) != count) {
            std::fprintf(stderr, "the plan has %zu rows, not %d\n", plan.rows.size(), count);
            return 1;
        }
    }

    runtime::QSettingsStore settings(temp.path() + QStringLiteral("/settings"));
    NoMessages messages;
    ui::MainWindow window(files, settings, messages);
    window.show();
    QCoreApplication::processEvents();
    std::vector<double> windows;
    int rows = 0;
    for (int i = 0; i < Repeats; ++i)
        windows.push_back(timePreviewWindow(window, rows));
    if (rows != count) {
        std::fprintf(stderr, "the preview shows %d rows, not %d\n", rows, count);
        return 1;
    }

    std::printf("preview of %d files: plan %.3f s, click to first painted rows %.3f s (median of "
                "%d; slowest %.3f s)\n",
                count, median(plans), median(windows), Repeats,
                *std::max_element(windows.begin(), windows.end()));
    return 0;
}
