/*
 * Checks SettingsDocument and the readSetting and writeSetting shortcuts on XML settings files
 * kept as GB18030 with CRLF line ends. A path names elements step by step from the root, either by
 * tag name, which takes the first child of that name, or by @n, the n-th child element counting
 * from 1. init rewrites the fixture before every test and row, so no write carries over. Refused
 * writes and failed loads must leave the file byte for byte as it was.
 */
#include "settingsdocument.h"

#include "gb18030.h"
#include "gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray gb18030Bytes(const QString &text)
{
    // A text encode refuses becomes an empty array, so callers can write or compare the result
    // directly.
    return gb18030::encode(text).value_or(QByteArray());
}

QByteArray bytesOf(const QString &filePath)
{
    QFile file(filePath);
    // An unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &filePath, const QByteArray &bytes)
{
    QFile file(filePath);
    // Succeeds only if every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every saved file starts with this declaration and its CRLF. It is ASCII, so toLatin1 gives its
// exact bytes.
const QString Declaration = u"<?xml version=\"1.0\" encoding=\"gb18030\"?>\r\n"_s;

// Root and second child carry arbitrary names; "a" appears twice among the root's children.
const QString Fixture = Declaration +
                        u"<设置>\r\n\t<a>一</a>\r\n\t<第二>\r\n\t\t<a>二甲</a>\r\n\t\t<b>二乙</b>\r\n\t</第二>\r\n"
                        u"\t<a>三</a>\r\n\t<空></空>\r\n</设置>\r\n"_s;

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void paths_data();
    void paths();
    void templates_data();
    void templates();
    void writeSaveReload_data();
    void writeSaveReload();
    void refusedWritesLeaveFileIdentical_data();
    void refusedWritesLeaveFileIdentical();
    void addMissing_data();
    void addMissing();
    void missingFile();
    void unreadableFiles_data();
    void unreadableFiles();
    void encodings_data();
    void encodings();
    void commentsAndAttributesSurvive();
    void textsOutsideGbk_data();
    void textsOutsideGbk();
    void loneSurrogateIsNotSaved();

private:
    // Every test uses this one file in m_dir, which lives as long as the test object.
    QString fixturePath() const { return m_dir.filePath(u"fixture.ini"_s); }

    QTemporaryDir m_dir;
};

void TestSettings::init()
{
    QVERIFY(m_dir.isValid());
    // Rewrites the fixture so earlier writes, saves or deliberately broken files do not carry
    // over.
    QVERIFY(writeBytes(fixturePath(), gb18030Bytes(Fixture)));
}

void TestSettings::paths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // The children of 设置 are: @1 the first a (一); @2 第二, holding a (二甲) and b (二乙); @3 the second
    // a (三); @4 the empty 空. So @1/@2/@1 gives 二甲.
    QTest::newRow("numbers only") << u"@1/@2/@1"_s << u"二甲"_s;
    QTest::newRow("root by name") << u"设置/第二/b"_s << u"二乙"_s;
    QTest::newRow("mixed") << u"@1/第二/@2"_s << u"二乙"_s;
    // One trailing slash is ignored, but two fail like any empty step.
    QTest::newRow("trailing slash") << u"@1/@2/@2/"_s << u"二乙"_s;
    QTest::newRow("name takes the first of its kind") << u"@1/a"_s << u"一"_s;
    // @3 counts every child element whatever its name, so it reaches the second a, which the name
    // a never reaches.
    QTest::newRow("number counts every element") << u"@1/@3"_s << u"三"_s;
    QTest::newRow("empty element") << u"@1/空"_s << QString();
    QTest::newRow("missing element") << u"@1/第三/a"_s << QString();
    QTest::newRow("number past the last child") << u"@1/@5"_s << QString();
    // A step below a leaf, @0, a second root, a wrong root name, or digits that are not ASCII all
    // give an empty result, just like a missing element.
    QTest::newRow("path below a leaf") << u"@1/@1/@1"_s << QString();
    QTest::newRow("@0") << u"@1/@0"_s << QString();
    QTest::newRow("second root") << u"@2/@1"_s << QString();
    QTest::newRow("wrong root name") << u"根/a"_s << QString();
    QTest::newRow("empty step") << u"@1//a"_s << QString();
    QTest::newRow("two trailing slashes") << u"@1/a//"_s << QString();
    QTest::newRow("empty path") << QString() << QString();
    QTest::newRow("only a slash") << u"/"_s << QString();
    QTest::newRow("not a number") << u"@1/@x"_s << QString();
    QTest::newRow("full-width digit") << u"@1/@１"_s << QString();
}

void TestSettings::paths()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    SettingsDocument document;
    QVERIFY(document.load(fixturePath()));
    QCOMPARE(document.read(path), expected);
    // The one-call readSetting must agree with loading and reading.
    QCOMPARE(readSetting(fixturePath(), path), expected);
}

void TestSettings::templates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("before");
    // The paths read the installed templates by number and by name, with and without a trailing
    // slash.
    QTest::newRow("server password") << u"server_setup.ini"_s << u"@1/@3/@1"_s << u"pelox"_s;
    QTest::newRow("server semester") << u"server_setup.ini"_s << u"服务器设置/年度信息/年度"_s << QString();
    QTest::newRow("client address") << u"sys_setup.dgg"_s << u"@1/@2/@1"_s << u"127.0.0.1"_s;
    QTest::newRow("client remember name") << u"sys_setup.dgg"_s << u"@1/登录/@3/"_s << u"假"_s;
}

// The installed files: read, write, save, reload; untouched parts keep their exact bytes.
void TestSettings::templates()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, before);
    const QString source = TAVRELO_RESOURCES u"/"_s + name;
    const QString copy = m_dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so the copy from an earlier row is removed
    // first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(source, copy));
    const QByteArray installed = bytesOf(source);

    SettingsDocument document;
    QVERIFY(document.load(copy));
    QCOMPARE(document.read(path), before);
    // Saving an untouched document must reproduce the installed bytes exactly.
    QVERIFY(document.save(copy));
    QCOMPARE(bytesOf(copy), installed);

    QVERIFY(document.write(path, u"新值 2017年9月1日"_s));
    QVERIFY(document.save(copy));
    QCOMPARE(readSetting(copy, path), u"新值 2017年9月1日"_s);
    const QByteArray saved = bytesOf(copy);
    // After a write, the file keeps the house form: the GB18030 declaration, a tab after each
    // CRLF, no bare LF, and the new value in GB18030 bytes.
    QVERIFY(saved.startsWith(Declaration.toLatin1()));
    QVERIFY(saved.contains("\r\n\t<"));
    QCOMPARE(saved.count("\n"), saved.count("\r\n"));
    QVERIFY(saved.contains(gb18030Bytes(u">新值 2017年9月1日</"_s)));

    // Writing the old value back must restore the installed bytes, so a write changes only that
    // element's text.
    QVERIFY(writeSetting(copy, path, before));
    QCOMPARE(bytesOf(copy), installed);
}

void TestSettings::writeSaveReload_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese") << u"教导处主任"_s;
    // Markup characters, spaces at either end, line breaks including a lone CR, and characters
    // above the basic plane must all read back unchanged.
    QTest::newRow("markup characters") << u"a<b>&c\"d'e"_s;
    QTest::newRow("spaces kept") << u"  two spaces  "_s;
    QTest::newRow("only spaces") << u"   "_s;
    QTest::newRow("line breaks") << u"一\r\n二\n三\r"_s;
    QTest::newRow("outside the BMP") << u"𠀀𪚥"_s;
    QTest::newRow("emptied") << QString();
}

void TestSettings::writeSaveReload()
{
    QFETCH(QString, text);
    QVERIFY(writeSetting(fixturePath(), u"@1/@2/@1"_s, text));
    SettingsDocument reloaded;
    QVERIFY(reloaded.load(fixturePath()));
    QCOMPARE(reloaded.read(u"@1/@2/@1"_s), text);
    // Neighbours are read back too, so a write must not disturb the other elements.
    QCOMPARE(reloaded.read(u"@1/@2/@2"_s), u"二乙"_s);
    QCOMPARE(reloaded.read(u"@1/@3"_s), u"三"_s);
}

void TestSettings::refusedWritesLeaveFileIdentical_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing element") << u"@1/第三/a"_s << u"x"_s;
    QTest::newRow("missing number") << u"@1/@2/@3"_s << u"x"_s;
    QTest::newRow("element holding elements") << u"@1/第二"_s << u"x"_s;
    // U+0001 cannot appear in XML 1.0 text, so this write is refused like the paths that name
    // nothing or an element holding elements.
    QTest::newRow("character XML cannot hold") << u"@1/a"_s << u"a\u0001b"_s;
}

void TestSettings::refusedWritesLeaveFileIdentical()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    const QByteArray original = bytesOf(fixturePath());
    SettingsDocument document;
    QVERIFY(document.load(fixturePath()));
    // A refused write leaves the document unchanged. Saving it must give the original bytes, and
    // writeSetting must refuse too without touching the file.
    QVERIFY(!document.write(path, text));
    QVERIFY(document.save(fixturePath()));
    QCOMPARE(bytesOf(fixturePath()), original);
    QVERIFY(!writeSetting(fixturePath(), path, text));
    QCOMPARE(bytesOf(fixturePath()), original);
}

void TestSettings::addMissing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("reachedBy"); // the same element by position, after the save
    // reachedBy counts after the append. 证书 becomes the fifth child of 设置, since four already
    // exist, and c becomes the third child of 第二, after a and b.
    QTest::newRow("new group and element") << u"@1/证书/指纹"_s << true << u"@1/@5/@1"_s;
    QTest::newRow("element in an existing group") << u"@1/第二/c"_s << true << u"@1/@2/@3"_s;
    QTest::newRow("child of an empty element") << u"@1/空/c"_s << true << u"@1/@4/@1"_s;
    // A path that already exists counts as added and changes nothing.
    QTest::newRow("already there") << u"@1/第二/b"_s << true << u"@1/@2/@2"_s;
    QTest::newRow("trailing slash") << u"设置/证书/"_s << true << u"@1/@5"_s;
    // Adding is refused below an element holding text, for a numbered step with nothing there, for
    // an empty step and for a wrong root name.
    QTest::newRow("below an element holding text") << u"@1/a/c"_s << false << QString();
    QTest::newRow("missing numbered step") << u"@1/@7/c"_s << false << QString();
    QTest::newRow("empty step") << u"@1//c"_s << false << QString();
    QTest::newRow("wrong root name") << u"根/c"_s << false << QString();
}

// Added elements go last, so every element the client reaches by position keeps its place.
void TestSettings::addMissing()
{
    QFETCH(QString, path);
    QFETCH(bool, added);
    QFETCH(QString, reachedBy);
    SettingsDocument document;
    QVERIFY(document.load(fixturePath()));
    QCOMPARE(document.addMissing(path), added);
    if (!added)
        return;
    QVERIFY(document.write(path, u"新值"_s));
    QVERIFY(document.save(fixturePath()));
    QCOMPARE(readSetting(fixturePath(), reachedBy), u"新值"_s);
    // The earlier elements keep their positions after the save.
    QCOMPARE(readSetting(fixturePath(), u"@1/@2/@1"_s), u"二甲"_s);
    QCOMPARE(readSetting(fixturePath(), u"@1/@3"_s), u"三"_s);
}

void TestSettings::missingFile()
{
    const QString missing = m_dir.filePath(u"missing.ini"_s);
    SettingsDocument document;
    // Without a loaded document, read gives empty and write and save fail. Neither shortcut
    // creates the file.
    QVERIFY(!document.load(missing));
    QVERIFY(!document.isLoaded());
    QCOMPARE(document.read(u"@1"_s), QString());
    QVERIFY(!document.write(u"@1/a"_s, u"x"_s));
    QVERIFY(!document.save(missing));
    QCOMPARE(readSetting(missing, u"@1/a"_s), QString());
    QVERIFY(!writeSetting(missing, u"@1/a"_s, u"x"_s));
    QVERIFY(!QFile::exists(missing));

    // A loaded document is not written to a path that does not exist either.
    QVERIFY(document.load(fixturePath()));
    QVERIFY(!document.save(missing));
    QVERIFY(!QFile::exists(missing));
}

void TestSettings::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row must fail to load: an unclosed element, two roots, no element, an empty file, a
    // lead byte before a space, or an encoding name that is not known.
    QTest::newRow("not closed") << gb18030Bytes(Declaration + u"<设置><a>一</a>"_s);
    QTest::newRow("two roots") << gb18030Bytes(Declaration + u"<a/><b/>"_s);
    QTest::newRow("no element") << gb18030Bytes(Declaration);
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("invalid GB18030 bytes") << Declaration.toLatin1() + "<a>\x81\x20</a>\r\n";
    QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?><a/>");
}

void TestSettings::unreadableFiles()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(fixturePath(), bytes));
    SettingsDocument document;
    // After a failed load nothing can be saved or written, and the file keeps its bytes.
    QVERIFY(!document.load(fixturePath()));
    QCOMPARE(document.read(u"@1"_s), QString());
    QVERIFY(!document.save(fixturePath()));
    QVERIFY(!writeSetting(fixturePath(), u"@1"_s, u"x"_s));
    QCOMPARE(bytesOf(fixturePath()), bytes);
}

void TestSettings::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString body = u"<设置><登录>张三</登录></设置>"_s;
    QTest::newRow("GB18030 declared") << gb18030Bytes(Declaration + body);
    // The GBK and GB2312 bodies are encoded with gbk::encode. Single quotes and lower-case
    // encoding names are read too.
    QTest::newRow("GBK declared") << u"<?xml version=\"1.0\" encoding=\"GBK\"?>"_s.toLatin1() + gbk::encode(body);
    QTest::newRow("GB2312 declared, single quotes")
        << u"<?xml version='1.0' encoding='gb2312'?>"_s.toLatin1() + gbk::encode(body);
    QTest::newRow("UTF-8 declared") << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s.toUtf8() + body.toUtf8();
    // A file with no declaration, or with only a UTF-8 byte order mark, is read as UTF-8.
    QTest::newRow("no declaration") << body.toUtf8();
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf") + body.toUtf8();
}

// Whatever the file was, it reads the same and is saved in the one house form.
void TestSettings::encodings()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(fixturePath(), bytes));
    QCOMPARE(readSetting(fixturePath(), u"@1/登录"_s), u"张三"_s);
    QVERIFY(writeSetting(fixturePath(), u"@1/@1"_s, u"李四"_s));
    // Whatever the input's encoding and layout, the saved file is GB18030 with the house
    // declaration and a CRLF and tab before each child, even where the input had no line breaks.
    QCOMPARE(bytesOf(fixturePath()), gb18030Bytes(Declaration + u"<设置>\r\n\t<登录>李四</登录>\r\n</设置>\r\n"_s));
}

void TestSettings::commentsAndAttributesSurvive()
{
    const QString text = Declaration + u"<!-- 安装时的设置 -->\r\n<设置 版本=\"2&amp;3\">\r\n\t<!-- 地址 -->\r\n"
                                       u"\t<地址 类型=\"IPv4\">127.0.0.1</地址>\r\n</设置>\r\n"_s;
    QVERIFY(writeBytes(fixturePath(), gb18030Bytes(text)));
    // Only the value changes. Comments, attributes and the escaped "&amp;" stay as written, so
    // decoding the saved file gives the original text with one address replaced.
    QVERIFY(writeSetting(fixturePath(), u"@1/@1"_s, u"10.0.0.2"_s));
    QString expected = text;
    expected.replace(u"127.0.0.1"_s, u"10.0.0.2"_s);
    QCOMPARE(gb18030::decode(bytesOf(fixturePath())), expected);
}

// A folder name may hold any character: the file keeps it, in the bytes GB18030 gives it.
void TestSettings::textsOutsideGbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no-break space, four bytes") << u"\u00A0"_s << QByteArray("\x81\x30\x84\x32");
    QTest::newRow("first four-byte code") << u"\u0080"_s << QByteArray("\x81\x30\x81\x30");
    QTest::newRow("replacement character") << u"\uFFFD"_s << QByteArray("\x84\x31\xA4\x37");
    QTest::newRow("emoji, above the basic plane") << u"\U0001F600"_s << QByteArray("\x94\x39\xFC\x36");
    QTest::newRow("last code point") << u"\U0010FFFF"_s << QByteArray("\xE3\x32\x9A\x35");
    // The euro sign and U+1E3F take their GB18030 codes here, not GBK's single byte or
    // private-area character.
    QTest::newRow("euro sign, two bytes unlike GBK") << u"\u20AC"_s << QByteArray("\xA2\xE3");
    QTest::newRow("character GBK keeps in its private area") << u"\u1E3F"_s << QByteArray("\xA8\xBC");
    QTest::newRow("private-area character GBK has there") << u"\uE7C7"_s << QByteArray("\x81\x35\xF4\x37");
    QTest::newRow("Chinese and ASCII") << u"张三 2017A"_s << QByteArray("\xD5\xC5\xC8\xFD 2017A");
}

void TestSettings::textsOutsideGbk()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The text goes into the empty 空 element.
    QVERIFY(writeSetting(fixturePath(), u"@1/空"_s, text));
    // The tag is matched as raw bytes, so the value's GB18030 bytes must sit directly between the
    // tags.
    QVERIFY(bytesOf(fixturePath()).contains("<\xBF\xD5>" + bytes + "</\xBF\xD5>"));
    QCOMPARE(readSetting(fixturePath(), u"@1/空"_s), text);
}

// Half a character cannot be written; the file stays as it was rather than lose it unnoticed.
void TestSettings::loneSurrogateIsNotSaved()
{
    const QByteArray before = bytesOf(fixturePath());
    // Each attempt is compared with the bytes read before the loop, so the second attempt also
    // shows that the first changed nothing.
    for (const QString &text : {u"目录\xD83D"_s, u"\xDE00目录"_s}) {
        QVERIFY(!writeSetting(fixturePath(), u"@1/空"_s, text));
        QCOMPARE(bytesOf(fixturePath()), before);
    }
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
