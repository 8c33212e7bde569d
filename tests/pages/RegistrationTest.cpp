// The pages are made by their class names, as the openers make them, and take the members the
// openers hand them by name and type.
#include "pages/PageFixture.h"

#include "connections/ConnectionCollection.h"

#include <memory>

using namespace korrin;
using namespace korrin::test;

namespace {

class RegistrationTest : public PageFixture {};

TEST_F(RegistrationTest, EveryPageIsMadeByItsClassNameAndTakesItsMembers) {
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("A"), QStringLiteral("a")));
  openModel(b);
  select({1});
  for (const char* name : {"frmClockPropertyPage", "frmTextFieldPropertyPage", "frmObjectFieldPropertyPage",
                           "frmGraphPropertyPage", "frmTablePropertyPage"}) {
    std::unique_ptr<QDialog> dialog = ui::createDialog(QString::fromLatin1(name));
    ASSERT_NE(dialog, nullptr) << name;
    EXPECT_EQ(dialog->objectName(), QLatin1String(name));
    auto* members = ui::membersOf(dialog.get());
    ASSERT_NE(members, nullptr) << name;
    EXPECT_FALSE(members->SetMember(QStringLiteral("Connections"), QStringLiteral("001"))) << "wrong type";
    EXPECT_FALSE(members->SetMember(QStringLiteral("NoSuchMember"), 1));
    EXPECT_TRUE(members->SetMember(QStringLiteral("Connections"), model_->Connections()));
    // The model travels as a plain pointer or a shared one.
    EXPECT_TRUE(members->SetMember(QStringLiteral("ActivePresentation"), model_.get()));
    std::shared_ptr<clsPresentation> shared(model_.get(), [](clsPresentation*) {});
    EXPECT_TRUE(members->SetMember(QStringLiteral("ActivePresentation"), shared));
    EXPECT_EQ(dynamic_cast<pages::ShapePage&>(*dialog).SelectedShapes().size(), 1u) << name;
    members->Terminate();
    EXPECT_TRUE(dynamic_cast<pages::ShapePage&>(*dialog).SelectedShapes().empty());
  }
}

}  // namespace
