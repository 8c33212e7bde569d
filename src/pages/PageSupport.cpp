// Helpers of the property pages and format dialogs.
#include "pages/PageSupport.h"

#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "platform/format/Conversions.h"
#include "platform/office/OfficeApplication.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace korrin::pages {

namespace {

template <class T>
T* named(T* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  return w;
}

}  // namespace

QLabel* makeLabel(QWidget* parent, const char* name, QWidget* buddy) {
  auto* l = named(new QLabel(parent), name);
  if (buddy) l->setBuddy(buddy);
  return l;
}

QLineEdit* makeLineEdit(QWidget* parent, const char* name) { return named(new QLineEdit(parent), name); }

QListWidget* makeList(QWidget* parent, const char* name) {
  auto* l = named(new QListWidget(parent), name);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  return l;
}

QComboBox* makeCombo(QWidget* parent, const char* name) {
  auto* c = named(new QComboBox(parent), name);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(16);
  return c;
}

QCheckBox* makeCheck(QWidget* parent, const char* name) { return named(new QCheckBox(parent), name); }
QGroupBox* makeFrame(QWidget* parent, const char* name) { return named(new QGroupBox(parent), name); }
QRadioButton* makeOption(QWidget* parent, const char* name) { return named(new QRadioButton(parent), name); }
QPushButton* makeButton(QWidget* parent, const char* name) { return named(new QPushButton(parent), name); }

ui::UpDownBuddy* makeUpDown(QWidget* parent, const char* name, QLineEdit* buddy, int min, int max) {
  auto* ud = named(new ui::UpDownBuddy(parent), name);
  ud->setBuddy(buddy);
  ud->setMin(min);
  ud->setMax(max);
  ud->setIncrement(1);
  return ud;
}

std::optional<double> numberOf(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  std::optional<double> n;
  IgnoringErrors([&] {
    if (fmt::IsNumeric(fmt::Value(text))) n = fmt::CDbl(fmt::Value(text));
  });
  return n;
}

void centreOnPowerPoint(QWidget& window) {
  IgnoringErrors([&] {
    if (!gPowerPoint) return;
    const ui::TwipsRect page = ui::geometryTwips(window);
    const double left = gPowerPoint->Left() * 20 + (gPowerPoint->Width() * 20 - page.width) / 2;
    const double top = gPowerPoint->Top() * 20 + (gPowerPoint->Height() * 20 - page.height) / 2;
    ui::moveTwips(window, left, top);
  });
}

}  // namespace korrin::pages
