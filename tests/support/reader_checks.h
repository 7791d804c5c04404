#pragma once

#include <QByteArray>

// What the file readers promise on any input whatever: no crash, and a value written back and
// read again comes back the same. Each check aborts the process when a promise fails, so the
// fuzzers and the corpus replay in the tests share them.
void check_ini_reader(const QByteArray& data);
void check_list_reader(const QByteArray& data);
void check_bmp_reader(const QByteArray& data);
