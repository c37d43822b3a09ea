// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of both lists as they are drawn: room for the marks above capitals, and a focus
// mark that shows on the focused row whether it is highlighted or not.
#include "controls/filelistview.h"
#include "controls/folderlistview.h"
#include "support/makeentries.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace controls;

namespace {

// Relative luminance and contrast ratio as accessibility guidelines define them; a focus mark
// of 3:1 against what it replaces is the guidelines' floor for a visible focus.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between two pictures of one area, pixel by pixel.
double strongestChange(const QImage &before, const QImage &after)
{
    double strongest = 1.0;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
        for (int x = 0; x < std::min(before.width(), after.width()); ++x)
            strongest = std::max(strongest, contrast(before.pixel(x, y), after.pixel(x, y)));
    }
    return strongest;
}

// The viewport as drawn, in device pixels.
QImage picture(QListView &view)
{
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect devicePixels(const QRect &logical, qreal ratio)
{
    return QRect(QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
                 QPoint(qRound((logical.right() + 1) * ratio) - 1,
                        qRound((logical.bottom() + 1) * ratio) - 1));
}

// Whether a line of pixels holds anything but the background.
bool inked(const QImage &image, int y, int left, int right, QRgb background)
{
    for (int x = left; x <= right; ++x) {
        if (image.pixel(x, y) != background)
            return true;
    }
    return false;
}

} // namespace

class TestListRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void marksAboveCapitalsStayInTheirRow_data();
    void marksAboveCapitalsStayInTheirRow();
    void focusedRowShowsAMark_data();
    void focusedRowShowsAMark();
    void emptyListShowsItsFocus();

private:
    // The list in a window of its own, shown and active, so that it can take the focus.
    template <typename List> List *showList();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    QWidget *m_other = nullptr; // somewhere else for the focus to go
    QString m_folder;
    QString m_startDirectory;
};

void TestListRows::init()
{
    m_startDirectory = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = QDir(m_dir->path()).canonicalPath() + "/Top";
    // Marked capitals in every row, so that each row's marks meet the row above.
    for (const char *name : {"\u00C4rger", "\u00D6l", "\u00DCber", "\u00C5ngstr\u00F6m"}) {
        makeFolder(m_folder + "/" + QString::fromUtf8(name));
        makeFile(m_folder + "/" + QString::fromUtf8(name) + ".TXT");
    }
    QVERIFY(QDir::setCurrent(m_folder));
}

void TestListRows::cleanup()
{
    m_window.reset();
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_dir.reset();
}

template <typename List> List *TestListRows::showList()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_other = new QWidget(m_window.get());
    m_other->setFocusPolicy(Qt::StrongFocus);
    auto *list = new List(m_window.get());
    layout->addWidget(m_other);
    layout->addWidget(list);
    m_window->resize(260, 400);
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return nullptr;
    m_other->setFocus();
    return list;
}

void TestListRows::marksAboveCapitalsStayInTheirRow_data()
{
    QTest::addColumn<bool>("folderList");
    QTest::addColumn<int>("pixelSize");
    // The platform's own size (the suite also runs at twice the scale and at 120 dpi), and
    // the sizes of a 9 and a 12 point font at 96 and at 120 dpi.
    for (const bool folders : {false, true}) {
        const char *list = folders ? "folder list" : "file list";
        QTest::addRow("%s, platform font", list) << folders << 0;
        for (const int size : {12, 15, 16, 20})
            QTest::addRow("%s, %d px", list, size) << folders << size;
    }
}

// No row's ink (the marks above, the descenders below) reaches the first or the last line of
// pixels of its row, so no two rows' letters touch.
void TestListRows::marksAboveCapitalsStayInTheirRow()
{
    QFETCH(bool, folderList);
    QFETCH(int, pixelSize);
    QListView *list = folderList ? static_cast<QListView *>(showList<FolderListView>())
                                 : static_cast<QListView *>(showList<FileListView>());
    QVERIFY(list);
    if (pixelSize > 0) {
        QFont font = list->font();
        font.setPixelSize(pixelSize);
        list->setFont(font);
    }
    // No highlight and no focus: what is not the background is ink.
    list->setCurrentIndex(QModelIndex());
    list->clearSelection();
    QTRY_VERIFY(!list->hasFocus());
    const QImage image = picture(*list);
    const qreal ratio = list->viewport()->devicePixelRatioF();
    const QRgb background = list->palette().color(QPalette::Base).rgb();
    int marked = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const QString name = index.data().toString();
        const QRect rect = devicePixels(list->visualRect(index), ratio);
        // Only rows wholly in view: the list's edge cuts the last one.
        if (!QRect(QPoint(), image.size()).contains(rect) ||
            !name.contains(QRegularExpression("[\u00C4\u00D6\u00DC\u00C5]")))
            continue;
        ++marked;
        QVERIFY2(!inked(image, rect.top(), rect.left(), rect.right(), background),
                 qPrintable(name + " touches the row above"));
        QVERIFY2(!inked(image, rect.bottom(), rect.left(), rect.right(), background),
                 qPrintable(name + " touches the row below"));
    }
    QVERIFY2(marked >= 3, "the rows with marked capitals were drawn");
}

void TestListRows::focusedRowShowsAMark_data()
{
    QTest::addColumn<bool>("folderList");
    // The folder list highlights the open folder, the file list highlights nothing until the
    // focus comes: one row on the highlight colour, one on the list's own.
    QTest::newRow("folder list, highlighted row") << true;
    QTest::newRow("file list, plain row") << false;
}

void TestListRows::focusedRowShowsAMark()
{
    QFETCH(bool, folderList);
    QListView *list = folderList ? static_cast<QListView *>(showList<FolderListView>())
                                 : static_cast<QListView *>(showList<FileListView>());
    QVERIFY(list);
    // Where the focus comes from does not matter; no key has been pressed in this window.
    list->setCurrentIndex(list->currentIndex().isValid() ? list->currentIndex()
                                                         : list->model()->index(0, 0));
    const QRect row =
        devicePixels(list->visualRect(list->currentIndex()), list->viewport()->devicePixelRatioF());
    const QImage unfocused = picture(*list).copy(row);
    list->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(list->hasFocus());
    const QImage focused = picture(*list).copy(row);
    QVERIFY2(strongestChange(unfocused, focused) >= 3.0,
             "the focused row carries a mark of at least 3:1 contrast");
    // And it goes with the focus.
    m_other->setFocus();
    QTRY_VERIFY(!list->hasFocus());
    QCOMPARE(picture(*list).copy(row), unfocused);
}

void TestListRows::emptyListShowsItsFocus()
{
    QVERIFY(QDir::setCurrent(m_folder + "/" + QString::fromUtf8("\u00D6l")));
    auto *list = showList<FileListView>();
    QVERIFY(list);
    QCOMPARE(list->model()->rowCount(), 0);
    const QImage unfocused = picture(*list);
    list->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(list->hasFocus());
    QVERIFY2(strongestChange(unfocused, picture(*list)) >= 3.0,
             "an empty list that has the focus shows a mark");
}

QTEST_MAIN(TestListRows)
#include "tst_listrows.moc"
