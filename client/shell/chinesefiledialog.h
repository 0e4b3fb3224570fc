#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// Qt's own save dialog with every text in Chinese, whatever the desktop's language: the labels
// and buttons set here, and the size, type and date columns written by this program rather than
// in the system locale's words ("Folder", "KiB", English month names).
QFileDialog *newChineseSaveDialog(QWidget *parent, const QString &caption, const QString &suggestedName,
                                  const QString &filter);
