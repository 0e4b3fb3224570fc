#pragma once

#include <QString>

class QWidget;

// The one seam through which the client asks the user: tests preset the answers.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // A message box with an OK button.
    virtual void inform(QWidget *parent, const QString &text) = 0;
    // A message box with Yes and No; true for Yes.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // A warning with Yes and No, No by default; true for Yes.
    virtual bool warn(QWidget *parent, const QString &text) = 0;
    // A save-file dialog; empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                                 const QString &filter) = 0;
    // An open-file dialog for one existing file; empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
};
