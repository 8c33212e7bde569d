#include "ShowHostFixture.h"

#include "runtime/ShowEngine.h"
#include "runtime/clsRuntime.h"
#include "platform/office/Cell.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/office/Rows.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/system/VirtualClock.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest/QTest>

namespace korrin::test {

void ShowEventLog::SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>&) { events << QStringLiteral("begin"); }

void ShowEventLog::SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& Wn) {
  events << QStringLiteral("next %1").arg(Wn->View()->CurrentShowPosition());
  if (onNextSlide) onNextSlide();
}

void ShowEventLog::SlideShowEnd(const std::shared_ptr<office::Presentation>&) { events << QStringLiteral("end"); }

void ShowHostFixture::SetUp() {
  HostFixture::SetUp();
  // A Thursday morning.
  clock().set(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0)));
  connect();
  app_->AddEventSink(log_);
  host_ = std::make_unique<gui::HostWindow>(app_);
  host_->resize(1000, 700);
  host_->show();
  QCoreApplication::processEvents();
}

void ShowHostFixture::TearDown() {
  log_->onNextSlide = nullptr;
  if (const auto s = show()) {
    s->Exit();
    clock().runPosted();
  }
  app_->SetDisplayAlerts(office::ppAlertsNone);
  host_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  HostFixture::TearDown();
}

QString ShowHostFixture::examplePath() const { return dir_ + QStringLiteral("/sales.pptx"); }

std::shared_ptr<office::Presentation> ShowHostFixture::openExample() {
  const QDir source(QStringLiteral(KORRIN_EXAMPLES_DIR "/sales"));
  for (const QString& file : source.entryList(QDir::Files)) {
    QFile::remove(dir_ + u'/' + file);
    EXPECT_TRUE(QFile::copy(source.filePath(file), dir_ + u'/' + file)) << file.toStdString();
  }
  document_ = host_->openFile(examplePath());
  QCoreApplication::processEvents();
  return document_ ? std::shared_ptr<office::Presentation>(document_->presentation()) : nullptr;
}

void ShowHostFixture::changeData(const QStringList& statements) {
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(dir_ + QStringLiteral("/sales.sqlite"));
    EXPECT_TRUE(db.open());
    for (const QString& s : statements) {
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  clock().touch(dir_ + QStringLiteral("/sales.sqlite"));
}

gui::SlideShowScreen* ShowHostFixture::pressF5() {
  host_->activateWindow();
  QTest::keyClick(host_.get(), Qt::Key_F5);
  screen_ = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* s = qobject_cast<gui::SlideShowScreen*>(w); s && !s->show()->ended()) screen_ = s;
  return screen_;
}

void ShowHostFixture::press(int key, Qt::KeyboardModifiers modifiers) {
  if (screen_) QTest::keyClick(screen_.data(), static_cast<Qt::Key>(key), modifiers);
}

std::shared_ptr<gui::SlideShow> ShowHostFixture::show() const {
  return screen_ && !screen_->show()->ended() ? screen_->show() : nullptr;
}

bool ShowHostFixture::runUntil(const std::function<bool()>& done, qint64 limitMs) {
  for (qint64 waited = 0; waited <= limitMs; waited += 1000) {
    if (done()) return true;
    clock().advance(1000);
  }
  return done();
}

std::int32_t ShowHostFixture::engineSlide() const {
  const auto& runtime = connect_->CurrentApplication()->CurrentRuntime;
  if (!runtime || !runtime->RuntimeTimer()) return 0;
  return runtime->RuntimeTimer()->CurrentSlide();
}

QString ShowHostFixture::text(const std::shared_ptr<office::Shape>& shape) {
  return shape->TextFrame()->TextRange()->Text();
}

std::shared_ptr<office::Shape> ShowHostFixture::shape(const std::shared_ptr<office::Presentation>& p, int slide,
                                                      const QString& name) {
  return p->Slides()->Item(slide)->Shapes()->Item(name);
}

QStringList ShowHostFixture::column(const std::shared_ptr<office::Shape>& table, int c) {
  QStringList out;
  const auto t = table->Table();
  for (std::int32_t r = 1; r <= t->Rows()->Count(); ++r) out << text(t->Cell(r, c)->Shape());
  return out;
}

bool ShowHostFixture::hidden(const std::shared_ptr<office::Presentation>& p, int slide) {
  return p->Slides()->Item(slide)->SlideShowTransition()->Hidden() != office::msoFalse;
}

}  // namespace korrin::test
