#include "placeholderwindow.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget *window = ui::makePlaceholderWindow();
    window->show();
    const int status = app.exec();
    delete window;
    return status;
}
