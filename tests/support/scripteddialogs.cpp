/*
 * Records each dialog request and answers from per-kind queues filled by the answer methods,
 * oldest answer first.
 */
#include "scripteddialogs.h"

void ScriptedDialogs::inform(QWidget *, const QString &text)
{
    m_shown.append(text);
}

bool ScriptedDialogs::confirm(QWidget *, const QString &text)
{
    m_shown.append(text);
    // An empty queue answers No; warn() shares this queue and this record.
    return !m_confirmAnswers.isEmpty() && m_confirmAnswers.takeFirst();
}

bool ScriptedDialogs::warn(QWidget *parent, const QString &text)
{
    return confirm(parent, text);
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &caption, const QString &suggestedName, const QString &)
{
    m_saveCaptions.append(caption);
    m_saveSuggestions.append(suggestedName);
    // An empty string stands for a cancelled dialog.
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &, const QString &folder, const QString &)
{
    m_openFolders.append(folder);
    return m_openNames.isEmpty() ? QString() : m_openNames.takeFirst();
}

// Clears both the records and any answers not yet used.
void ScriptedDialogs::clear()
{
    m_openFolders.clear();
    m_openNames.clear();
    m_shown.clear();
    m_saveCaptions.clear();
    m_saveSuggestions.clear();
    m_confirmAnswers.clear();
    m_fileNames.clear();
}
