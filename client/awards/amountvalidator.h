#pragma once

class QObject;
class QValidator;

namespace awards {

// Lets a box take only what may become a whole-number amount.
QValidator *newAmountValidator(QObject *parent);

} // namespace awards
