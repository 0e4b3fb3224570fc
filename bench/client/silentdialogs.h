#pragma once

#include "dialogs.h"

// Dialogs for a benchmark: nothing is shown, every question is answered No or cancelled.
class SilentDialogs final : public Dialogs
{
public:
    void inform(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                         const QString &filter) override;
};
