// Dialogs made by class name: the registered class's factory makes each one anew, an unknown
// name or a failing factory makes none, and members reach a dialog by name.
#include "platform/ui/DialogRegistry.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <stdexcept>

namespace korrin::ui {
namespace {

// Registers factories under class names, asks for dialogs by those names and reaches into the
// result through DialogMembers. frmProbe is both a QDialog and a DialogMembers, so membersOf can
// find the by-name interface behind the plain QDialog pointer that createDialog hands out.
// Registrations outlive the call that makes them, so the tests use names of their own and take
// back those that would disturb others. The frmProbeAtStart entry is made by a static object
// before the tests run.
class frmProbe : public QDialog, public DialogMembers {
 public:
  bool SetMember(const QString& name, const std::any& value) override {
    // The stored type must be exactly double; without this check the any_cast below would throw
    // std::bad_any_cast for an int.
    if (name != QLatin1String("SlideIndex") || value.type() != typeid(double)) return false;
    slideIndex = std::any_cast<double>(value);
    return true;
  }
  std::any Member(const QString& name) const override {
    if (name == QLatin1String("SlideIndex")) return slideIndex;
    // An empty any stands for an unknown name, so callers test has_value() before casting.
    return {};
  }
  void Terminate() override { terminated = true; }
  double slideIndex = -1;
  bool terminated = false;
};

// Registered while the test program starts, as a dialog library does.
const DialogRegistration probeAtStart("frmProbeAtStart", [] { return std::make_unique<frmProbe>(); });

TEST(DialogRegistry, MakesANewDialogOfTheRegisteredClassEachTime) {
  int made = 0;
  // The factory holds a reference to the local made, so the name has to be unregistered before
  // this test returns.
  registerDialog(QStringLiteral("frmProbe"), [&made] {
    ++made;
    return std::make_unique<frmProbe>();
  });
  const auto first = createDialog(QStringLiteral("frmProbe"));
  const auto second = createDialog(QStringLiteral("frmProbe"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(unregisterDialog(QStringLiteral("frmProbe")));
  // The name went with the first call, so the second finds nothing to remove and answers false.
  EXPECT_FALSE(unregisterDialog(QStringLiteral("frmProbe")));
}

TEST(DialogRegistry, NoDialogForANameNobodyRegisteredOrAFactoryThatFails) {
  struct Case {
    const char* what;
    DialogFactory factory;  // empty: the name is not registered
  };
  const Case cases[] = {
      {"unknown name", {}},
      {"factory raises", [] () -> std::unique_ptr<QDialog> { throw std::runtime_error("no screen"); }},
      {"factory makes nothing", [] { return std::unique_ptr<QDialog>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registerDialog(QStringLiteral("frmMissing"), c.factory);
    // An empty std::function converts to false, so the first row expects no registration and the
    // other two expect one.
    EXPECT_EQ(isDialogRegistered(QStringLiteral("frmMissing")), static_cast<bool>(c.factory));
    EXPECT_EQ(createDialog(QStringLiteral("frmMissing")), nullptr);
    unregisterDialog(QStringLiteral("frmMissing"));
  }
  // Names compare exactly.
  EXPECT_EQ(createDialog(QStringLiteral("FRMPROBEATSTART")), nullptr);
}

TEST(DialogRegistry, AClassRegisteredAtStartIsMadeAndTakesItsMembersByName) {
  const auto dialog = createDialog(QStringLiteral("frmProbeAtStart"));
  ASSERT_NE(dialog, nullptr);
  DialogMembers* members = membersOf(dialog.get());
  ASSERT_NE(members, nullptr);
  EXPECT_TRUE(members->SetMember(QStringLiteral("SlideIndex"), 4.0));
  EXPECT_FALSE(members->SetMember(QStringLiteral("SlideIndex"), 4)) << "an int is not a double";
  EXPECT_FALSE(members->SetMember(QStringLiteral("Connections"), 4.0));
  EXPECT_EQ(std::any_cast<double>(members->Member(QStringLiteral("SlideIndex"))), 4.0);
  EXPECT_FALSE(members->Member(QStringLiteral("Cancelled")).has_value());
  members->Terminate();
  // The cast holds because the factory under this name makes a frmProbe.
  EXPECT_TRUE(static_cast<frmProbe*>(dialog.get())->terminated);

  QDialog plain;
  EXPECT_EQ(membersOf(&plain), nullptr);
  EXPECT_EQ(membersOf(nullptr), nullptr);
}

TEST(DialogRegistry, ALaterRegistrationReplacesTheFactory) {
  registerDialog(QStringLiteral("frmTwice"), [] {
    auto d = std::make_unique<QDialog>();
    d->setObjectName(QStringLiteral("first"));
    return d;
  });
  registerDialog(QStringLiteral("frmTwice"), [] {
    auto d = std::make_unique<QDialog>();
    d->setObjectName(QStringLiteral("second"));
    return d;
  });
  const auto dialog = createDialog(QStringLiteral("frmTwice"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), QStringLiteral("second"));
  // An empty factory takes the name out of the registry instead of storing something that cannot
  // be called.
  registerDialog(QStringLiteral("frmTwice"), {});
  EXPECT_FALSE(isDialogRegistered(QStringLiteral("frmTwice")));
}

}  // namespace
}  // namespace korrin::ui
