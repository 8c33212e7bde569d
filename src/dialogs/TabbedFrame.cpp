#include "dialogs/TabbedFrame.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

namespace korrin::dialogs {

QTabBar* makeTabStrip(QDialog& dialog, int tabs) {
  auto* strip = new QTabBar(&dialog);
  strip->setObjectName(QStringLiteral("TabStrip1"));
  strip->setExpanding(false);
  strip->setElideMode(Qt::ElideNone);
  strip->setUsesScrollButtons(false);
  for (int i = 0; i < tabs; ++i) strip->addTab(QString());
  return strip;
}

void layOutTabbedFrame(QDialog& dialog, QTabBar* tabStrip, QStackedWidget*& pages, QPushButton*& ok,
                       QPushButton*& cancel) {
  pages = new QStackedWidget(&dialog);
  pages->setObjectName(QStringLiteral("pages"));

  ok = new QPushButton(&dialog);
  ok->setObjectName(QStringLiteral("cmdClose"));
  ok->setDefault(true);
  cancel = new QPushButton(&dialog);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(6);
  bottom->addStretch(1);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);

  auto* main = new QVBoxLayout(&dialog);
  main->setSpacing(0);
  main->addWidget(tabStrip);
  main->addWidget(pages, 1);
  main->addSpacing(8);
  main->addLayout(bottom);
}

}  // namespace korrin::dialogs
