#include "chinesefont.h"

using namespace Qt::StringLiterals;

QString chineseFontFamily(const QStringList &installedChineseFamilies, FontSystem system)
{
    // Windows Vista on: Microsoft YaHei UI; the older ones stay for machines missing it.
    static const QStringList windowsFamilies{u"Microsoft YaHei UI"_s, u"Microsoft YaHei"_s, u"SimSun"_s, u"SimHei"_s};
    static const QStringList linuxFamilies{u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s};
    for (const QString &wanted : system == FontSystem::Windows ? windowsFamilies : linuxFamilies) {
        if (installedChineseFamilies.contains(wanted, Qt::CaseInsensitive))
            return wanted;
    }
    return installedChineseFamilies.value(0);
}
