// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/previewwindow.h"

#include "controls/folderlistview.h"
#include "ui/optionwidgets.h"
#include "ui/preview/previewcontrols.h"
#include "ui/preview/previewmodel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

// Builds every widget but shows no plan yet: the table stands on an empty model until setPlan
// fills it. setCase is only stored here; startRun hands it on. The widgets and the model are
// children of this window and are deleted with it.
PreviewWindow::PreviewWindow(QWidget *mainWindow, std::function<void()> setCase)
    : QDialog(mainWindow), m_setCase(std::move(setCase)), m_model(new PreviewModel(this))
{
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(QStringLiteral("Preview of Set Case"));
    setWindowModality(Qt::WindowModal);
    // Closing deletes the window, accept() and reject() included, so it has to be made with new,
    // and a pointer to it is valid only until it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    m_settings = new QLabel(this);
    m_settings->setObjectName(QStringLiteral("previewSettings"));
    m_settings->setWordWrap(true);
    // The heading contains a folder path. As plain text, a name that looks like markup is shown
    // letter for letter.
    m_settings->setTextFormat(Qt::PlainText);
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("previewCounts"));
    m_counts->setTextFormat(Qt::PlainText);
    m_changesOnly = new QCheckBox(QStringLiteral("&Changes only"), this);
    m_changesOnly->setObjectName(QStringLiteral("changesOnlyCheck"));
    m_changesOnly->setAccessibleDescription(
        QStringLiteral("Lists only the items that Set Case would rename or fail to rename"));

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("previewTable"));
    m_table->setAccessibleName(QStringLiteral("Items Set Case would touch"));
    // The model is set before the column widths below: the header has no sections to size until a
    // model gives it columns.
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // Every row the height of one line and every column a width of its own: sizing to the
    // contents would read every row of a folder of any size before the first is shown.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text and 6 pixels more: a font 16 pixels high gives rows of 22.
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // These three take 210 + 210 + 60 = 480 pixels. The outcome column is the last, so it
    // stretches over the rest: about 380 of a window 860 wide, less margins, frame and scroll bar.
    m_table->setColumnWidth(PreviewModel::OldNameColumn, 210);
    m_table->setColumnWidth(PreviewModel::NewNameColumn, 210);
    m_table->setColumnWidth(PreviewModel::KindColumn, 60);

    auto *buttons = new QDialogButtonBox(this);
    // The role decides which signal of the box a click sends: AcceptRole ends in accepted and so
    // in startRun, RejectRole in rejected.
    m_setCaseButton = buttons->addButton(QStringLiteral("Set Case"), QDialogButtonBox::AcceptRole);
    m_setCaseButton->setObjectName(QStringLiteral("previewSetCaseButton"));
    m_setCaseButton->setAccessibleDescription(
        QStringLiteral("Closes the preview and renames as the main window's Set Case does"));
    m_closeButton = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    m_closeButton->setObjectName(QStringLiteral("previewCloseButton"));
    // Enter closes: the run starts only from its own button, never from a key meant for the list.
    m_setCaseButton->setAutoDefault(false);
    // The default has to be set explicitly: with none set, QDialogButtonBox makes its first accept
    // button the default when it is shown, and that is Set Case.
    m_closeButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_settings);
    layout->addWidget(m_counts);
    layout->addWidget(m_changesOnly);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    // Room for the four columns, within the screen the main window is on.
    QSize size(860, 440);
    // Without a main window the dialog's own screen counts. Each dimension is only ever cut down:
    // with 800 x 600 available, 860 x 440 becomes 800 x 440.
    if (const QScreen *shown = mainWindow != nullptr ? mainWindow->screen() : screen())
        size = size.boundedTo(shown->availableSize());
    resize(size);
    // The list has the keys from the start, so the arrow keys move in it at once; otherwise the
    // focus would begin at the first control in the tab order.
    m_table->setFocus();

    // The filter goes straight to the model. The counts need no update, as they cover the whole
    // plan.
    connect(m_changesOnly, &QCheckBox::toggled, m_model, &PreviewModel::setChangesOnly);
    // accepted goes to startRun and not to accept(), because the run has to be handed to the main
    // window as well. Rejecting only closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &PreviewWindow::startRun);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setPlan(convert::SetCasePlan plan, const QString &settings)
{
    // closesMainWindow is read before the plan is moved into the model below. The added sentence
    // brings its own leading space, as settings ends with a full stop.
    m_settings->setText(settings + (plan.closesMainWindow
                                        ? QStringLiteral(" Auto Close: Namesmith closes when "
                                                         "Set Case has finished.")
                                        : QString()));
    m_model->setPlan(std::move(plan));
    // The counts are the model's, so they are shown only after it has the new plan.
    showCounts();
}

// Puts the model's counts in one sentence: 3, 10, 1 and 0 give "3 to rename, 10 unchanged, 1 kept,
// 0 would fail". It has to run again after each new plan, since the label does not follow the
// model.
void PreviewWindow::showCounts()
{
    const PreviewModel::Counts &counts = m_model->counts();
    m_counts->setText(QStringLiteral("%1 to rename, %2 unchanged, %3 kept, %4 would "
                                     "fail")
                          .arg(counts.renamed)
                          .arg(counts.unchanged)
                          .arg(counts.kept)
                          .arg(counts.failing));
    m_counts->setAccessibleName(m_counts->text());
}

// The run is the main window's, started from the event loop once this window has gone, as a
// click on that window's button starts it.
void PreviewWindow::startRun()
{
    // The parent and the handler are copied to locals first, so that nothing after accept() reads
    // a member of a window that is being closed and deleted.
    QWidget *mainWindow = parentWidget();
    std::function<void()> setCase = m_setCase;
    accept();
    // The main window is the timer's context: if it is destroyed before the event loop gets there,
    // the call is dropped. With no parent or an empty handler the preview just closes.
    if (mainWindow != nullptr && setCase)
        QTimer::singleShot(0, mainWindow, std::move(setCase));
}

QString describeSettings(const OptionWidgets &options, const QString &openFolder)
{
    // Only the value 1 counts as checked; any other value reads as not checked.
    const bool files = options.checkValue(options::CheckOption::Files) == 1;
    const bool folders = options.checkValue(options::CheckOption::Folders) == 1;
    const QString items = files && folders ? QStringLiteral("files and subfolders")
                          : files          ? QStringLiteral("files")
                          : folders        ? QStringLiteral("subfolders")
                                           : QStringLiteral("no items (neither Files nor "
                                                                   "Folders is checked)");
    // Lower is asked first, so it would win if both choices were set.
    const QString choice =
        options.choiceValue(options::ChoiceOption::Lower)   ? QStringLiteral("Lower Case")
        : options.choiceValue(options::ChoiceOption::Upper) ? QStringLiteral("Upper Case")
                                                            : QStringLiteral("No case chosen");
    // The three texts are filled in together, so a "%1" within a folder name stays as it is. Lower
    // Case with only Files checked gives "Lower Case for the files of C:\Music." for that folder.
    return QStringLiteral("%1 for the %2 of %3.")
        .arg(choice, items, QDir::toNativeSeparators(openFolder));
}

// The plan is made before the window, so when planning throws, no window is left behind. open()
// returns at once, with the preview still showing; the caller gets a pointer to a window that
// deletes itself on closing.
PreviewWindow *openPreview(QWidget *mainWindow, runtime::FileSystem &files,
                           const OptionWidgets &options, const controls::FolderListView &folderList,
                           std::function<void()> setCase)
{
    PreviewControls controls(options, folderList);
    convert::SetCasePlan plan = convert::planSetCase(files, controls);
    auto *window = new PreviewWindow(mainWindow, std::move(setCase));
    window->setPlan(std::move(plan), describeSettings(options, folderList.path()));
    window->open();
    return window;
}

} // namespace ui
