/*
 * Loads an XML settings file into a tree of element, text and comment nodes, finds elements in it
 * by path to read, replace or add text, and writes the tree back in GB18030. load decodes and
 * parses the bytes; read, write and addMissing all go through find; save serializes the whole tree
 * into a file that is replaced only on commit. A failed load leaves nothing loaded, so later reads
 * give "" and writes false.
 */
#include "settingsdocument.h"

#include "gb18030.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// The document itself is an unnamed Element node whose children are the one root element and any
// comments beside it.
struct SettingsDocument::Node
{
    enum class Kind
    {
        Element,
        Text,
        Comment
    };
    Kind kind = Kind::Element;
    QString name; // the element's name, or the content of a text or comment
    QXmlStreamAttributes attributes;
    std::vector<Node> children;

    bool isElement() const { return kind == Kind::Element; }
};

using Node = SettingsDocument::Node;

namespace {

bool hasChildElements(const Node &node)
{
    return std::any_of(node.children.begin(), node.children.end(), [](const Node &n) { return n.isElement(); });
}

// Joins the text of every descendant, skipping comments: <a>x<!--c-->y<b>z</b></a> gives "xyz".
QString textOf(const Node &node)
{
    if (node.kind == Node::Kind::Text)
        return node.name;
    QString text;
    for (const Node &child : node.children) {
        if (child.kind != Node::Kind::Comment)
            text += textOf(child);
    }
    return text;
}

// The layout whitespace between elements is dropped; the saved form brings its own.
void dropLayoutWhitespace(Node &element)
{
    // An element holding only text keeps its whitespace, so <p> </p> still reads " ".
    if (!hasChildElements(element))
        return;
    std::erase_if(element.children,
                  [](const Node &child) { return child.kind == Node::Kind::Text && child.name.trimmed().isEmpty(); });
}

std::optional<QString> decodeFile(const QByteArray &bytes)
{
    // These three leading bytes mark UTF-8 and are dropped; no declaration is consulted then.
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes.mid(3));
    static const QRegularExpression declaration(uR"(^\s*<\?xml[^>]*?\sencoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"_s);
    // The declaration is sought only in the first 256 bytes, read as Latin-1; without one, UTF-8
    // is assumed.
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(256)));
    QString encoding = match.hasMatch() ? match.captured(1) : u"UTF-8"_s;
    // GB18030 reads every GBK and GB2312 file too.
    for (const QString &chinese : {u"GB18030"_s, u"GBK"_s, u"GB2312"_s}) {
        if (encoding.compare(chinese, Qt::CaseInsensitive) == 0)
            return gb18030::decode(bytes);
    }
    QStringDecoder decoder(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
    // An encoding name the converter does not know, or bytes it cannot decode, fail the load
    // instead of yielding replacement characters.
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::unique_ptr<Node> parse(const QString &text)
{
    auto document = std::make_unique<Node>();
    // Stack of the elements still open, document node first; only the last one's children grow,
    // and no pointer on the stack points into that vector, so the pointers stay valid.
    std::vector<Node *> open{document.get()};
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.back()->children.push_back(
                Node{Node::Kind::Element, reader.qualifiedName().toString(), reader.attributes(), {}});
            open.push_back(&open.back()->children.back());
            break;
        case QXmlStreamReader::EndElement:
            dropLayoutWhitespace(*open.back());
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root element is dropped, while comments there are kept below.
            if (open.size() > 1) {
                auto &siblings = open.back()->children;
                if (!siblings.empty() && siblings.back().kind == Node::Kind::Text)
                    siblings.back().name += reader.text();
                else
                    siblings.push_back(Node{Node::Kind::Text, reader.text().toString(), {}, {}});
            }
            break;
        case QXmlStreamReader::Comment:
            open.back()->children.push_back(Node{Node::Kind::Comment, reader.text().toString(), {}, {}});
            break;
        default:
            break;
        }
    }
    // A reader error or a document without a root element counts as not loaded.
    if (reader.hasError() || !hasChildElements(*document))
        return nullptr;
    return document;
}

QString escaped(const QString &text, bool attribute)
{
    // The ampersand is replaced first so the entities added after it are not escaped again: a<b&c
    // gives a&lt;b&amp;c.
    QString out = text;
    // A raw CR would be read back as a line end; in attributes, so would tabs and LFs.
    out.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s).replace(u'\r', u"&#13;"_s);
    // Attribute values are written inside double quotes, so the quote needs escaping there.
    if (attribute)
        out.replace(u'"', u"&quot;"_s).replace(u'\n', u"&#10;"_s).replace(u'\t', u"&#9;"_s);
    return out;
}

// Only characters that XML 1.0 allows, or the saved file could never be read again.
bool isXmlText(const QString &text)
{
    for (char32_t c : text.toUcs4()) {
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            return false;
    }
    return true;
}

constexpr auto LineEnd = u"\r\n";

void serialize(QString &out, const Node &node, int depth, bool layout)
{
    const QString indent = layout ? QString(depth, u'\t') : QString();
    const QString end = layout ? QString::fromUtf16(LineEnd) : QString();
    if (node.kind == Node::Kind::Text) {
        out += indent + escaped(node.name, false) + end;
        return;
    }
    if (node.kind == Node::Kind::Comment) {
        QString comment = node.name;
        // Each LF in a comment becomes CR LF to match the file's line ends.
        out += indent + u"<!--"_s + comment.replace(u'\n', QString::fromUtf16(LineEnd)) + u"-->"_s + end;
        return;
    }
    out += indent + u'<' + node.name;
    for (const QXmlStreamAttribute &attribute : node.attributes)
        out +=
            u' ' + attribute.qualifiedName().toString() + u"=\""_s + escaped(attribute.value().toString(), true) + u'"';
    out += u'>';
    const bool hasText = std::any_of(node.children.begin(), node.children.end(),
                                     [](const Node &n) { return n.kind == Node::Kind::Text; });
    // An element with neither child elements nor comments goes on one line with its text inline,
    // and an empty one is written as <a></a>.
    if (!hasChildElements(node) && std::none_of(node.children.begin(), node.children.end(),
                                                [](const Node &n) { return n.kind == Node::Kind::Comment; })) {
        out += escaped(textOf(node), false);
    } else {
        // Mixed text and elements keep their exact form: indentation would change the text.
        const bool childLayout = layout && !hasText;
        if (childLayout)
            out += end;
        // Once a text child turns layout off, every descendant below is written inline too, since
        // childLayout is passed down.
        for (const Node &child : node.children)
            serialize(out, child, depth + 1, childLayout);
        if (childLayout)
            out += indent;
    }
    out += u"</"_s + node.name + u'>' + end;
}

} // namespace

SettingsDocument::SettingsDocument() = default;
SettingsDocument::~SettingsDocument() = default;

bool SettingsDocument::load(const QString &filePath)
{
    // Cleared first, so a failed load leaves the document not loaded rather than keeping an
    // earlier file.
    m_document.reset();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QString> text = decodeFile(file.readAll());
    if (text)
        m_document = parse(*text);
    return isLoaded();
}

bool SettingsDocument::isLoaded() const
{
    return m_document != nullptr;
}

QString SettingsDocument::read(const QString &path) const
{
    const Node *element = find(path);
    return element ? textOf(*element) : QString();
}

bool SettingsDocument::write(const QString &path, const QString &text)
{
    Node *element = find(path);
    if (!element || hasChildElements(*element) || !isXmlText(text))
        return false;
    // All text children give way to one new text node while comments stay; empty text leaves none,
    // so <a>old</a> becomes <a></a>.
    std::erase_if(element->children, [](const Node &child) { return child.kind == Node::Kind::Text; });
    if (!text.isEmpty())
        element->children.push_back(Node{Node::Kind::Text, text, {}, {}});
    return true;
}

bool SettingsDocument::addMissing(const QString &path)
{
    if (find(path))
        return true;
    QString trimmed = path;
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QStringList steps = trimmed.split(u'/');
    if (steps.contains(QString()))
        return false;
    // The longest leading part that is there; every step after it is added by name.
    qsizetype present = steps.size() - 1;
    Node *parent = nullptr;
    // The whole path is known missing, so the search starts one step short: for "@1/a/b" with only
    // the root there it tries "@1/a", then "@1", leaving present 1 and the root as parent; if no
    // prefix resolves, present reaches 0 and nothing is added.
    while (present > 0 && !(parent = find(steps.first(present).join(u'/'))))
        --present;
    // Every missing step must be a name, since a step starting with @ cannot be created by
    // position.
    const bool named = std::none_of(steps.begin() + present, steps.end(),
                                    [](const QString &step) { return step.isEmpty() || step.startsWith(u'@'); });
    const bool holdsText = parent && std::any_of(parent->children.begin(), parent->children.end(), [](const Node &n) {
                               return n.kind == Node::Kind::Text && !n.name.trimmed().isEmpty();
                           });
    if (!parent || !named || holdsText)
        return false;
    // Whitespace-only text is removed so the parent holds only elements and serialize lays the new
    // children out on their own lines.
    std::erase_if(parent->children, [](const Node &n) { return n.kind == Node::Kind::Text; });
    for (qsizetype i = present; i < steps.size(); ++i) {
        parent->children.push_back(Node{Node::Kind::Element, steps.at(i), {}, {}});
        parent = &parent->children.back();
    }
    return true;
}

bool SettingsDocument::save(const QString &filePath) const
{
    if (!m_document || !QFileInfo::exists(filePath))
        return false;
    QString text = u"<?xml version=\"1.0\" encoding=\"gb18030\"?>"_s + QString::fromUtf16(LineEnd);
    for (const Node &child : m_document->children)
        serialize(text, child, 0, true);
    const std::optional<QByteArray> bytes = gb18030::encode(text);
    if (!bytes)
        return false;
    QSaveFile file(filePath);
    // QSaveFile replaces the file only on commit, so a failed or short write leaves the old file
    // whole.
    return file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
}

Node *SettingsDocument::find(const QString &path) const
{
    if (!m_document)
        return nullptr;
    QStringView rest(path);
    if (rest.endsWith(u'/'))
        rest.chop(1);
    if (rest.isEmpty())
        return nullptr;
    Node *current = m_document.get();
    bool first = true;
    for (QStringView step : rest.split(u'/')) {
        // A numbered step is @ and one or more digits; @2 picks the second child element, skipping
        // text and comments, and @0 never matches because wanted passes zero before it is tested.
        const bool numbered = step.size() > 1 && step.front() == u'@' &&
                              std::all_of(step.begin() + 1, step.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        qsizetype wanted = numbered ? step.mid(1).toLongLong() : 0;
        if (first && numbered && wanted != 1)
            return nullptr; // there is only one root
        Node *next = nullptr;
        for (Node &child : current->children) {
            // A named step takes the first child element of that name; later ones with the same
            // name are reached only by number.
            if (child.isElement() && (numbered ? --wanted == 0 : child.name == step)) {
                next = &child;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
        first = false;
    }
    return current;
}

QString readSetting(const QString &filePath, const QString &path)
{
    SettingsDocument document;
    // A failed load leaves nothing loaded, so read() returns "".
    document.load(filePath);
    return document.read(path);
}

bool writeSetting(const QString &filePath, const QString &path, const QString &text)
{
    SettingsDocument document;
    // Each step runs only if the one before succeeded, so the file is rewritten only after a
    // successful write.
    return document.load(filePath) && document.write(path, text) && document.save(filePath);
}
