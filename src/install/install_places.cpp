/*
 * Works out where the installation lives and which files in it may be deleted. current() takes a
 * fresh snapshot of the paths, and file() joins a name to its folder, which is how the copies, the
 * icon and the entries of removal_list are reached. The program copies and the launchers are not
 * in that list; the uninstall operation handles those it removes by separate calls.
 */
#include "install/install_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

InstallPlaces InstallPlaces::current()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString menu = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString launcher = QStringLiteral("tovix.desktop");
    // The values follow the declaration order of the fields, and all four are strings, so a
    // swapped pair would still compile.
    return {QDir(data).filePath(QStringLiteral("tovix")), QDir(desktop).filePath(launcher),
            QDir(menu).filePath(launcher), QCoreApplication::applicationFilePath()};
}

QString InstallPlaces::file(const QString& name) const
{
    return QDir(folder).filePath(name);
}

const QStringList& removal_list()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const QStringList names = [] {
        QStringList list{QStringLiteral("2tx.vx"), QStringLiteral("3tx.vx"), QStringLiteral("ddeffexg.ini"),
                         QStringLiteral("fdeffexg.ini"), QStringLiteral("gLB.vx")};
        for (int i = 1; i <= 5; ++i)
            list.append(QStringLiteral("grd%1.bmp").arg(i));
        for (int i = 1; i <= 6; ++i)
            list.append(QStringLiteral("img%1.bmp").arg(i));
        // The numbering jumps from img6 to img31; img7 to img30 are not in the list.
        for (int i = 31; i <= 36; ++i)
            list.append(QStringLiteral("img%1.bmp").arg(i));
        // msg.txt is the trace that install_keyClick writes.
        list << QStringLiteral("tovix.ini") << QStringLiteral("mainLB.vx") << QStringLiteral("mainLB2.vx")
             << QStringLiteral("mLB.vx") << QStringLiteral("mLB2.vx") << QStringLiteral("picall.ini")
             << QStringLiteral("sub2LB.vx") << QStringLiteral("sub2LBb.vx") << QStringLiteral("sub2LBbb.vx")
             << QStringLiteral("subLB.vx") << QStringLiteral("subLBb.vx") << QStringLiteral("subLBbb.vx")
             << QStringLiteral("wLB.vx") << QStringLiteral("wLB2.vx") << QStringLiteral("gLB2.vx")
             << QStringLiteral("a.vx") << QStringLiteral("msg.txt") << QStringLiteral("ccc.bat")
             << QStringLiteral("listbox5.vx")
             << QStringLiteral("uninstall.ini")
             // The icon the installer draws.
             << QStringLiteral("tovix.png");
        return list;
    }();
    return names;
}
