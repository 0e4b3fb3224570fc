/*
 * Builds one data row for each file found under each subfolder of the corpus folder, then feeds
 * that file's bytes to the fuzz entry point named by the subfolder. A row passes when the entry
 * point returns 0 instead of aborting. The target name and the file path are all the data function
 * hands to the test.
 */
#include "targets.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Replays every input kept in tests/data/corpus through its fuzz target.
class TestCorpus final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replay_data();
    void replay();
};

void TestCorpus::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    const QDir corpus(QStringLiteral(TAVRELO_TEST_DATA) + u"/corpus"_s);
    // Each subfolder name is a target name and the files directly inside it are its inputs; a row
    // is tagged target/name, such as fields/one.
    for (const QString &target : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(corpus.filePath(target));
        for (const QString &name : folder.entryList(QDir::Files))
            QTest::newRow(qPrintable(target + u'/' + name)) << target << folder.filePath(name);
    }
}

void TestCorpus::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFile input(file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    // A folder whose name matches no target fails its rows instead of being skipped, so a
    // misspelled folder cannot go unnoticed.
    if (target == u"framing")
        QCOMPARE(fuzzFraming(data, size), 0);
    else if (target == u"fields")
        QCOMPARE(fuzzFields(data, size), 0);
    else if (target == u"statement")
        QCOMPARE(fuzzStatement(data, size), 0);
    else if (target == u"settings")
        QCOMPARE(fuzzSettings(data, size), 0);
    else
        QFAIL("unknown fuzz target folder");
}

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
