// The sales example: a region in focus (text file), monthly sales with the managers' photos
// and the open alerts (SQLite) and the yearly targets (workbook), shown by text fields, a clock,
// three tables, a picture and a chart on slides, on the slide master and on a custom layout. It
// runs as a kiosk show: the database is read again while it runs, the region table pages through
// the regions, the alerts slide shows only while there are alerts, the clock ticks.
#include "examples/SalesExample.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <functional>
#include <stdexcept>

#include "common/ProductPresentation.h"
#include "common/TagNumber.h"
#include "common/TagSeparator.h"
#include "connections/clsConnection.h"
#include "support/XlsxWriter.h"
#include "filling/ValueFormat.h"
#include "model/clsSlide.h"
#include "model/clsshape.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "support/builder/PresentationBuilder.h"

namespace korrin::test {

namespace {

// Indexed by the position of a figure in a region's revenue, so a seventh month of revenue needs a
// seventh name here. An index past the end is not valid for a QStringList.
const QStringList kMonths = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                             QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun")};
// Ties three places together: the layout is created under this name, four slides ask for it, and
// linkPresentation searches for it to link the region field.
const QString kLayoutName = QStringLiteral("Sales Dashboard");
// How often a show reads the database again.
constexpr double kDatabaseRefreshMs = 5000;
// Seconds a kiosk show stays on a slide that does not page through data.
constexpr double kSlideSeconds = 10;

// Every check in these helpers reports through this exception. It leaves writeSalesExample at
// once, and files written before that point stay in the folder.
[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

QString pathIn(const QString& folder, const char* name) {
  return QDir(folder).filePath(QString::fromLatin1(name));
}

// A portrait: a coloured card with the manager's initials, so each region's picture differs.
QByteArray portrait(const QString& name, const QColor& colour) {
  QImage image(240, 240, QImage::Format_ARGB32);
  image.fill(colour);
  {
    // The inner block ends the painter before the image is saved below; a QImage should not be
    // read while a painter is still active on it.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(150));
    p.drawEllipse(QPointF(120, 92), 52, 52);
    // Head and shoulders: the circle above spans y 40 to 144, and this shape runs from 156 to 276.
    // The image ends at 240, so the lower rounded corners are cut off and the shoulders reach the
    // edge.
    p.drawRoundedRect(QRectF(40, 156, 160, 120), 60, 60);
    QString initials;
    // First letter of each word: "Ingrid Halvorsen" gives "IH". Empty parts are skipped, so a
    // double space adds nothing.
    for (const QString& part : name.split(u' ', Qt::SkipEmptyParts)) initials += part.left(1);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the lettering in proportion to the 240-pixel card whatever the
    // resolution of the paint device.
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The rectangle runs from y 60 to 124, so its middle is 92, the centre of the circle, and the
    // initials sit inside the head.
    p.drawText(QRectF(0, 60, 240, 64), Qt::AlignCenter, initials);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) fail(QStringLiteral("cannot encode the portrait of ") + name);
  return bytes;
}

void writeDatabase(const QString& path) {
  // Starts from no file, since the CREATE TABLE statements below have no IF NOT EXISTS and would
  // fail on tables left by an earlier run.
  QFile::remove(path);
  // Qt keeps connections by name for the whole process, and adding a name a second time replaces
  // the earlier connection. A fresh UUID keeps this one apart from others.
  const QString connection = QStringLiteral("sales-example-") + QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.open()) fail(QStringLiteral("cannot create ") + path + QStringLiteral(": ") + db.lastError().text());
    // The query and the database handle both live inside this block, so that neither still refers
    // to the connection when it is removed after it.
    QSqlQuery q(db);
    // For statements without bound values. The prepared inserts below run through q.exec() and
    // make the same check themselves.
    auto exec = [&q, &path](const QString& sql) {
      if (!q.exec(sql)) fail(path + QStringLiteral(": ") + q.lastError().text());
    };
    exec(QStringLiteral("CREATE TABLE regions (Region TEXT PRIMARY KEY, Manager TEXT NOT NULL, Photo BLOB)"));
    exec(QStringLiteral("CREATE TABLE monthly_sales (Region TEXT NOT NULL REFERENCES regions(Region), "
                        "MonthNo INTEGER NOT NULL, Month TEXT NOT NULL, Revenue INTEGER NOT NULL, "
                        "Units INTEGER NOT NULL)"));
    exec(QStringLiteral("CREATE TABLE products (Product TEXT PRIMARY KEY, Category TEXT, Price REAL)"));
    // Empty: the alerts slide stays hidden until a row arrives.
    exec(QStringLiteral("CREATE TABLE alerts (Raised TEXT NOT NULL, Region TEXT, Message TEXT NOT NULL)"));
    const QList<QColor> colours = {QColor(0x1F, 0x4E, 0x79), QColor(0x7B, 0x2D, 0x26),
                                   QColor(0x2E, 0x6B, 0x30), QColor(0x6A, 0x3D, 0x8F)};
    // Groups the inserts into one commit. Without it SQLite would commit each row on its own,
    // which is much slower.
    db.transaction();
    int index = 0;
    for (const SalesRegion& r : salesRegions()) {
      q.prepare(QStringLiteral("INSERT INTO regions VALUES (?, ?, ?)"));
      q.addBindValue(r.name);
      q.addBindValue(r.manager);
      // The modulo reuses the palette from its start if there are more regions than colours: a
      // fifth region would get the first colour again.
      q.addBindValue(portrait(r.manager, colours[index++ % colours.size()]));
      if (!q.exec()) fail(path + QStringLiteral(": ") + q.lastError().text());
      // Whole units per month; the last month takes the remainder. North's 1968 over six months is
      // 328 each with nothing left, while 1970 would give five months of 328 and a last one of
      // 330. There must be at least one month of revenue, or this divides by zero.
      const int unitsPerMonth = r.units / static_cast<int>(r.revenue.size());
      for (std::size_t m = 0; m < r.revenue.size(); ++m) {
        q.prepare(QStringLiteral("INSERT INTO monthly_sales VALUES (?, ?, ?, ?, ?)"));
        q.addBindValue(r.name);
        // The month number is there for sorting: ordered by name, the months would come out as
        // Apr, Feb, Jan.
        q.addBindValue(static_cast<int>(m) + 1);
        q.addBindValue(kMonths[static_cast<int>(m)]);
        q.addBindValue(r.revenue[m]);
        // The units of the half year add up exactly.
        q.addBindValue(m + 1 == r.revenue.size()
                           ? r.units - unitsPerMonth * (static_cast<int>(r.revenue.size()) - 1)
                           : unitsPerMonth);
        if (!q.exec()) fail(path + QStringLiteral(": ") + q.lastError().text());
      }
    }
    exec(QStringLiteral("INSERT INTO products VALUES ('Aurora desk', 'Furniture', 349.0), "
                        "('Beacon lamp', 'Lighting', 59.5), ('Cirrus chair', 'Furniture', 189.0)"));
    db.commit();
    db.close();
  }
  // Comes after the block because Qt warns about a connection still in use when a QSqlDatabase or
  // QSqlQuery on it is alive.
  QSqlDatabase::removeDatabase(connection);
}

// Tab-delimited, the delimiter text-file connections read unless configured otherwise.
void writeFocusFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(QStringLiteral("cannot write ") + path);
  // One heading line and one data row. The values go in unquoted, so none of them may contain a
  // tab or a line break. The heading Region is the name the filters in the database queries refer
  // to.
  const QString text = QStringLiteral("Region\tPeriod\tAuthor\n") + salesFocusRegion() + u'\t' +
                       salesPeriod() + u'\t' + salesAuthor() + u'\n';
  // The file is flushed and closed when it goes out of scope at the end of the function.
  file.write(text.toUtf8());
}

void writeTargets(const QString& path) {
  QFile::remove(path);
  // The sheet name must agree with the "Targets$" that the workbook connection asks for.
  SheetData sheet{QStringLiteral("Targets"), {}};
  sheet.rows.append({QStringLiteral("Region"), QStringLiteral("Target"), QStringLiteral("Owner")});
  for (const SalesRegion& r : salesRegions()) {
    // The cast puts the target in the cell as a number, so that the currency format can apply to
    // it; the names beside it are text.
    sheet.rows.append({r.name, static_cast<double>(r.target), r.manager});
  }
  writeXlsx(path, {sheet});
}

// What the file shows before its first refresh: stale values a refresh must replace.
void buildPresentation(const QString& path) {
  // Shape names and slide order are the contract with linkPresentation, which finds shapes by name
  // on slides 1 to 5: cover, regions, focus, targets, alerts. Renaming a shape or moving a slide
  // here needs the same change there.
  PresentationBuilder b;
  MasterSpec& master = b.master();
  master.shapes.push_back(ShapeSpec::textBox(QStringLiteral("Refreshed Clock"), QStringLiteral("(clock)"))
                              .at(440, 500, 270, 32));
  LayoutSpec dashboard{kLayoutName, QStringLiteral("cust"), {}, {}};
  ShapeSpec title = ShapeSpec::placeholder(QStringLiteral("title"), -1, QString());
  title.name = QStringLiteral("Title 1");
  title.at(36, 18, 450, 60);
  dashboard.shapes.push_back(title);
  dashboard.shapes.push_back(ShapeSpec::textBox(QStringLiteral("Focus Label"), QStringLiteral("In focus"))
                                 .at(500, 12, 210, 30));
  dashboard.shapes.push_back(ShapeSpec::textBox(QStringLiteral("Focus Region"), QStringLiteral("(region)"))
                                 .at(500, 42, 210, 34));
  // push_back stores a copy, so the layout's shapes have to be complete by now; later changes to
  // dashboard would not reach the file.
  master.layouts.push_back(dashboard);

  SlideSpec& cover = b.addSlide(QStringLiteral("Title Slide"));
  ShapeSpec coverTitle = ShapeSpec::placeholder(QStringLiteral("ctrTitle"), -1, QStringLiteral("Sales review"));
  coverTitle.name = QStringLiteral("Title 1");
  // The title gets no position of its own, here and on the slides below, so the placeholder takes
  // the one its layout defines.
  coverTitle.noXfrm = true;
  cover.add(coverTitle);
  cover.add(ShapeSpec::textBox(QStringLiteral("Period"), QStringLiteral("(period)")).at(72, 270, 576, 36));
  cover.add(ShapeSpec::textBox(QStringLiteral("Author Label"), QStringLiteral("Prepared by")).at(72, 320, 200, 30));
  cover.add(ShapeSpec::textBox(QStringLiteral("Author"), QStringLiteral("(author)")).at(272, 320, 376, 30));

  SlideSpec& regions = b.addSlide(kLayoutName);
  ShapeSpec regionsTitle = ShapeSpec::placeholder(QStringLiteral("title"), -1, QStringLiteral("Half-year revenue by region"));
  regionsTitle.name = QStringLiteral("Title 1");
  regionsTitle.noXfrm = true;
  regions.add(regionsTitle);
  // A page of two regions; the show pages through them.
  regions.add(ShapeSpec::table(QStringLiteral("Region Totals"),
                               {{QStringLiteral("Region"), QStringLiteral("Revenue"), QStringLiteral("Units")},
                                {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")},
                                {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}})
                  .at(60, 110, 600, 120));

  SlideSpec& focus = b.addSlide(kLayoutName);
  ShapeSpec focusTitle = ShapeSpec::placeholder(QStringLiteral("title"), -1, QStringLiteral("The region in focus"));
  focusTitle.name = QStringLiteral("Title 1");
  focusTitle.noXfrm = true;
  focus.add(focusTitle);
  ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("Monthly Revenue"));
  // Two months of zeros stand in for the data; the linked query returns six rows for a region.
  chart.cells = {{QString(), QStringLiteral("Revenue")}, {QStringLiteral("Jan"), QStringLiteral("0")},
                 {QStringLiteral("Feb"), QStringLiteral("0")}};
  chart.valueFormat = "#,##0";
  focus.add(chart.at(36, 100, 440, 360));
  ShapeSpec photo = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Manager Photo"));
  // Only what the picture points at before it is linked. The link added later takes the Photo
  // column of connection 4 as its source.
  photo.target = QStringLiteral("photo.png");
  focus.add(photo.at(510, 110, 170, 170));
  focus.add(ShapeSpec::textBox(QStringLiteral("Manager"), QStringLiteral("(manager)")).at(486, 290, 230, 30));

  SlideSpec& targets = b.addSlide(kLayoutName);
  ShapeSpec targetsTitle = ShapeSpec::placeholder(QStringLiteral("title"), -1, QStringLiteral("Targets for the year"));
  targetsTitle.name = QStringLiteral("Title 1");
  targetsTitle.noXfrm = true;
  targets.add(targetsTitle);
  // One body row is enough here, since this table is linked with row expansion on and has four
  // regions to take in. The region table above has exactly two because its rows are not expanded.
  targets.add(ShapeSpec::table(QStringLiteral("Targets Table"),
                               {{QStringLiteral("Region"), QStringLiteral("Target"), QStringLiteral("Owner")},
                                {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}})
                  .at(60, 110, 600, 80));

  SlideSpec& alerts = b.addSlide(kLayoutName);
  ShapeSpec alertsTitle = ShapeSpec::placeholder(QStringLiteral("title"), -1, QStringLiteral("Open alerts"));
  alertsTitle.name = QStringLiteral("Title 1");
  alertsTitle.noXfrm = true;
  alerts.add(alertsTitle);
  alerts.add(ShapeSpec::table(QStringLiteral("Alerts Table"),
                              {{QStringLiteral("Raised"), QStringLiteral("Region"), QStringLiteral("Message")},
                               {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}})
                 .at(60, 110, 600, 80));

  b.save(path);
}

// Builds the tag text of one connection. The type and description are set first, then the caller's
// settings, and the text is taken last, so it holds everything set has changed.
QString record(std::int32_t type, const QString& description, const std::function<void(clsConnection&)>& set) {
  clsConnection c;
  c.ConnectionType(type);
  c.ConnectionDescription(description);
  set(c);
  return c.TagString();
}

// Gives a shape its data link. The shape is attached before set runs and the tags are written
// after it, so a setting made later would not be stored.
void link(const std::shared_ptr<office::Shape>& shape, const std::function<void(clsshape&)>& set) {
  clsshape s;
  s.ShapeItem(shape);
  set(s);
  s.SetShapeTags();
}

// Row 1 is the first data row and not the headings. The connection is named by its three-digit tag
// number, such as "001", and an empty format leaves the value without one.
void textField(const std::shared_ptr<office::Shape>& shape, const QString& connection, const QString& column,
               const QString& format = QString()) {
  link(shape, [&](clsshape& s) {
    s.SourceType(clsshape::kTextField);
    s.NewConnectionTagNumber(connection);
    s.NewColumnName(column);
    s.NewRow(1);
    s.NewFormat(format);
  });
}

// Links a table whose first row takes the column names. With expandRows off, the rows drawn in the
// table fix how many records a page holds. Flags are passed as -1 for on and 0 for off.
void table(const std::shared_ptr<office::Shape>& shape, const QString& connection, const std::vector<QString>& formats,
           bool expandRows = true) {
  link(shape, [&](clsshape& s) {
    s.SourceType(clsshape::kTable);
    s.NewConnectionTagNumber(connection);
    s.NewCopyFieldNames(-1);
    s.NewExpandRows(expandRows ? -1 : 0);
    // The columns can stay fixed because each table drawn above has three, as many as its query or
    // sheet returns.
    s.NewExpandColumns(0);
    s.NewStartFillingRowAt(QStringLiteral("2"));  // row 1 takes the field names
    s.NewStartFillingColumnAt(QStringLiteral("1"));
    s.NewTableFormat(formats);
  });
}

void linkPresentation(const QString& path) {
  using namespace modGlobalFunctions;
  const auto app = pptx::PptxApplication::create();
  const auto pres = app->Presentations()->Open(path, 0, 0, 0);
  const auto tags = pres->Tags();
  const QString prefix = QString::fromUtf16(clsConnection::kRecordTagPrefix);
  auto addConnection = [&](int number, const QString& record) {
    // The number is formatted the same way as the references in the shapes, which name the
    // connections as "001" to "006". Renumbering a connection means changing those strings too.
    tags->Add(prefix + FormatTagNumber(QString::number(number)), record);
  };
  // The description "Focus" is more than a label: connections 3 and 4 refer to it in their
  // ##FILTER=Focus.Region## markers, so renaming it means editing both queries.
  addConnection(1, record(clsConnection::kTextFile, QStringLiteral("Focus"), [](clsConnection& c) {
                  c.ConnectionFileString(QString::fromLatin1(kSalesFocusFile));
                  c.ConnectionFirstRowFieldNames(true);
                }));
  // Holds the bare file name, as the text file and workbook connections do, so no absolute folder
  // gets written into the presentation.
  const QString sqlite = QStringLiteral("Provider=SQLite;Data Source=") + QString::fromLatin1(kSalesDatabase);
  auto database = [&](const QString& sql) {
    // Captures copies, so the returned function does not depend on the argument it was made from.
    // Every database connection gets the same source and refresh rate this way and differs only in
    // its SQL.
    return [sql, sqlite](clsConnection& c) {
      c.ConnectionString(sqlite);
      c.RecordsetSQL(sql);
      c.RecordsetColumns(QStringLiteral("*"));
      c.RecordsetRefreshRate(kDatabaseRefreshMs);
    };
  };
  // The descending order sets the pages of the region table: North (274050) and South (239000)
  // come first, then East (198900) and West (162400). The aliases Revenue and Units are the names
  // the column formats look for.
  addConnection(2, record(clsConnection::kDatabase, QStringLiteral("Region totals"),
                          database(QStringLiteral("SELECT Region, SUM(Revenue) AS Revenue, SUM(Units) AS Units "
                                                  "FROM monthly_sales GROUP BY Region ORDER BY SUM(Revenue) DESC"))));
  // The marker stands for the Region value of the Focus connection. With North in the focus file
  // the condition is Region = 'North', which returns the six months; the quotes are already part
  // of the SQL.
  addConnection(3, record(clsConnection::kDatabase, QStringLiteral("Focus months"),
                          database(QStringLiteral("SELECT Month, Revenue FROM monthly_sales "
                                                  "WHERE Region = '##FILTER=Focus.Region##' ORDER BY MonthNo"))));
  // Region is the primary key, so this returns at most one row. The manager's name and photo both
  // come from it and therefore stay together.
  addConnection(4, record(clsConnection::kDatabase, QStringLiteral("Focus manager"),
                          database(QStringLiteral("SELECT Manager, Photo FROM regions "
                                                  "WHERE Region = '##FILTER=Focus.Region##'"))));
  addConnection(5, record(clsConnection::kWorkbook, QStringLiteral("Targets"), [](clsConnection& c) {
                  c.ConnectionFileString(QString::fromLatin1(kSalesTargets));
                  c.ConnectionSheet(QStringLiteral("Targets$"));
                  c.ConnectionFirstRowFieldNames(true);
                  c.ConnectionRange(QString());
                }));
  // Raised is a text column, so newest first holds only for values whose text order is their time
  // order, such as year-month-day.
  addConnection(6, record(clsConnection::kDatabase, QStringLiteral("Open alerts"),
                          database(QStringLiteral("SELECT Raised, Region, Message FROM alerts ORDER BY Raised DESC"))));

  // The slide master's clock and the custom layout's region field.
  const auto master = pres->SlideMaster();
  link(master->Shapes()->Item(QStringLiteral("Refreshed Clock")), [](clsshape& s) {
    s.SourceType(clsshape::kClock);
    // In this format mm is the month and nn the minutes; writing hh:mm would ask for the month
    // again.
    s.NewDateFormat(QStringLiteral("dd-mm-yyyy hh:nn"));
  });
  const auto layouts = master->CustomLayouts();
  std::shared_ptr<office::CustomLayout> dashboard;
  for (std::int32_t i = 1; i <= layouts->Count(); ++i) {
    // Layouts count from 1. The search goes by name because the position depends on what other
    // layouts the builder put in the file.
    if (layouts->Item(i)->Name() == kLayoutName) dashboard = layouts->Item(i);
  }
  if (!dashboard) fail(QStringLiteral("the layout ") + kLayoutName + QStringLiteral(" is missing"));
  // One link on the layout serves the four slides that use it; the cover uses another layout and
  // does not show the region.
  textField(dashboard->Shapes()->Item(QStringLiteral("Focus Region")), QStringLiteral("001"), QStringLiteral("Region"));

  const auto slides = pres->Slides();
  const auto cover = slides->Item(1)->Shapes();
  textField(cover->Item(QStringLiteral("Period")), QStringLiteral("001"), QStringLiteral("Period"));
  textField(cover->Item(QStringLiteral("Author")), QStringLiteral("001"), QStringLiteral("Author"));

  // A format is tied to its column by name, so "Revenue" here must match the alias in the query of
  // connection 2.
  const QString currency =
      BuildColumnFormatSpec(QStringLiteral("Revenue"), fmtCurrency, 0, 1, 0, 0, QStringLiteral("$"), 0, QString());
  const QString units = BuildColumnFormatSpec(QStringLiteral("Units"), fmtNumber, 0, 1, 0, 0, QString(), 0, QString());
  // Expansion is off so that the table keeps its two body rows; growing to all four regions would
  // leave nothing to page through.
  table(slides->Item(2)->Shapes()->Item(QStringLiteral("Region Totals")), QStringLiteral("002"), {currency, units},
        false);
  // Two regions a page, a page every five seconds; the show moves on after the last page.
  const QString separator = GetTagSeparator();
  // The "002" in the tag name says which connection scrolls. The step of 2 must equal the table's
  // body rows: four regions then make two pages, ten seconds in all at 5000 ms each.
  slides->Item(2)->Tags()->Add(QString::fromUtf16(clsSlide::kScrollRecordPrefix) + QStringLiteral("002"),
                               QStringList{QStringLiteral("-1"), QStringLiteral("2"), QStringLiteral("5000"),
                                           QStringLiteral("True"), QStringLiteral("1")}
                                   .join(separator));

  const auto focus = slides->Item(3)->Shapes();
  link(focus->Item(QStringLiteral("Monthly Revenue")), [](clsshape& s) {
    s.SourceType(clsshape::kGraph);
    s.NewConnectionTagNumber(QStringLiteral("003"));
    s.NewCopyFieldNames(-1);
    s.NewExpandColumns(0);
  });
  link(focus->Item(QStringLiteral("Manager Photo")), [](clsshape& s) {
    s.SourceType(clsshape::kLinkedObject);
    s.NewConnectionTagNumber(QStringLiteral("004"));
    s.NewColumnName(QStringLiteral("Photo"));
    // The photo is read from the same row as the manager's name below, the only one the query can
    // return.
    s.NewRow(1);
  });
  textField(focus->Item(QStringLiteral("Manager")), QStringLiteral("004"), QStringLiteral("Manager"));
  // The photo follows the data on every refresh of this slide.
  clsSlide slide;
  // Both flags are set explicitly before TagString turns them into the slide's record. This slide
  // refreshes its linked objects and is not hidden for lack of data; the alerts slide has the two
  // the other way round.
  slide.HideWhenNoData(0);
  slide.RefreshLinkedObjects(-1);
  slides->Item(3)->Tags()->Add(QString::fromUtf16(clsSlide::kSlideRecordTag), slide.TagString());

  const QString target =
      BuildColumnFormatSpec(QStringLiteral("Target"), fmtCurrency, 0, 1, 0, 0, QStringLiteral("$"), 0, QString());
  // Only Target gets a format. Row expansion is left at its default, on, so the single drawn row
  // can grow to one per region.
  table(slides->Item(4)->Shapes()->Item(QStringLiteral("Targets Table")), QStringLiteral("005"), {target});

  // No column formats: the three alert columns are text.
  table(slides->Item(5)->Shapes()->Item(QStringLiteral("Alerts Table")), QStringLiteral("006"), {});
  clsSlide alertsSlide;
  alertsSlide.HideWhenNoData(-1);
  alertsSlide.RefreshLinkedObjects(0);
  slides->Item(5)->Tags()->Add(QString::fromUtf16(clsSlide::kSlideRecordTag), alertsSlide.TagString());

  // A kiosk show: it loops on its own, a slide at a time.
  const auto show = pres->SlideShowSettings();
  // A kiosk show does not advance on clicks, so it depends on the slide timings selected here and
  // on the times set in the loop below.
  show->SetShowType(office::ppShowTypeKiosk);
  show->SetLoopUntilStopped(office::msoTrue);
  show->SetAdvanceMode(office::ppSlideShowUseSlideTimings);
  for (std::int32_t i = 1; i <= slides->Count(); ++i) {
    const auto transition = slides->Item(i)->SlideShowTransition();
    transition->SetAdvanceOnTime(office::msoTrue);
    transition->SetAdvanceTime(kSlideSeconds);
  }

  // Must come before Save, or the stamp would not be in the file.
  StampPresentationVersion(pres);
  pres->Save();
  pres->Close();
}

}  // namespace

const std::vector<SalesRegion>& salesRegions() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. The database and the workbook are both filled from this list. Each entry gives name,
  // manager, six months of revenue, units for the half year and the yearly target.
  static const std::vector<SalesRegion> regions = {
      {QStringLiteral("North"), QStringLiteral("Ingrid Halvorsen"), {41200, 38900, 45300, 47800, 51200, 49650}, 1968, 310000},
      {QStringLiteral("South"), QStringLiteral("Mateo Rivas"), {35400, 36100, 39800, 42500, 40900, 44300}, 1746, 260000},
      {QStringLiteral("East"), QStringLiteral("Priya Natarajan"), {28800, 31500, 30200, 33900, 36400, 38100}, 1392, 215000},
      {QStringLiteral("West"), QStringLiteral("Samuel Okafor"), {22600, 24900, 27300, 26100, 29800, 31700}, 1104, 170000},
  };
  return regions;
}

// Must be one of the names in salesRegions(), spelled the same; otherwise the focus chart and the
// manager queries find no rows.
QString salesFocusRegion() { return QStringLiteral("North"); }
QString salesPeriod() { return QStringLiteral("First half of 2024"); }
QString salesAuthor() { return QStringLiteral("Sales Operations"); }

// Creates the folder if needed and replaces any earlier copy of the four files. The presentation
// is made in two steps, and their order matters: buildPresentation saves a plain file, and
// linkPresentation opens that file again to add the connections and links.
void writeSalesExample(const QString& folder) {
  if (!QDir().mkpath(folder)) fail(QStringLiteral("cannot create ") + folder);
  writeDatabase(pathIn(folder, kSalesDatabase));
  writeFocusFile(pathIn(folder, kSalesFocusFile));
  writeTargets(pathIn(folder, kSalesTargets));
  const QString presentation = pathIn(folder, kSalesPresentation);
  QFile::remove(presentation);
  buildPresentation(presentation);
  linkPresentation(presentation);
}

}  // namespace korrin::test
