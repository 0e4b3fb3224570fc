#pragma once

class QWidget;

// A control that comes and goes keeps its place in the layout, so nothing around it moves.
void keepRoomWhenHidden(QWidget *widget);
