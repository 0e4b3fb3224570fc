/*
 * Makes fonts of any point size in one family that can show simplified Chinese.
 */
#include "reportfont.h"

#include "chinesefont.h"

#include <QFontDatabase>

QFont cjkFont(qreal pointSize)
{
    // Looked up on the first call only.
    static const QString family =
        chineseFontFamily(QFontDatabase::families(QFontDatabase::SimplifiedChinese), thisFontSystem());
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}
