// The ground of the page tests: presentations built in code, opened through clsPresentation
// with real SQLite connections in its Connections, shapes selected in the active window as a
// user selects them, the pages made by their class names and driven by hand.
#pragma once

#include "model_fill/FillFixture.h"

#include "connection_dialogs/DialogDriver.h"

#include "common/modOEM.h"
#include "model/clsshape.h"
#include "pages/PropertyPages.h"
#include "pages/ShapePage.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Selection.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScriptedUi.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <memory>

namespace korrin::test {

class PageFixture : public FillFixture {
 protected:
  void SetUp() override {
    FillFixture::SetUp();
    modOEM::LoadProductSettings(QStringLiteral("KR11ENT"));
    pages::RegisterPropertyPages();
    // 2 June 2025, 14:05:09 local time.
    clock_->set(QDateTime(QDate(2025, 6, 2), QTime(14, 5, 9)));
  }

  // The figures database every page test reads: three rows of a region, an amount, a date.
  QString figures() {
    const QString existing = dataDir_ + QStringLiteral("/figures.db");
    if (QFile::exists(existing)) return existing;
    return makeDatabase(QStringLiteral("figures.db"),
                        {QStringLiteral("CREATE TABLE t(Region TEXT, Amount REAL, Day TEXT)"),
                         QStringLiteral("INSERT INTO t VALUES('North', 1234.5, '2025-01-31')"),
                         QStringLiteral("INSERT INTO t VALUES('South', 99.25, '2025-02-28')"),
                         QStringLiteral("INSERT INTO t VALUES('', 7, '2025-03-31')")});
  }

  // Selects shapes of slide 1 by their 1-based positions.
  void select(std::initializer_list<std::int32_t> positions, std::int32_t slide = 1) {
    std::vector<std::shared_ptr<office::Shape>> shapes;
    const auto all = presentation_->Slides()->Item(slide)->Shapes();
    for (const std::int32_t p : positions) shapes.push_back(all->Item(p));
    presentation_->Application()->ActiveWindow()->Selection()->SelectShapes(shapes);
  }

  std::shared_ptr<office::Shape> shape(std::int32_t position, std::int32_t slide = 1) const {
    return presentation_->Slides()->Item(slide)->Shapes()->Item(position);
  }
  QString tag(std::int32_t position, const char* name, std::int32_t slide = 1) const {
    return shape(position, slide)->Tags()->Item(QString::fromLatin1(name));
  }
  // Every "MUNDARIX" tag of the shape, as "NAME=value" in order.
  QStringList dataTags(std::int32_t position, std::int32_t slide = 1) const {
    QStringList out;
    const auto tags = shape(position, slide)->Tags();
    for (std::int32_t i = 1; i <= tags->Count(); ++i) {
      if (tags->Name(i).startsWith(QLatin1String("MUNDARIX ")))
        out << tags->Name(i) + QLatin1Char('=') + tags->Value(i);
    }
    return out;
  }

  // The page of the class, made as the openers make it and fed with the model.
  template <class Page>
  std::unique_ptr<Page> openPage(const char* className, bool withConnections = false) {
    std::unique_ptr<QDialog> dialog = ui::createDialog(QString::fromLatin1(className));
    EXPECT_NE(dialog, nullptr) << className << " is not registered";
    auto* members = ui::membersOf(dialog.get());
    EXPECT_NE(members, nullptr);
    if (withConnections) {
      EXPECT_TRUE(members->SetMember(QStringLiteral("Connections"), model_->Connections()));
    }
    EXPECT_TRUE(members->SetMember(QStringLiteral("ActivePresentation"), model_.get()));
    std::unique_ptr<Page> page(dynamic_cast<Page*>(dialog.release()));
    EXPECT_NE(page, nullptr);
    if (page) showActive(*page);
    return page;
  }
};

}  // namespace korrin::test
