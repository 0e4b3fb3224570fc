#pragma once

#include <QString>

// Where a program keeps its files, and why: --help shows both.
struct RunDirectoryChoice
{
    QString directory;
    QString reason;
    bool installed = false; // neither --root nor a portable layout
};

// The portable layout: <dir>/bin/<program> with server/ or user/ beside bin/ (on Linux a program
// file and a folder cannot both be called "server", hence bin/). A program outside a bin/ folder
// keeps its own folder. An installed program has neither folder beside its bin/.
bool isInstalledProgram(const QString &programDirectory);

// --root, else the portable run directory, else the service's data folder.
RunDirectoryChoice chooseServerDirectory(const QString &rootOption, const QString &programDirectory);

// --root, else the portable run directory, else <configHome>/tavrelo, whose user/sys_setup.dgg
// comes from the installed templates.
RunDirectoryChoice chooseClientDirectory(const QString &rootOption, const QString &programDirectory,
                                         const QString &configHome);

// The installed settings templates (share/tavrelo) of a program installed in programDirectory.
QString installedTemplateDirectory(const QString &programDirectory);
