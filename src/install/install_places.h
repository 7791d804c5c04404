#pragma once

#include <QString>
#include <QStringList>

// Where the program installs itself for the current user, from the XDG folders of the
// environment: nothing else is ever written or removed by the installer and the uninstaller.
struct InstallPlaces {
    QString folder;           // $XDG_DATA_HOME/tovix: the copies, the icon, the game files
    QString desktopLauncher;  // tovix.desktop in the user's desktop folder
    QString menuEntry;        // tovix.desktop in $XDG_DATA_HOME/applications
    QString programFile;      // the running program file

    static InstallPlaces current();

    QString file(const QString& name) const;
    QString gameCopy() const { return file(QStringLiteral("tovix")); }
    QString uninstaller() const { return file(QStringLiteral("uninstall")); }
    QString icon() const { return file(QStringLiteral("tovix.png")); }
};

// The game and installer files the uninstaller removes from the install folder, in order.
const QStringList& removal_list();
