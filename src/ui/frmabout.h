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
class FrmAbout : public QWidget
{
    Q_OBJECT

public:
    // Builds the window with its design values; it is loaded when first shown.
    // messages is where the error report of this window's handlers shows its message.
    explicit FrmAbout(runtime::MessageService &messages);
    ~FrmAbout() override;

    // Loads the window if it is not loaded, shows it and brings it to the front.
    void Show();
    bool isLoaded() const { return m_loaded; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void fitToTexts();
    void Command1_Click();

    // The controls carry their names as object names, so tests and accessibility find them.
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label1;
    QPushButton *Command1;
    runtime::MessageService &m_messages;
    bool m_loaded = false;
};

// The program-wide reference to the About window; null until it is first needed, and again
// once the main window's closing sequence has released it.
extern FrmAbout *frmAbout;

// The usage text of the About window, contact lines first.
QString aboutUsageText();

} // namespace ui
