#pragma once

#include "account/tform2.h"
#include "scripted_server.h"
#include "table_fixture.h"

#include <QTemporaryDir>

// The login window's controller on a fake desktop, its main window beside it, the game
// files and the user's key in temporary folders, and a scripted service on loopback.
class LoginFixture : public TableFixture {
protected:
    LoginFixture();
    ~LoginFixture() override;

    // Answers one script of the service with a text.
    void answer(const std::string& path, const std::string& body);
    // A signed-in member with the given game coins, grade and wallet coins.
    void signIn(qint32 game, qint32 grade, qint32 wallet, const QString& address = QStringLiteral("W-OWN"));
    // The queries the service received for one script.
    QStringList queries(const std::string& path) const { return server.queries(path); }
    // Every request target received, joined, for checks that a secret never travelled.
    QString everything() const { return server.received().join(u'\n'); }
    QString settingsText() const;

    QTemporaryDir config;
    ScriptedServer server;
    TForm2 form2;
    LoginState& l;
};
