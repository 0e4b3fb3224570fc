#pragma once

#include <QList>
#include <QString>

#include <memory>

// A small XML settings file whose element texts are read and replaced by paths such as
// "@1/登录/@1": the first step is "@1" or the root's name, "@N" is the N-th child element,
// any other step the first child element of that name. Elements are added only by addMissing(),
// files never created; a save writes GB18030 with a declaration, CR LF line ends and tab indentation.
class SettingsDocument
{
public:
    SettingsDocument();
    ~SettingsDocument();
    SettingsDocument(const SettingsDocument &) = delete;
    SettingsDocument &operator=(const SettingsDocument &) = delete;

    bool load(const QString &filePath); // false (not loaded) when missing or not well-formed
    bool isLoaded() const;
    QString read(const QString &path) const; // "" when not loaded or the path does not resolve
    // Replaces the text of the element the path reaches; false when it does not resolve or the
    // element holds child elements (their contents are kept). Never creates an element.
    bool write(const QString &path, const QString &text);
    // Adds the elements of a path that are not there yet, each as the last child of its parent,
    // so no element addressed by position moves. False when a missing step is a number ("@N"),
    // a parent holds text instead of elements, or nothing is loaded; true when the path resolves.
    bool addMissing(const QString &path);
    bool save(const QString &filePath) const; // writes nothing when not loaded or the file is missing

    struct Node;

private:
    Node *find(const QString &path) const;

    std::unique_ptr<Node> m_document; // holds the root element and any comments around it
};

QString readSetting(const QString &filePath, const QString &path);                    // load + read
bool writeSetting(const QString &filePath, const QString &path, const QString &text); // load + write + save
