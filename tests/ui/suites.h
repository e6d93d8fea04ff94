#pragma once
// The suites of ui_tests, each defined with its tests in its own file.
#include <memory>

#include <QObject>
#include <QStringList>

std::unique_ptr<QObject> NewWindowTest();
std::unique_ptr<QObject> NewStartupTest();
std::unique_ptr<QObject> NewClipboardTest();
std::unique_ptr<QObject> NewSearchTest();
std::unique_ptr<QObject> NewOverlapTest();
std::unique_ptr<QObject> NewRuntimeErrorTest();
std::unique_ptr<QObject> NewResultModelTest();
std::unique_ptr<QObject> NewCaptionTest();

// The program under test of the runtime error suite; see runtime_error_test.cpp.
int RunRuntimeErrorChild(const QStringList& args);
