/*
 * The message boxes and file dialogs that actually appear on screen, behind the Dialogs interface.
 */
#pragma once

#include "dialogs.h"

// The real message boxes and file dialog.
class MessageBoxDialogs final : public Dialogs
{
public:
    void inform(QWidget *parent, const QString &text) override;
    // Both confirm and warn return true only for Yes.
    bool confirm(QWidget *parent, const QString &text) override;
    bool warn(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
};
