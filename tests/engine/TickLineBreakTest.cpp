// A value's line breaks in a data tick: on a bulleted paragraph they become paragraphs (each
// line its own bullet), elsewhere they stay line breaks.
#include "ShowHarness.h"

namespace korrin::test {
namespace {

class TickLineBreak : public ShowFixture {};

TEST_F(TickLineBreak, BreaksBecomeParagraphsOnlyUnderABullet) {
  const QString db = makeDatabase(QStringLiteral("breaks.db"),
                                  {QStringLiteral("CREATE TABLE t (N INTEGER, V TEXT)"),
                                   QStringLiteral("INSERT INTO t VALUES (1, 'one' || char(11) || 'two')"),
                                   QStringLiteral("INSERT INTO t VALUES (2, 'plain')")});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V FROM t ORDER BY N"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  ShapeSpec bulleted = textField(QStringLiteral("Bulleted"), 1, QStringLiteral("V"), 1);
  bulleted.listStyleBullet = 1;
  s.add(bulleted);
  s.add(textField(QStringLiteral("Lines"), 1, QStringLiteral("V"), 1));
  ShapeSpec plain = textField(QStringLiteral("Plain"), 1, QStringLiteral("V"), 2);
  plain.listStyleBullet = 1;
  s.add(plain);
  startShow(b);
  clock_->advance(engine_->tmrData().Interval());

  EXPECT_EQ(shown(1, QStringLiteral("Bulleted")), QStringLiteral("one\rtwo"));
  EXPECT_EQ(shown(1, QStringLiteral("Lines")), QStringLiteral("one") + QChar(11) + QStringLiteral("two"));
  EXPECT_EQ(shown(1, QStringLiteral("Plain")), QStringLiteral("plain"));
}

}  // namespace
}  // namespace korrin::test
