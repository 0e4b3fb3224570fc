#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// Qt's own save and open dialogs with every text in Chinese, whatever the desktop's language: the labels
// and buttons set here, and the size, type and date columns written by this program rather than
// in the system locale's words ("Folder", "KiB", English month names).
QFileDialog *newChineseSaveDialog(QWidget *parent, const QString &caption, const QString &suggestedName,
                                  const QString &filter);

// Opens one existing file, starting in `folder`.
QFileDialog *newChineseOpenDialog(QWidget *parent, const QString &caption, const QString &folder,
                                  const QString &filter);
