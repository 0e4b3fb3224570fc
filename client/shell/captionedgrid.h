#pragma once

#include <QList>
#include <QString>

#include <utility>

class QGridLayout;
class QWidget;

// Lays out controls `perRow` to a grid row, each behind its caption (aligned right); every
// caption starts `columnStep` columns after the one before it in the row.
void addCaptioned(QGridLayout *layout, const QList<std::pair<QString, QWidget *>> &controls, int perRow,
                  int columnStep);
