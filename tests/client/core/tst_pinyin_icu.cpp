/*
 * Compares pinyinInitials at every two-byte position of the generated table with the initial ICU
 * gives for that position.
 */
#include "pinyin.h"
#include "pinyintable.h"
#include "pinyintablesource.h"

#include <QTest>

// The generated pinyin table against ICU's transliteration, which only the build machine has.
class TestPinyinIcu final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyGb2312PositionAsIcuReadsIt();
};

void TestPinyinIcu::everyGb2312PositionAsIcuReadsIt()
{
    using namespace pinyintable;
    const std::vector<unsigned char> expected = pinyinInitialsByIcu();
    QCOMPARE(expected.size(), std::size_t(Size));
    for (int index = 0; index < Size; ++index) {
        // Indexes map to pairs row by row: index TrailCount + 2 gives lead FirstLead + 1 and trail
        // FirstTrail + 2. A zero entry means no initial.
        const char pair[2] = {char(FirstLead + index / TrailCount), char(FirstTrail + index % TrailCount)};
        const QString initial = expected[index] ? QString(QLatin1Char(char(expected[index]))) : QString();
        QCOMPARE(pinyinInitials(QByteArrayView(pair, 2)), initial);
    }
}

QTEST_GUILESS_MAIN(TestPinyinIcu)
#include "tst_pinyin_icu.moc"
