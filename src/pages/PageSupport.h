// Small helpers the property pages and format dialogs share: controls made with their names,
// and the place of a dialog over the presentation program's window.
#pragma once

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace korrin::ui {
class UpDownBuddy;
}

namespace korrin::pages {

QLabel* makeLabel(QWidget* parent, const char* name, QWidget* buddy);
QLineEdit* makeLineEdit(QWidget* parent, const char* name);
QListWidget* makeList(QWidget* parent, const char* name);
QComboBox* makeCombo(QWidget* parent, const char* name);
QCheckBox* makeCheck(QWidget* parent, const char* name);
QGroupBox* makeFrame(QWidget* parent, const char* name);
QRadioButton* makeOption(QWidget* parent, const char* name);
QPushButton* makeButton(QWidget* parent, const char* name);
// Arrows bound to the box, stepping by 1 from min to max.
ui::UpDownBuddy* makeUpDown(QWidget* parent, const char* name, QLineEdit* buddy, int min, int max);

// The text as a number under the locale; none for "" and text that is no number.
std::optional<double> numberOf(const QString& text);

// Centres the window on the presentation program's window (its position and size in points,
// the window's in twips); nothing when there is no program window to read.
void centreOnPowerPoint(QWidget& window);

}  // namespace korrin::pages
