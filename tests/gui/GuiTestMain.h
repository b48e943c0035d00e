// Entry point of the in-process window tests: the program's own application object (so the
// guard and the failure display under test are the real ones) and one QtTest class.
#pragma once

#include <QTest>

#include "platform/window/Application.h"

#define TF_GUI_TEST_MAIN(TestClass)         \
  int main(int argc, char** argv) {         \
    tf::TApplication application;           \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }
