/*
 * Places captioned controls on a grid, with each caption label owned by the layout's parent
 * widget.
 */
#include "captionedgrid.h"

#include <QGridLayout>
#include <QLabel>

void addCaptioned(QGridLayout *layout, const QList<std::pair<QString, QWidget *>> &controls, int perRow,
                  int columnStep)
{
    for (int at = 0; at < controls.size(); ++at) {
        const int row = at / perRow;
        // For example, with perRow 4 and columnStep 2, the sixth control goes to row 1, with its
        // caption in column 2 and the control in column 3.
        const int column = (at % perRow) * columnStep;
        layout->addWidget(new QLabel(controls[at].first, layout->parentWidget()), row, column, Qt::AlignRight);
        layout->addWidget(controls[at].second, row, column + 1);
    }
}
