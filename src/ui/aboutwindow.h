// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace runtime {
class MessageService;
}

namespace ui {

// The About window: product name, version and how to use the program. Modeless and without an
// owner; closing it ("OK" or the close box) unloads it, and the next Show loads it afresh.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    // Builds the window with its design values; it is loaded when first shown.
    // messages is where the error report of this window's handlers shows its message.
    explicit AboutWindow(runtime::MessageService &messages);
    ~AboutWindow() override;

    // Loads the window if it is not loaded, shows it and brings it to the front.
    void showAndActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showVersion();
    void fitToTexts();
    void closeWindow();

    // The controls carry their names as object names, so tests and accessibility find them.
    QLabel *m_productLabel;
    QLabel *m_versionLabel;
    QLabel *m_usageLabel;
    QPushButton *m_okButton;
    runtime::MessageService &m_messages;
    bool m_loaded = false;
};

// The program-wide reference to the About window; null until it is first needed, and again
// once the main window's closing sequence has released it.
extern AboutWindow *aboutWindow;

// The usage text of the About window, contact lines first.
QString aboutUsageText();

} // namespace ui
