#include "reportfont.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

QFont cjkFont(qreal pointSize)
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        for (const QString &wanted : {u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s}) {
            if (installed.contains(wanted))
                return wanted;
        }
        return installed.value(0);
    }();
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}
