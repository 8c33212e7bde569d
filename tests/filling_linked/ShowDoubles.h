// Wrappers around a real presentation that add what a file alone cannot give: a running show
// on a chosen slide, and shapes whose control or link behaves as a test needs (a browser that
// stays busy or refuses to navigate, a link that refuses its new source).
#pragma once

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Slides.h"

#include <functional>
#include <map>
#include <memory>

namespace korrin::test {

// Passes every member to the real shape; tests override the ones they change.
class ForwardingShape : public office::Shape {
 public:
  // `inner` must not be null: the members below call it without a check. Ownership is shared, so
  // the real shape object lives as long as its wrapper.
  explicit ForwardingShape(std::shared_ptr<office::Shape> inner) : inner_(std::move(inner)) {}
  std::int32_t Type() override { return inner_->Type(); }
  QString Name() override { return inner_->Name(); }
  void SetName(const QString& name) override { inner_->SetName(name); }
  std::int32_t Id() override { return inner_->Id(); }
  void Delete() override { inner_->Delete(); }
  double Left() override { return inner_->Left(); }
  double Top() override { return inner_->Top(); }
  double Width() override { return inner_->Width(); }
  double Height() override { return inner_->Height(); }
  void SetLeft(double v) override { inner_->SetLeft(v); }
  void SetTop(double v) override { inner_->SetTop(v); }
  void SetWidth(double v) override { inner_->SetWidth(v); }
  void SetHeight(double v) override { inner_->SetHeight(v); }
  void ScaleHeight(double f, std::int32_t r, std::int32_t s) override { inner_->ScaleHeight(f, r, s); }
  void ScaleWidth(double f, std::int32_t r, std::int32_t s) override { inner_->ScaleWidth(f, r, s); }
  std::int32_t Visible() override { return inner_->Visible(); }
  void SetVisible(std::int32_t v) override { inner_->SetVisible(v); }
  std::int32_t ZOrderPosition() override { return inner_->ZOrderPosition(); }
  std::shared_ptr<office::Tags> Tags() override { return inner_->Tags(); }
  std::shared_ptr<office::ShapeContainer> Parent() override { return inner_->Parent(); }
  std::shared_ptr<office::GroupItems> GroupItems() override { return inner_->GroupItems(); }
  std::int32_t HasTextFrame() override { return inner_->HasTextFrame(); }
  std::shared_ptr<office::TextFrame> TextFrame() override { return inner_->TextFrame(); }
  std::int32_t HasTable() override { return inner_->HasTable(); }
  std::shared_ptr<office::Table> Table() override { return inner_->Table(); }
  std::int32_t HasChart() override { return inner_->HasChart(); }
  std::shared_ptr<office::Chart> Chart() override { return inner_->Chart(); }
  std::shared_ptr<office::LinkFormat> LinkFormat() override { return inner_->LinkFormat(); }
  std::shared_ptr<office::OLEFormat> OLEFormat() override { return inner_->OLEFormat(); }
  std::shared_ptr<office::PlaceholderFormat> PlaceholderFormat() override { return inner_->PlaceholderFormat(); }

 protected:
  std::shared_ptr<office::Shape> inner_;
};

// A web browser control driven by the test: how often it refuses to navigate, how long it
// stays busy, and what happens on every look at "busy" (a test moves its clock there).
class FakeBrowser : public office::OLEObject {
 public:
  // With 2, the first two calls throw and the third succeeds; navigateCalls is then 3.
  int refusals = 0;        // navigate calls that fail before one succeeds (-1: all fail)
  int busyReads = 0;       // reads of "busy" that answer True (-1: always)
  std::function<void()> onBusyRead;
  int navigateCalls = 0;
  int busyCalls = 0;
  QString address;

  // Member names are matched without regard to case, as in late-bound Automation calls. A name
  // other than "busy" throws, with that name as the error's description, so an unexpected read
  // shows up in the test instead of getting a made-up answer.
  QVariant Get(const QString& member) override {
    if (member.compare(QLatin1String("busy"), Qt::CaseInsensitive) != 0)
      throw AppError(office::kErrNoSuchMember, QStringLiteral("FakeBrowser"), member);
    // Counted before the comparison below, so busyReads = 2 answers True, True, False: reads 1 and
    // 2 satisfy busyCalls <= 2, read 3 does not. With 0 the first read already answers False.
    ++busyCalls;
    // Runs before the answer is worked out, so a hook that changes busyReads affects this very
    // read.
    if (onBusyRead) onBusyRead();
    return busyReads < 0 || busyCalls <= busyReads;
  }
  // A property write throws whatever the name, because the fake has no settable member.
  void Set(const QString& member, const QVariant&) override {
    throw AppError(office::kErrNoSuchMember, QStringLiteral("FakeBrowser"), member);
  }
  QVariant Call(const QString& member, const QVariantList& args) override {
    if (member.compare(QLatin1String("navigate"), Qt::CaseInsensitive) != 0)
      throw AppError(office::kErrNoSuchMember, QStringLiteral("FakeBrowser"), member);
    // Counted before the refusal check, so refused attempts are included and a test can tell how
    // often the caller tried.
    ++navigateCalls;
    // With refusals = 1 the first call throws and the second passes. The error code is written
    // unsigned and cast because it does not fit a positive std::int32_t; as a signed number it is
    // -2147467259.
    if (refusals < 0 || navigateCalls <= refusals)
      throw AppError(static_cast<std::int32_t>(0x80004005u), QStringLiteral("FakeBrowser"),
                     QStringLiteral("navigation refused"));
    // A refused call does not get here and leaves the last accepted address in place. value(0)
    // gives an invalid QVariant for an empty argument list, which makes the address an empty
    // string instead of reading out of bounds.
    address = args.value(0).toString();
    return {};
  }
};

class FakeBrowserFormat : public office::OLEFormat {
 public:
  explicit FakeBrowserFormat(std::shared_ptr<FakeBrowser> browser) : browser_(std::move(browser)) {}
  // The ProgID under which Windows registers the WebBrowser control, so a check by ProgID takes
  // the fake for a browser.
  QString ProgID() override { return QStringLiteral("Shell.Explorer.2"); }
  // Hands out the same object on each call, so its counters add up over several lookups and the
  // test can read them through its own pointer.
  std::shared_ptr<office::OLEObject> Object() override { return browser_; }

 private:
  std::shared_ptr<FakeBrowser> browser_;
};

// A real shape whose control is the fake browser.
class BrowserShape : public ForwardingShape {
 public:
  // The OLE format alone is replaced. Type(), Name() and the rest still describe the inner shape,
  // so a check on the shape's type sees that of the real one.
  BrowserShape(std::shared_ptr<office::Shape> inner, std::shared_ptr<FakeBrowser> browser)
      : ForwardingShape(std::move(inner)), format_(std::make_shared<FakeBrowserFormat>(std::move(browser))) {}
  std::shared_ptr<office::OLEFormat> OLEFormat() override { return format_; }

 private:
  std::shared_ptr<FakeBrowserFormat> format_;
};

// A linked shape whose link refuses every new source (as a source the host cannot use).
class RefusingLinkShape : public ForwardingShape {
 public:
  using ForwardingShape::ForwardingShape;
  // The object is new on each call but holds no state, so two lookups behave alike. Setting the
  // source is the one step that fails; reading it, the update mode and Update() go through without
  // an error.
  std::shared_ptr<office::LinkFormat> LinkFormat() override {
    struct Refusing : office::LinkFormat {
      QString SourceFullName() override { return {}; }
      void SetSourceFullName(const QString&) override {
        throw AppError(static_cast<std::int32_t>(0x80048240u), QStringLiteral("LinkFormat.SourceFullName"),
                       QStringLiteral("The source was refused."));
      }
      std::int32_t AutoUpdate() override { return office::ppUpdateOptionAutomatic; }
      void SetAutoUpdate(std::int32_t) override {}
      void Update() override {}
    };
    return std::make_shared<Refusing>();
  }
};

// A show reduced to one number: GotoSlide writes `position`, CurrentShowPosition reads it, and a
// test may set it directly to put the show on a slide.
class FakeShowView : public office::SlideShowView {
 public:
  std::int32_t position = 1;
  std::int32_t CurrentShowPosition() override { return position; }
  // Code that runs against this view has to find the current slide by its position; there is no
  // slide object to dereference here.
  std::shared_ptr<office::Slide> Slide() override { return nullptr; }
  void GotoSlide(std::int32_t index, std::int32_t) override { position = index; }
  void Exit() override {}
  std::int32_t State() override { return 1; }
};

// Slides whose shapes can be replaced one by one (slide index, shape index -> replacement).
using ShapeSwaps = std::map<std::pair<std::int32_t, std::int32_t>, std::shared_ptr<office::Shape>>;

// Applies the swaps to lookups by number. It reads the map at lookup time, so a swap added after
// this object was handed out still takes effect.
class SwappingShapes : public office::Shapes {
 public:
  SwappingShapes(std::shared_ptr<office::Shapes> inner, const ShapeSwaps* swaps, std::int32_t slide)
      : inner_(std::move(inner)), swaps_(swaps), slide_(slide) {}
  std::int32_t Count() override { return inner_->Count(); }
  std::shared_ptr<office::Shape> Item(std::int32_t index) override {
    // The key joins slide and shape index: {2, 3} stands for the third shape of slide 2. On a hit
    // the real collection is not asked, so a swap leaves Count() and the other indexes as they
    // are.
    if (auto it = swaps_->find({slide_, index}); it != swaps_->end()) return it->second;
    return inner_->Item(index);
  }
  // Not swapped: looking up a replaced shape by name gives the real one.
  std::shared_ptr<office::Shape> Item(const QString& name) override { return inner_->Item(name); }
  std::shared_ptr<office::Shape> AddPicture(const QString& f, std::int32_t l, std::int32_t s, double x, double y,
                                            double w, double h) override {
    return inner_->AddPicture(f, l, s, x, y, w, h);
  }

 private:
  std::shared_ptr<office::Shapes> inner_;
  // Not owned. It points at ShowPresentation::swaps, so the presentation wrapper must outlive this
  // collection.
  const ShapeSwaps* swaps_;
  std::int32_t slide_;
};

class SwappingSlide : public office::Slide {
 public:
  // `index` is the position the slide was fetched by and stays fixed. If slides are moved or
  // deleted later, this wrapper still uses the swaps for the old position, while SlideIndex() asks
  // the real slide.
  SwappingSlide(std::shared_ptr<office::Slide> inner, const ShapeSwaps* swaps, std::int32_t index)
      : inner_(std::move(inner)), swaps_(swaps), index_(index) {}
  office::ContainerKind Kind() override { return inner_->Kind(); }
  std::shared_ptr<office::Shapes> Shapes() override {
    return std::make_shared<SwappingShapes>(inner_->Shapes(), swaps_, index_);
  }
  std::shared_ptr<office::Tags> Tags() override { return inner_->Tags(); }
  QString Name() override { return inner_->Name(); }
  // Leads to the real presentation, which knows neither the swaps nor the faked show.
  std::shared_ptr<office::Presentation> Parent() override { return inner_->Parent(); }
  std::int32_t SlideIndex() override { return inner_->SlideIndex(); }
  std::int32_t SlideNumber() override { return inner_->SlideNumber(); }
  std::int32_t SlideID() override { return inner_->SlideID(); }
  std::shared_ptr<office::SlideShowTransition> SlideShowTransition() override { return inner_->SlideShowTransition(); }
  std::shared_ptr<office::NotesPage> NotesPage() override { return inner_->NotesPage(); }
  std::shared_ptr<office::CustomLayout> CustomLayout() override { return inner_->CustomLayout(); }
  std::shared_ptr<office::SlideRange> Duplicate() override { return inner_->Duplicate(); }
  void Delete() override { inner_->Delete(); }

 private:
  std::shared_ptr<office::Slide> inner_;
  const ShapeSwaps* swaps_;
  std::int32_t index_;
};

class SwappingSlides : public office::Slides {
 public:
  SwappingSlides(std::shared_ptr<office::Slides> inner, const ShapeSwaps* swaps)
      : inner_(std::move(inner)), swaps_(swaps) {}
  std::int32_t Count() override { return inner_->Count(); }
  std::shared_ptr<office::Slide> Item(std::int32_t index) override {
    return std::make_shared<SwappingSlide>(inner_->Item(index), swaps_, index);
  }
  // A slide found by ID comes back unwrapped, so its shapes are the real ones, whatever `swaps`
  // holds. The same goes for Range() below.
  std::shared_ptr<office::Slide> FindBySlideID(std::int32_t id) override { return inner_->FindBySlideID(id); }
  std::shared_ptr<office::SlideRange> Range(const std::vector<std::int32_t>& indexes) override {
    return inner_->Range(indexes);
  }
  std::int32_t InsertFromFile(const QString& f, std::int32_t i, std::int32_t s, std::int32_t e) override {
    return inner_->InsertFromFile(f, i, s, e);
  }

 private:
  std::shared_ptr<office::Slides> inner_;
  const ShapeSwaps* swaps_;
};

// The real presentation with a show running (when `showing`) on view->position, and with
// the shapes named in `swaps` replaced.
class ShowPresentation : public office::Presentation {
 public:
  explicit ShowPresentation(std::shared_ptr<office::Presentation> inner) : inner_(std::move(inner)) {}
  std::shared_ptr<FakeShowView> view = std::make_shared<FakeShowView>();
  bool showing = true;
  // Wrappers obtained from Slides() keep a pointer to this map, so this object must stay alive and
  // in place while they are in use.
  ShapeSwaps swaps;

  std::shared_ptr<office::Application> Application() override { return inner_->Application(); }
  QString FullName() override { return inner_->FullName(); }
  QString Name() override { return inner_->Name(); }
  QString Path() override { return inner_->Path(); }
  std::int32_t ReadOnly() override { return inner_->ReadOnly(); }
  std::int32_t Saved() override { return inner_->Saved(); }
  void SetSaved(std::int32_t saved) override { inner_->SetSaved(saved); }
  void Save() override { inner_->Save(); }
  void SaveCopyAs(const QString& f, std::int32_t t, std::int32_t e) override { inner_->SaveCopyAs(f, t, e); }
  void Close() override { inner_->Close(); }
  std::shared_ptr<office::Tags> Tags() override { return inner_->Tags(); }
  // The address of `swaps` travels down with the wrappers: Slides()->Item(2)->Shapes()->Item(3)
  // ends in a lookup of {2, 3}.
  std::shared_ptr<office::Slides> Slides() override {
    return std::make_shared<SwappingSlides>(inner_->Slides(), &swaps);
  }
  std::shared_ptr<office::Master> SlideMaster() override { return inner_->SlideMaster(); }
  std::shared_ptr<office::Designs> Designs() override { return inner_->Designs(); }
  std::int32_t HasTitleMaster() override { return inner_->HasTitleMaster(); }
  std::shared_ptr<office::PageSetup> PageSetup() override { return inner_->PageSetup(); }
  std::shared_ptr<office::SlideShowSettings> SlideShowSettings() override { return inner_->SlideShowSettings(); }
  std::shared_ptr<office::SlideShowWindow> SlideShowWindow() override {
    if (!showing) return inner_->SlideShowWindow();
    struct Window : office::SlideShowWindow {
      std::shared_ptr<FakeShowView> view;
      std::shared_ptr<office::Presentation> presentation;
      std::shared_ptr<office::SlideShowView> View() override { return view; }
      std::shared_ptr<office::Presentation> Presentation() override { return presentation; }
      void Activate() override {}
    };
    auto w = std::make_shared<Window>();
    // The window shares the test's view, so a GotoSlide made through the window shows up in
    // view->position.
    w->view = view;
    // The window names the real presentation, not this wrapper: slides reached through it have no
    // swaps.
    w->presentation = inner_;
    return w;
  }
  std::shared_ptr<office::DocumentWindow> Window() override { return inner_->Window(); }
  std::int32_t AddChangeListener(office::ChangeListener l) override { return inner_->AddChangeListener(std::move(l)); }
  void RemoveChangeListener(std::int32_t h) override { inner_->RemoveChangeListener(h); }

 private:
  std::shared_ptr<office::Presentation> inner_;
};

}  // namespace korrin::test
