// Pointing linked pictures, linked OLE objects, media clips and embedded browser and player
// controls at the file or address a data value names.
#include "filling/LinkedObject.h"

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/PowerPointVersion.h"
#include "common/Settings.h"
#include "common/VisibleSlides.h"
#include "filling/ControlShapes.h"
#include "common/DataPath.h"
#include "filling/RedrawNudge.h"
#include "platform/AppError.h"
#include "platform/format/Conversions.h"
#include "platform/format/Value.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeContainer.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Slides.h"
#include "platform/system/Clock.h"
#include "platform/system/RegularFile.h"

#include <QHash>

namespace korrin::modGlobalFunctions {
namespace {

// A page that never finishes loading must not hold the show (and its re-entrant timers) for good.
constexpr qint64 kBrowserBusyLimitMs = 30000;
constexpr int kNavigateRetries = 30;

void trace(const QString& line) { modDebug::WriteLog(2, QStringLiteral("modGlobalFunctions"), line); }

bool isLinkKind(std::int32_t type) {
  return type == office::msoLinkedOLEObject || type == office::msoLinkedPicture || type == office::msoMedia;
}

// Local paths are checked before the link is changed: drive and network paths as stored on
// other systems, and this system's own absolute paths. Addresses and short texts are not.
bool isCheckedPath(const QString& path) {
  if (path.startsWith(QLatin1Char('/'))) return true;
  return path.size() > 2 && (path.at(1) == QLatin1Char(':') || path.startsWith(QLatin1String("\\\\")));
}

// The file's length, -1 when it is missing or no file that can be read.
qint64 fileLength(const QString& path) {
  try {
    // By the name's own bytes, which need not be UTF-8.
    const sys::RegularFile file(path);
    if (file.problem() != sys::RegularFile::Problem::None) return -1;
    return static_cast<qint64>(file.status().st_size);
  } catch (...) {
    return -1;
  }
}

// Where the shape is: "slide 3", or the name of its master or layout.
QString placeOf(const std::shared_ptr<office::Shape>& shape) {
  try {
    const auto container = shape->Parent();
    if (container->Kind() == office::ContainerKind::Slide)
      return QStringLiteral("slide %1").arg(container->SlideIndex());
    return QStringLiteral("\"%1\"").arg(container->Name());
  } catch (...) {
    return {};
  }
}

// Who a shape is for the memory of its failures: its presentation, where it sits, its id and
// its name.
QString shapeKey(const QString& fullName, const std::shared_ptr<office::Shape>& shape, const QString& where) {
  QString id;
  QString name;
  IgnoringErrors([&] { id = QString::number(shape->Id()); });
  IgnoringErrors([&] { name = shape->Name(); });
  return fullName + QLatin1Char('|') + where + QLatin1Char('|') + id + QLatin1Char('|') + name;
}

// What each failing shape of a running show was last reported for (its value and why it failed).
// A show refreshes its slide every second: a shape that stays unfillable is logged once, and
// again only when its value or its failure changes, or after it was filled in between. A show
// starts with nothing logged, and so with nothing remembered.
QHash<QString, QString>& reportedFailures() {
  static QHash<QString, QString> reported;
  if (gErrorsLogged == 0) reported.clear();
  return reported;
}

// A shape left showing what it showed is reported as the fill reports its other errors: to
// the progress window while one is open, else as a message at design time or in the error
// log during a show.
void reportUnfilled(const QString& fullName, const std::shared_ptr<office::Shape>& shape, const QString& value,
                    const QString& why) {
  IgnoringErrors([&] {
    QString name;
    IgnoringErrors([&] { name = shape->Name(); });
    QString text = QStringLiteral("The shape \"%1\"").arg(name);
    const QString where = placeOf(shape);
    if (gSlideShowRunning) {
      const QString failure = value + QChar(0) + why;
      auto& reported = reportedFailures();
      const QString key = shapeKey(fullName, shape, where);
      const auto it = reported.constFind(key);
      if (it != reported.constEnd() && *it == failure) return;
      reported.insert(key, failure);
    }
    if (!where.isEmpty()) text += QStringLiteral(" on ") + where;
    text += QStringLiteral(" is not filled: ") + why;
    trace(text);
    CatchError(AppError(apperr::FillingValues.number(), AddInErrorSource(u"modGlobalFunctions"), text));
    ReportCaughtError(reporter::FillRoad);
  });
}

void hideIfVisible(const std::shared_ptr<office::Shape>& shape) {
  if (shape->Visible() != office::msoFalse) shape->SetVisible(office::msoFalse);
}

void showIfHidden(const std::shared_ptr<office::Shape>& shape) {
  if (shape->Visible() != office::msoTrue) shape->SetVisible(office::msoTrue);
}


std::int32_t index(double number) { return fmt::CLng(fmt::Value(number)); }

// The application the shape lives in; the shared one when the shape cannot tell.
std::shared_ptr<office::Application> applicationOf(const std::shared_ptr<office::Shape>& shape) {
  try {
    if (auto application = shape->Parent()->Parent()->Application()) return application;
  } catch (...) {
  }
  return gPowerPoint;
}

bool NavigateBrowser(const std::shared_ptr<office::OLEObject>& Browser, const QString& Address) {
  try {
    Browser->Call(QStringLiteral("navigate"), {Address});
    return true;
  } catch (...) {
    sys::yield();
    return false;
  }
}

std::shared_ptr<office::OLEObject> controlObject(const std::shared_ptr<office::Shape>& shape) {
  return shape->OLEFormat()->Object();
}

std::int32_t currentShowPosition(const std::shared_ptr<office::Presentation>& presentation) {
  return presentation->SlideShowWindow()->View()->CurrentShowPosition();
}

// During a show only the browser on screen is navigated; it is retried while it refuses, and
// the show waits (letting events run) until the page has loaded or the time limit has passed.
void navigateOnScreen(const std::shared_ptr<office::Presentation>& presentation, double slideNumber,
                      const std::shared_ptr<office::Shape>& shape, const QString& value) {
  const std::int32_t position = currentShowPosition(presentation);
  const std::int32_t visible = shape->Visible();
  trace(QStringLiteral("FILLLINKEDOBJECT %1 %2 %3 %4")
            .arg(fmt::CStr(fmt::Value(slideNumber)))
            .arg(position)
            .arg(value)
            .arg(visible));
  if (slideNumber != position || visible == office::msoFalse) return;
  const auto browser = controlObject(shape);
  int attempts = 0;
  bool navigated = false;
  do {
    ++attempts;
    navigated = NavigateBrowser(browser, value);
  } while (!navigated && attempts <= kNavigateRetries);
  if (currentShowPosition(presentation) != slideNumber) return;
  const QDateTime deadline = sys::Now().addMSecs(kBrowserBusyLimitMs);
  while (browser->Get(QStringLiteral("busy")).toBool()) {
    if (sys::Now() >= deadline) {
      trace(QStringLiteral("FillLinkedObject browser still busy, not waiting longer"));
      break;
    }
    sys::yield();
  }
}

struct Target {
  // Set when the shape is addressed by slide and shape number.
  std::shared_ptr<office::Presentation> presentation;
  double slideNumber = 0;
  bool addressed = false;
};

bool fill(const Target& target, std::shared_ptr<office::Shape> shape, double shapeNumber,
          const QString& fullName, const QString& value, bool hideOnError, bool runTime, const QString& record) {
  bool result = false;
  bool found = false;
  try {
    std::shared_ptr<office::Application> application;
    std::shared_ptr<office::Presentation> presentation;
    if (target.addressed) {
      presentation = target.presentation ? target.presentation : FindPresentation(fullName);
      if (!presentation)
        throw AppError(kErrObjectRequired, AddInErrorSource(u"modGlobalFunctions"),
                       QStringLiteral("Object required"));
      application = presentation->Application();
      const auto container =
          target.slideNumber == 0
              ? std::static_pointer_cast<office::ShapeContainer>(presentation->SlideMaster())
              : std::static_pointer_cast<office::ShapeContainer>(
                    presentation->Slides()->Item(index(target.slideNumber)));
      shape = container->Shapes()->Item(index(shapeNumber));
    } else {
      if (!shape)
        throw AppError(kErrObjectRequired, AddInErrorSource(u"modGlobalFunctions"),
                       QStringLiteral("Object required"));
      application = applicationOf(shape);
    }
    found = true;
    trace(QStringLiteral("FillLinkedObject 1"));
    const std::int32_t type = shape->Type();

    QString unfilled;  // why the shape shows nothing
    if (isLinkKind(type)) {
      const QString path = ResolveDataPath(value, fullName);
      // A BLOB's temporary file means nothing to the user; the record it came from does.
      const QString named = record.isEmpty() ? QStringLiteral("the file \"%1\"").arg(path) : record;
      // Why a local file that is there gives no picture.
      const auto shownNone = [&] {
        return named + (fileLength(path) == 0 ? QStringLiteral(" is empty.")
                                              : QStringLiteral(" is no picture that can be shown."));
      };
      bool present = true;
      if (path.isEmpty()) {
        hideIfVisible(shape);
        present = false;
        // Outside a show (where the shape is only hidden, and its link put back at the end) an
        // empty value leaves neither the previous record's picture nor the link to its file:
        // the window shows the shape again to be selected, an off-line copy keeps it hidden.
        if (type == office::msoLinkedPicture && !gSlideShowRunning)
          shape->LinkFormat()->ClearSource();
      } else if (isCheckedPath(path)) {
        const qint64 length = fileLength(path);
        if (length < 0) {
          IgnoringErrors([&] { hideIfVisible(shape); });
          present = false;
          unfilled = named + QStringLiteral(" does not exist or cannot be read.");
        } else {
          IgnoringErrors([&] { showIfHidden(shape); });
        }
      }
      if (!path.isEmpty()) trace(QStringLiteral("FillLinkedObject 2"));
      if (present) {
        trace(QStringLiteral("FillLinkedObject 3"));
        shape->LinkFormat()->SetSourceFullName(path);
        const std::int16_t version = GetPowerPointMajorVersion(application);
        if (version == 12 || version == 14) {
          trace(QStringLiteral("FillLinkedObject 4 pixelmove"));
          NudgeShape(shape);
          IgnoringErrors([&] { shape->LinkFormat()->Update(); });
        }
        if (runTime) {
          trace(QStringLiteral("FillLinkedObject 4b"));
          result = true;
          // An off-line copy embeds the picture later: one that cannot be read shows none now,
          // as an empty value does, and is reported by its shape and record.
          if (gOfflineGenerationRunning && type == office::msoLinkedPicture && isCheckedPath(path))
            try {
              shape->LinkFormat()->Update();
            } catch (...) {
              unfilled = shownNone();
            }
        } else {
          trace(QStringLiteral("FillLinkedObject 4c"));
          if (type != office::msoMedia) {
            trace(QStringLiteral("FillLinkedObject 4d"));
            try {
              shape->LinkFormat()->Update();
            } catch (...) {
              if (type == office::msoLinkedPicture && isCheckedPath(path))
                unfilled = shownNone();
            }
            if (GetSettingValue(QStringLiteral("ImagesOriginalSize"), {}) == QLatin1String("1")) {
              IgnoringErrors([&] { shape->ScaleHeight(1, office::msoTrue, office::msoScaleFromTopLeft); });
              IgnoringErrors([&] { shape->ScaleWidth(1, office::msoTrue, office::msoScaleFromTopLeft); });
            }
          }
        }
        trace(QStringLiteral("FillLinkedObject 4"));
        if (NudgeAfterUpdate(QStringLiteral("TouchObjectAfterUpdate"), version)) NudgeShape(shape);
      }
    } else {
      trace(QStringLiteral("FillLinkedObject 5"));
      if (IsWebBrowserShape(shape)) {
        const QString address = value.isEmpty() ? QStringLiteral("about:blank") : value;
        if (!gSlideShowRunning) {
          trace(QStringLiteral("setting to about:blank"));
          NavigateBrowser(controlObject(shape), address);
        } else if (target.addressed) {
          navigateOnScreen(presentation, target.slideNumber, shape, address);
        } else {
          trace(QStringLiteral("FILLLINKEDOBJECT %1 %2").arg(address).arg(shape->Visible()));
        }
      }
      trace(QStringLiteral("FillLinkedObject 6"));
      if (IsMediaPlayerShape(shape) && !value.isEmpty() && shape->Visible() != office::msoFalse)
        controlObject(shape)->Set(QStringLiteral("url"), value);
    }

    // A value that gives no picture shows none, as an empty one does: not the previous record's
    // (a show only hides the shape, and puts its link back at its end).
    if (!unfilled.isEmpty() && type == office::msoLinkedPicture && !gSlideShowRunning)
      IgnoringErrors([&] { shape->LinkFormat()->ClearSource(); });
    if (!gSlideShowRunning && !gOfflineGenerationRunning) showIfHidden(shape);
    if (!unfilled.isEmpty()) {
      reportUnfilled(fullName, shape, value, unfilled);
    } else if (gSlideShowRunning) {
      // Filled (or rightly empty): a later failure is news again.
      IgnoringErrors([&] { reportedFailures().remove(shapeKey(fullName, shape, placeOf(shape))); });
    }
    trace(QStringLiteral("FillLinkedObject 7"));
    trace(QStringLiteral("FillLinkedObject 8"));
    return result;
  } catch (...) {
    CatchError();
    trace(QStringLiteral("%1 %2 %3")
              .arg(fmt::CStr(fmt::Value(gErrNumber)), gErrSource, gErrDescription));
    if (found && hideOnError) {
      if (runTime)
        result = false;
      else if (gSlideShowRunning)
        IgnoringErrors([&] { hideIfVisible(shape); });
    }
    return result;
  }
}

}  // namespace

QString BlobRecord(const QString& Column, double Row, const QString& Connection) {
  return QStringLiteral("the value of \"%1\" in row %2 of the connection \"%3\"").arg(Column).arg(Row).arg(Connection);
}

bool FillLinkedObject(const std::shared_ptr<office::Presentation>& presentation,
                      const QString& PresentationFullName, double SlideNumber, double ShapeNumber,
                      const QString& Value, bool HideOnError, bool RunTime, const QString& Record) {
  Target target;
  target.presentation = presentation;
  target.slideNumber = SlideNumber;
  target.addressed = true;
  return fill(target, nullptr, ShapeNumber, PresentationFullName, Value, HideOnError, RunTime, Record);
}

bool FillLinkedObjectShape(const QString& PresentationFullName,
                           const std::shared_ptr<office::Shape>& Shape, const QString& Value,
                           bool HideOnError, bool RunTime, const QString& Record) {
  return fill(Target{}, Shape, 0, PresentationFullName, Value, HideOnError, RunTime, Record);
}

}  // namespace korrin::modGlobalFunctions
