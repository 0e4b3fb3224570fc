/*
 * Builds a validator from amountTypingPattern, owned by the given parent.
 */
#include "amountvalidator.h"

#include "wholenumbers.h"

#include <QRegularExpressionValidator>

namespace awards {

QValidator *newAmountValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(amountTypingPattern()), parent);
}

} // namespace awards
