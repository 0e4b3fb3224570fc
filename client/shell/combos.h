#pragma once

#include <QStringList>

class QComboBox;

// Replaces every entry by `entries`.
void refill(QComboBox *combo, const QStringList &entries);

// Selects the first entry with exactly this text; without one the combo keeps its selection.
void selectText(QComboBox *combo, const QString &text);

// Selects the first entry; an empty combo selects none.
void selectFirst(QComboBox *combo);

// The combo is as wide as its longest entry, and no layout squeezes it narrower.
void fitToEntries(QComboBox *combo);

// A wheel turned over the closed combo changes nothing: an entry is chosen from the open list or
// with the keyboard only.
void ignoreWheel(QComboBox *combo);
