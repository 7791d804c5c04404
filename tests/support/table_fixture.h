#pragma once

#include "app/tform1.h"
#include "fake_desktop.h"
#include "scripted_server.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Makes sure a QGuiApplication exists (offscreen), as painting the artwork needs one.
void ensure_qt_app();

// A main window controller on a fake desktop, with its game files in a temporary folder,
// a fixed seed, and a service on loopback that confirms every bankroll report.
class TableFixture : public ::testing::Test {
protected:
    TableFixture();

    QTemporaryDir folder;
    FakeDesktop desktop;
    ScriptedServer service;
    TForm1 form;
    TableState& s;
};

// Sets the shoe to the given codes, entry 0 first.
void set_shoe(TableState& state, std::initializer_list<int> codes);
