#pragma once

#include <QString>
#include <QtGlobal>

namespace convert {

// Everything of the main window that a Set Case run reads or calls. The run reads each value
// at the moment its step needs it, so an implementation must answer from the live controls,
// never from a copy. Any member may throw runtime::RuntimeError.
class SetCaseControls
{
public:
    virtual ~SetCaseControls() = default;

    // Check states: 0 unchecked, 1 checked, 2 grayed.
    virtual qint16 chkFilesValue() = 0;
    virtual qint16 chkFoldersValue() = 0;
    virtual qint16 chkResultsValue() = 0;
    // Option states: true when selected.
    virtual bool optLowerValue() = 0;
    virtual bool optUpperValue() = 0;

    virtual QString dir1Path() = 0;
    virtual qint16 dir1ListCount() = 0;
    virtual QString dir1List(qint16 index) = 0;

    virtual void refreshDir1() = 0;
    virtual void refreshFile1() = 0;
    // Closes the main window, which runs its closing sequence.
    virtual void unloadMain() = 0;

    virtual void ShowMessage(const QString &prompt, int buttons, const QString &title) = 0;
};

} // namespace convert
