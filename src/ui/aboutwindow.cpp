// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aboutwindow.h"

#include "controls/focusmark.h"
#include "runtime/conversions.h"
#include "ui/defaulterrorreport.h"
#include "ui/twips.h"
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

AboutWindow *aboutWindow = nullptr;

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
constexpr QSize ClientAreaDesign = twipsSize(4485, 4665);
constexpr QRect ProductLabelDesign = twipsRect(360, 240, 1455, 255);
constexpr QRect VersionLabelDesign = twipsRect(1920, 240, 735, 255);
constexpr QRect UsageLabelDesign = twipsRect(360, 720, 3615, 3375);
constexpr QRect OkButtonDesign = twipsRect(3360, 4080, 495, 375);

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
// label in the common platform fonts. The contact lines say whose program it is, where a
// problem goes (the package's maintainer address) and its licence, and name no person. The
// usage text is the program's own to the letter, "sesssion" and the double spaces included.
QString aboutUsageText()
{
    return QStringLiteral(
        "The Namesmith project\n"
        "maintainers@namesmith.example\n"
        "Licence: GPL-3.0-or-later\n"
        "To use Namesmith, simply select the type of conversion to be made, select the type of "
        "item to be converted (files/folders) and select the directory in which all "
        "files/folders are to be converted.  Then press the \"Set Case\" button. Namesmith can "
        "also be set to automatically close once the conversions are complete.  Settings are "
        "kept from sesssion to session.\n"
        "If you start Namesmith from within a DOS window it will automatically set itself to "
        "the current DOS directory.");
}

AboutWindow::AboutWindow(runtime::MessageService &messages)
    : m_productLabel(makeLabel(this, "productLabel", ProductLabelDesign)),
      m_versionLabel(makeLabel(this, "versionLabel", VersionLabelDesign)),
      m_usageLabel(makeLabel(this, "usageLabel", UsageLabelDesign)),
      m_okButton(new QPushButton(QStringLiteral("OK"), this)), m_messages(messages)
{
    setWindowTitle(QStringLiteral("About Namesmith"));
    m_productLabel->setFont(titleFont());
    m_productLabel->setText(QStringLiteral("Namesmith"));
    m_versionLabel->setFont(titleFont());
    m_usageLabel->setText(aboutUsageText());
    m_okButton->setObjectName(QStringLiteral("okButton"));
    // Labels are read by their texts; the version label says what its number is.
    m_versionLabel->setAccessibleName(QStringLiteral("Version"));
    m_okButton->setAccessibleName(QStringLiteral("OK"));
    m_okButton->setAccessibleDescription(QStringLiteral("Closes the About window"));
    m_okButton->setGeometry(OkButtonDesign);
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(false);
    m_okButton->setFocus();
    controls::showFocusFromStart(*this);
    fitToTexts();
    connect(m_okButton, &QPushButton::clicked, this,
            [this] { guarded(m_messages, [this] { closeWindow(); }); });
}

AboutWindow::~AboutWindow()
{
    if (aboutWindow == this)
        aboutWindow = nullptr;
}

void AboutWindow::showAndActivate()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// Loading happens as the window is about to appear, so the version is set before it is seen.
void AboutWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    guarded(m_messages, [this] { showVersion(); });
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    m_loaded = false;
    m_versionLabel->clear();
    m_versionLabel->setAccessibleName(QStringLiteral("Version"));
    m_okButton->setFocus();
    event->accept();
}

void AboutWindow::showVersion()
{
    m_versionLabel->setText(runtime::integerToText(version::Major) + QLatin1Char('.') +
                            runtime::integerToText(version::Minor) + QLatin1Char('.') +
                            runtime::integerToText(version::Revision));
    m_versionLabel->setAccessibleName(QStringLiteral("Version ") + m_versionLabel->text());
    fitToTexts();
}

// The designed layout, as long as the platform's fonts fit it. Where the bold labels come out
// wider or taller than in "MS Sans Serif", or the usage text needs more lines, the labels grow
// and what lies to their right or below moves along, so no text is ever clipped.
void AboutWindow::fitToTexts()
{
    growToText(m_productLabel, ProductLabelDesign);
    const int gap = VersionLabelDesign.left() - (ProductLabelDesign.right() + 1);
    m_versionLabel->move(
        std::max(VersionLabelDesign.left(), m_productLabel->geometry().right() + 1 + gap),
        VersionLabelDesign.top());
    growToText(m_versionLabel, VersionLabelDesign);
    growToText(m_usageLabel, UsageLabelDesign);
    const int pushedDown = m_usageLabel->geometry().bottom() - UsageLabelDesign.bottom();
    m_okButton->move(OkButtonDesign.topLeft() + QPoint(0, pushedDown));
    const int rightMargin = ClientAreaDesign.width() - (UsageLabelDesign.right() + 1);
    setFixedSize(
        std::max(ClientAreaDesign.width(), m_versionLabel->geometry().right() + 1 + rightMargin),
        ClientAreaDesign.height() + pushedDown);
}

void AboutWindow::closeWindow()
{
    close();
}

} // namespace ui
