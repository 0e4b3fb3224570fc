#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace awards {

// The value of the leading decimal digits after optional spaces and a sign; 0 when the text
// does not begin with digits. Digits after a decimal point are ignored, so "150.5" is 150.
// Saturates instead of overflowing.
qint64 leadingInteger(QByteArrayView text);

// Only an optional minus sign and digits: what may go into a stored amount.
bool isWholeNumber(QStringView text);

// An id as the server writes it: decimal digits only, safe to put into a statement unquoted.
bool isRowId(QStringView text);

} // namespace awards
