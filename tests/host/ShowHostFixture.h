// The host window over the add-in, for shows run by the host: the example copied with its data,
// opened in the window as a user opens it, the show started with F5 and driven by its keys, the
// show's events recorded, and time advanced on the virtual clock.
#pragma once

#include "HostFixture.h"

#include "DocumentView.h"
#include "HostWindow.h"
#include "SlideShow.h"

#include <QPointer>
#include <QStringList>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace korrin::test {

// The show's events as they are delivered, with the position the view had then.
class ShowEventLog : public office::ApplicationEvents {
 public:
  QStringList events;
  std::function<void()> onNextSlide;
  void SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>&) override;
  void SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& Wn) override;
  void SlideShowEnd(const std::shared_ptr<office::Presentation>&) override;
};

class ShowHostFixture : public HostFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The committed example and its data copied into the test's data folder, then opened in the
  // window; its presentation.
  std::shared_ptr<office::Presentation> openExample();
  QString examplePath() const;
  // Runs SQL on the copied example's database, as another program changing the data does.
  void changeData(const QStringList& statements);

  // F5 on the main window; the show's window.
  gui::SlideShowScreen* pressF5();
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  std::shared_ptr<gui::SlideShow> show() const;
  // Advances the virtual clock a second at a time until done() holds; false when it did not
  // within limitMs.
  bool runUntil(const std::function<bool()>& done, qint64 limitMs);
  // The slide the engine follows (0 without one).
  std::int32_t engineSlide() const;

  static QString text(const std::shared_ptr<office::Shape>& shape);
  static std::shared_ptr<office::Shape> shape(const std::shared_ptr<office::Presentation>& p, int slide,
                                              const QString& name);
  static QStringList column(const std::shared_ptr<office::Shape>& table, int column);
  static bool hidden(const std::shared_ptr<office::Presentation>& p, int slide);

  std::unique_ptr<gui::HostWindow> host_;
  gui::DocumentView* document_ = nullptr;
  std::shared_ptr<ShowEventLog> log_ = std::make_shared<ShowEventLog>();
  QPointer<gui::SlideShowScreen> screen_;
};

}  // namespace korrin::test
