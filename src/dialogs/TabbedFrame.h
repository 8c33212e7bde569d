#pragma once
// The frame both settings dialogs share: a tab strip over a stack of pages, OK and Cancel at the
// bottom right. The dialogs make their pages between the two calls, so the focus order stays tab
// strip, page controls, buttons.
class QDialog;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace korrin::dialogs {

// A strip of `tabs` tabs, captions set later, that never elides or scrolls.
QTabBar* makeTabStrip(QDialog& dialog, int tabs);

// Makes the stack (named "pages"), OK ("cmdClose", the default) and Cancel ("cmdCancel"), and lays
// the dialog out.
void layOutTabbedFrame(QDialog& dialog, QTabBar* tabStrip, QStackedWidget*& pages, QPushButton*& ok,
                       QPushButton*& cancel);

}  // namespace korrin::dialogs
