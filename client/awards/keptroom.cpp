/*
 * Makes a widget keep its layout space while hidden.
 */
#include "keptroom.h"

#include <QWidget>

void keepRoomWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}
