#include "frmabout.h"

#include "conversions.h"
#include "defaulterrorreport.h"
#include "twips.h"
#include "version.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace ui {

FrmAbout *frmAbout = nullptr;

namespace {

// The version record's numbers are 16-bit values of the program.
static_assert(version::Major <= std::numeric_limits<qint16>::max() &&
              version::Minor <= std::numeric_limits<qint16>::max() &&
              version::Revision <= std::numeric_limits<qint16>::max());

// "MS Sans Serif" where it exists; elsewhere the platform's sans-serif at the same size and
// weight, which the style hint asks the font matcher for.
QFont titleFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 12, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// The design, in twips.
constexpr QSize ClientArea = twipsSize(4485, 4665);
constexpr QRect Label2Design = twipsRect(360, 240, 1455, 255);
constexpr QRect Label3Design = twipsRect(1920, 240, 735, 255);
constexpr QRect Label1Design = twipsRect(360, 720, 3615, 3375);
constexpr QRect Command1Design = twipsRect(3360, 4080, 495, 375);

// Grows a label, keeping its top-left corner, until its text fits in its own font: as wide as
// its longest word, as tall as its wrapped lines. A label that fits keeps its size.
void growToText(QLabel *label, const QRect &design)
{
    const QFontMetrics metrics(label->font());
    int width = design.width();
    const QStringList words =
        label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &word : words)
        width = std::max(width, metrics.horizontalAdvance(word));
    const int height = std::max(design.height(), label->heightForWidth(width));
    label->setGeometry(QRect(label->pos(), QSize(width, height)));
}

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Each block starts on a line of its own. No empty lines between them: the text then fits its
// label in the common platform fonts. The contact lines name the product and no person.
QString aboutUsageText()
{
    return QStringLiteral(
        "Namesmith\n"
        "no e-mail\n"
        "The Namesmith project, no web site\n"
        "To use Namesmith, simply select the type of conversion to be made, select the type of "
        "item to be converted (files/folders) and select the directory in which all "
        "files/folders are to be converted.  Then press the \"Set Case\" button. Namesmith can "
        "also be set to automatically close once the conversions are complete.  Settings are "
        "kept from sesssion to session.\n"
        "If you start Namesmith from within a DOS window it will automatically set itself to "
        "the current DOS directory.");
}

FrmAbout::FrmAbout(runtime::MessageService &messages)
    : Label2(makeLabel(this, "Label2", Label2Design)),
      Label3(makeLabel(this, "Label3", Label3Design)),
      Label1(makeLabel(this, "Label1", Label1Design)),
      Command1(new QPushButton(QStringLiteral("OK"), this)), m_messages(messages)
{
    setWindowTitle(QStringLiteral("About Namesmith"));
    Label2->setFont(titleFont());
    Label2->setText(QStringLiteral("Namesmith"));
    Label3->setFont(titleFont());
    Label1->setText(aboutUsageText());
    Command1->setObjectName(QStringLiteral("Command1"));
    // Labels are read by their texts; the version label says what its number is.
    Label3->setAccessibleName(QStringLiteral("Version"));
    Command1->setAccessibleName(QStringLiteral("OK"));
    Command1->setAccessibleDescription(QStringLiteral("Closes the About window"));
    Command1->setGeometry(Command1Design);
    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    Command1->setFocus();
    fitToTexts();
    connect(Command1, &QPushButton::clicked, this,
            [this] { guarded(m_messages, [this] { Command1_Click(); }); });
}

FrmAbout::~FrmAbout()
{
    if (frmAbout == this)
        frmAbout = nullptr;
}

void FrmAbout::Show()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// Loading happens as the window is about to appear, so the version is set before it is seen.
void FrmAbout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    guarded(m_messages, [this] { Form_Load(); });
}

void FrmAbout::closeEvent(QCloseEvent *event)
{
    m_loaded = false;
    Label3->clear();
    Label3->setAccessibleName(QStringLiteral("Version"));
    Command1->setFocus();
    event->accept();
}

void FrmAbout::Form_Load()
{
    Label3->setText(runtime::IntegerToText(version::Major) + QLatin1Char('.') +
                    runtime::IntegerToText(version::Minor) + QLatin1Char('.') +
                    runtime::IntegerToText(version::Revision));
    Label3->setAccessibleName(QStringLiteral("Version ") + Label3->text());
    fitToTexts();
}

// The designed layout, as long as the platform's fonts fit it. Where the bold labels come out
// wider or taller than in "MS Sans Serif", or the usage text needs more lines, the labels grow
// and what lies to their right or below moves along, so no text is ever clipped.
void FrmAbout::fitToTexts()
{
    growToText(Label2, Label2Design);
    const int gap = Label3Design.left() - (Label2Design.right() + 1);
    Label3->move(std::max(Label3Design.left(), Label2->geometry().right() + 1 + gap),
                 Label3Design.top());
    growToText(Label3, Label3Design);
    growToText(Label1, Label1Design);
    const int pushedDown = Label1->geometry().bottom() - Label1Design.bottom();
    Command1->move(Command1Design.topLeft() + QPoint(0, pushedDown));
    const int rightMargin = ClientArea.width() - (Label1Design.right() + 1);
    setFixedSize(std::max(ClientArea.width(), Label3->geometry().right() + 1 + rightMargin),
                 ClientArea.height() + pushedDown);
}

void FrmAbout::Command1_Click()
{
    close();
}

} // namespace ui
