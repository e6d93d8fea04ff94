#include "ui/runtime_error_box.h"
#include "ui/qt_text.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QString>

namespace ui {
namespace {

// Carries stops from workers to the window's thread. The error itself travels
// through a std::mutex, not through the queued call, so no worker-built
// object is handed to Qt.
class Relay : public QObject {
  Q_OBJECT

 public:
  explicit Relay(QObject* parent) : QObject(parent) {}

  void Post(const lookup::RuntimeError& error) {
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(error);
    }
    QMetaObject::invokeMethod(this, "ShowNext", Qt::QueuedConnection);
  }

  Q_INVOKABLE void ShowNext() {
    lookup::RuntimeError error;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) return;
      error = pending_.front();
      pending_.pop_front();
    }
    ShowRuntimeErrorBox(error);
    lookup::EndProcessAfterRuntimeError();
  }

 private:
  std::mutex mutex_;
  std::deque<lookup::RuntimeError> pending_;
};

// Both set once, on the window's thread, before the window starts a loader:
// only loaders stop the program, and a thread sees what was set before it began.
Relay* relay = nullptr;
std::thread::id window_thread;
std::atomic<int> parked_workers = 0;

[[noreturn]] void ParkForever() {
  parked_workers.fetch_add(1);
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock lock(mutex);
  for (;;) never.wait(lock);
}

}  // namespace

void ShowRuntimeErrorBox(const lookup::RuntimeError& error) {
  QString text = ToQString(lookup::RuntimeErrorBoxText(error));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok);
  box.exec();
}

int ParkedWorkers() { return parked_workers.load(); }

void InstallRuntimeErrorBox() {
  window_thread = std::this_thread::get_id();
  relay = new Relay(QCoreApplication::instance());
  lookup::SetRuntimeErrorHandler([](const lookup::RuntimeError& error) {
    if (std::this_thread::get_id() == window_thread) {
      ShowRuntimeErrorBox(error);
      lookup::EndProcessAfterRuntimeError();
    }
    relay->Post(error);
    // This worker never returns and never touches the list again.
    ParkForever();
  });
}

}  // namespace ui

#include "runtime_error_box.moc"
