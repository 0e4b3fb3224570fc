#pragma once

#include "dialogs.h"

#include <QList>
#include <QStringList>

// Dialogs for tests: records every text asked and answers with preset values.
class ScriptedDialogs final : public Dialogs
{
public:
    void inform(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    bool warn(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;

    // Answers for the next confirm() and warn() calls, in order; without one the answer is No.
    void answerConfirm(bool yes) { m_confirmAnswers.append(yes); }
    // File names for the next saveFileName() calls, in order; without one the dialog is cancelled.
    void answerSaveFileName(const QString &fileName) { m_fileNames.append(fileName); }
    // Files for the next openFileName() calls, in order; without one the dialog is cancelled.
    void answerOpenFileName(const QString &fileName) { m_openNames.append(fileName); }
    // The folder each open dialog started in.
    const QStringList &openFolders() const { return m_openFolders; }

    // Texts of the message boxes shown (inform, confirm and warn), in order.
    const QStringList &shown() const { return m_shown; }
    const QStringList &saveCaptions() const { return m_saveCaptions; }
    // The file each save dialog opened with, folder included.
    const QStringList &saveSuggestions() const { return m_saveSuggestions; }
    void clear();

private:
    QStringList m_shown;
    QStringList m_saveCaptions;
    QStringList m_saveSuggestions;
    QList<bool> m_confirmAnswers;
    QStringList m_fileNames;
    QStringList m_openFolders;
    QStringList m_openNames;
};
