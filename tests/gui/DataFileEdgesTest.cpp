// The window program at the edges of its data file, with the real POSIX file services: a
// File.dat that is a FIFO or a link to a device is refused at the create, a write past the
// file-size limit is shown as its I/O error instead of ending the program, and a click while
// another run holds the data file's lock waits for that run to end, for a bounded time only.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReadLease.h"
#include "tests/support/RunLockByte.h"
#include "ui/Unit1.h"

namespace {

// Who holds the data file in clickWaitsABoundedTimeWhileAnotherRunHoldsTheLock.
enum Holder { kRun, kRecordLock, kLease };

enum class Edge { Fifo, LinkToDevZero, FileSizeLimit };

QString CountingLines(int count) {
  QString text;
  for (int i = 1; i <= count; ++i) {
    text += QString::number(i) + QLatin1Char('\n');
  }
  return text;
}

// Lowers the soft file-size limit of the whole test process for one click, and puts it back.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : ok_(::getrlimit(RLIMIT_FSIZE, &saved_) == 0) {
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  bool ok_ = false;
};

}  // namespace

class DataFileEdgesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(tf::test::ShowFreshForm(folder_, form_));
    shown_.clear();
    tf::ErrorBox::SetObserver([this](QMessageBox& box) {
      shown_.append(box.text());
      box.accept();
    });
  }
  void cleanup() {
    tf::ErrorBox::SetObserver(nullptr);
    form_.reset();
    QFile::remove(QStringLiteral("File.dat"));
  }

  void clickShowsTheErrorAndTheProgramGoesOn_data() {
    QTest::addColumn<int>("edge");
    QTest::addColumn<QString>("shownText");
    QTest::newRow("File.dat a FIFO") << static_cast<int>(Edge::Fifo) << "File access denied.";
    QTest::newRow("File.dat a link to /dev/zero")
        << static_cast<int>(Edge::LinkToDevZero) << "File access denied.";
    // 1024 records fit under the limit; the 1025th write fails with EFBIG, and SIGXFSZ, left at
    // its default, would have ended the program without a word.
    QTest::newRow("file-size limit") << static_cast<int>(Edge::FileSizeLimit) << "I/O error 223.";
  }
  void clickShowsTheErrorAndTheProgramGoesOn() {
    QFETCH(int, edge);
    QFETCH(QString, shownText);
    tf::test::EditIn(*form_, "Memo1").setPlainText(CountingLines(1500));
    std::unique_ptr<FileSizeLimit> limit;
    switch (static_cast<Edge>(edge)) {
      case Edge::Fifo:
        QCOMPARE(::mkfifo("File.dat", 0666), 0);
        break;
      case Edge::LinkToDevZero:
        QCOMPARE(::symlink("/dev/zero", "File.dat"), 0);
        break;
      case Edge::FileSizeLimit:
        limit = std::make_unique<FileSizeLimit>(4096);
        QVERIFY(limit->Ok());
        break;
    }
    QTest::mouseClick(&tf::test::ButtonIn(*form_), Qt::LeftButton);
    limit.reset();
    QCOMPARE(shown_, QStringList{shownText});
    QVERIFY(tf::test::ViewIn(*form_, "Memo2").toPlainText().isEmpty());

    // Once File.dat is an ordinary file again the next click works.
    QFile::remove(QStringLiteral("File.dat"));
    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("9\n2\n4\n1\n7"));
    QTest::mouseClick(&tf::test::ButtonIn(*form_), Qt::LeftButton);
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("9\n6\n6\n1\n7\n"));
  }

  // Another run holds the data file's lock (an open file description's lock on its run-lock
  // byte), or another program a process's record lock on it (as lockf takes), or a lease that it
  // never gives up, for a while, and leaves a mark right before it lets go. A short hold: the
  // click waits for it and runs after the mark. A hold longer than the window's wait: the click
  // gives up within a bound, shows the sharing-violation code, and the window goes on answering.
  // Catches a click that waits for good, with the window frozen, and one that waits the
  // kernel's lease-break time behind a lease (91 s for a write lease).
  void clickWaitsABoundedTimeWhileAnotherRunHoldsTheLock_data() {
    QTest::addColumn<int>("holder");
    QTest::addColumn<int>("holdMilliseconds");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("released within the wait") << int{kRun} << 300 << true;
    QTest::newRow("held for 10 s") << int{kRun} << 10000 << false;
    QTest::newRow("a record lock held for 10 s") << int{kRecordLock} << 10000 << false;
    QTest::newRow("a lease never given up") << int{kLease} << 10000 << false;
  }
  void clickWaitsABoundedTimeWhileAnotherRunHoldsTheLock() {
    QFETCH(int, holder);
    QFETCH(int, holdMilliseconds);
    QFETCH(bool, succeeds);
    // A lease holder ignores the break it is told of: the lease stays until the lease-break time.
    std::function<int()> take = tf::test::TakeReadLease("File.dat", tf::test::LeaseBreak::Ignored);
    if (holder != kLease) {
      const auto owner =
          holder == kRun ? tf::test::LockOwner::OpenFile : tf::test::LockOwner::Process;
      take = [owner] {
        const int data = ::open("File.dat", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        return data == -1 ? errno : tf::test::LockRunLockByte(data, owner);
      };
    }
    // It lets go as it ends, right after the mark.
    tf::test::HoldingChild other(take, [holdMilliseconds] {
      ::usleep(static_cast<useconds_t>(holdMilliseconds) * 1000);
      ::close(::open("released", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    });
    if (!other.Holds()) {
      QVERIFY2(holder == kLease && other.Refused(), other.Trouble().c_str());
      QSKIP(qPrintable(QStringLiteral("this file system grants no leases: ") +
                       QString::fromStdString(other.Trouble())));
    }

    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("9\n2\n4\n1\n7"));
    QElapsedTimer clicked;
    clicked.start();
    QTest::mouseClick(&tf::test::ButtonIn(*form_), Qt::LeftButton);
    const qint64 waited = clicked.elapsed();
    qInfo("the click took %lld ms", static_cast<long long>(waited));
    const bool markedBeforeTheRunEnded = QFile::exists(QStringLiteral("released"));
    if (succeeds) {
      QCOMPARE(other.WaitForEnd(std::chrono::seconds(30)), 0);
      QVERIFY(markedBeforeTheRunEnded);
      QVERIFY(shown_.isEmpty());
      QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("9\n6\n6\n1\n7\n"));
    } else {
      other.End();
      QVERIFY2(waited < 3000, qPrintable(QStringLiteral("waited %1 ms").arg(waited)));
      QCOMPARE(shown_, QStringList{QStringLiteral("I/O error 32.")});
      QVERIFY(tf::test::ViewIn(*form_, "Memo2").toPlainText().isEmpty());
      // The window answers: the next click, with the holder gone, runs.
      QTest::mouseClick(&tf::test::ButtonIn(*form_), Qt::LeftButton);
      QCOMPARE(shown_.size(), 1);
      QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("9\n6\n6\n1\n7\n"));
    }
    QFile::remove(QStringLiteral("released"));
  }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
  QStringList shown_;
};

TF_GUI_TEST_MAIN(DataFileEdgesTest)
#include "DataFileEdgesTest.moc"
