// The distribution-list dialog opened from the presentation model: loaded from the three
// distribution tags, written back through the model on OK only.
#include "RuntimeFixture.h"

#include "model/clsPresentation.h"
#include "model/frmDistribution.h"
#include "platform/ui/ScriptedUi.h"

#include <QDateTimeEdit>
#include <QListWidget>
#include <QPushButton>

namespace korrin::test {
namespace {

using namespace office;

class DistributionDialog : public RuntimeFixture {
 protected:
  void TearDown() override {
    model_.reset();
    RuntimeFixture::TearDown();
  }

  // A data presentation distributed to PC1 and PC2, written as the model writes it.
  clsPresentation& openDistributed() {
    PresentationBuilder b = dataDeck();
    b.addSlide(QStringLiteral("Blank"));
    user_ = open(b);
    model_ = std::make_unique<clsPresentation>();
    model_->ActivePresentation(user_);
    model_->SetDistributionListTags(QDateTime(QDate(2026, 3, 1), QTime(8, 0)), QDateTime(QDate(2026, 3, 31), QTime(18, 0)),
                                    {QStringLiteral("PC1"), QStringLiteral("PC2")});
    return *model_;
  }

  std::map<QString, QString> distributionTags() {
    std::map<QString, QString> out;
    for (const auto& [name, value] : tagsOf(user_->Tags()))
      if (name.startsWith(QStringLiteral("MUNDARIX DISTRIBUTION"))) out[name] = value;
    return out;
  }

  std::unique_ptr<clsPresentation> model_;
};

TEST_F(DistributionDialog, OkWritesThePeriodAndTheComputersAsEdited) {
  clsPresentation& model = openDistributed();
  auto* ui = ui::ScriptedUi::current();
  ui->expectDialog<frmDistribution>([&](frmDistribution& d) {
    EXPECT_EQ(d.StartDate(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    EXPECT_EQ(d.StopDate(), QDateTime(QDate(2026, 3, 31), QTime(18, 0)));
    EXPECT_EQ(d.Computers(), (QStringList{"PC1", "PC2"}));
    ui->expectInput(QStringLiteral("PC3"));
    d.cmdNew->click();
    ui->expectInput(QStringLiteral("pc2"));
    ui->expectMessage(1, QStringLiteral("already added"));
    d.cmdNew->click();
    d.lstComputers->setCurrentRow(0);
    d.cmdDelete->click();
    d.dtpStopDate->setDateTime(QDateTime(QDate(2026, 4, 30), QTime(20, 0)));
    d.cmdClose->click();
  });
  model.SetDistributionList();

  const auto tags = distributionTags();
  EXPECT_EQ(tags.at("MUNDARIX DISTRIBUTION COMPUTER"), "PC2\nPC3\n");
  EXPECT_EQ(model.PresentationStop(), QDateTime(QDate(2026, 4, 30), QTime(20, 0)));
  EXPECT_EQ(model.PresentationStart(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
}

TEST_F(DistributionDialog, CancelAndAStopBeforeTheStartWriteNothing) {
  clsPresentation& model = openDistributed();
  const auto before = distributionTags();
  auto* ui = ui::ScriptedUi::current();
  ui->expectDialog<frmDistribution>([&](frmDistribution& d) {
    d.dtpStopDate->setDateTime(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    ui->expectMessage(1, QStringLiteral("End date must be greater than the start date."));
    d.cmdClose->click();
    EXPECT_TRUE(d.isVisible());
    ui->expectInput(QStringLiteral("PC9"));
    d.cmdNew->click();
    d.cmdCancel->click();
  });
  model.SetDistributionList();
  EXPECT_EQ(distributionTags(), before);
}

TEST_F(DistributionDialog, SendingWithoutADistributionFolderSaysSoAndLeavesThePresentationAsItWas) {
  const QString db = numbers(QStringLiteral("send.db"), 1);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t"));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("V"), 1, QStringLiteral("V"), 1));
  user_ = open(b);
  model_ = std::make_unique<clsPresentation>();
  model_->ActivePresentation(user_);
  ASSERT_EQ(textOf(user_, 1, QStringLiteral("V")), "r1");
  ASSERT_EQ(user_->Saved(), msoTrue);

  ui::ScriptedUi::current()->expectMessage(1, QString(), 48);
  model_->SendPresentation();
  EXPECT_EQ(textOf(user_, 1, QStringLiteral("V")), "r1");
  EXPECT_EQ(user_->Saved(), msoTrue);
}

}  // namespace
}  // namespace korrin::test
