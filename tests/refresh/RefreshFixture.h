// The bundled example copied for a test, and a small data presentation built in code: a SQLite table of items, a text field showing the
// first item and a table listing them all, linked through the model's own tag writers.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace korrin::test {

struct ShopFixture {
  QString folder;
  QString presentation;  // folder/shop.pptx
  QString database;      // folder/shop.sqlite
};

// Items as (name, quantity); the connection lists them by quantity, largest first.
ShopFixture writeShopFixture(const QString& folder, const std::vector<std::pair<QString, int>>& items);
// Replaces the items of the database.
void writeShopItems(const QString& database, const std::vector<std::pair<QString, int>>& items);
// Puts the shipped notice slide first, as the host's save road leaves it in the file.
void addNoticeSlide(const QString& presentation);

// The bundled sales example's files copied into a fresh folder of the test's own, so that a
// result sits beside its data and can be refreshed again; "" when a copy failed.
QString copyOfExample(const QString& hint);

// A server with nothing for a user interface, for the programs the test runs while it lives: no
// display, QT_QPA_PLATFORM naming a platform that is not installed (a process that starts a
// GUI application then aborts) and a font configuration file that does not exist (fontconfig,
// once started, says so on standard error). The test's own environment comes back after.
class BareEnvironment {
 public:
  BareEnvironment();
  ~BareEnvironment();
  BareEnvironment(const BareEnvironment&) = delete;
  BareEnvironment& operator=(const BareEnvironment&) = delete;

 private:
  struct Saved {
    const char* name;
    bool set;
    QByteArray value;
  };
  std::vector<Saved> saved_;
};

// The process works in another folder, named by its bytes (which need not be UTF-8), for as long
// as this lives; the programs it starts meanwhile start there.
class WorkingFolder {
 public:
  explicit WorkingFolder(const QByteArray& folder);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  bool entered() const { return entered_; }

 private:
  int previous_;
  bool entered_ = false;
};

}  // namespace korrin::test
