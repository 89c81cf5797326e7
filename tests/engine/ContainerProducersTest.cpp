// The container link's producers of the less common controls (paint box, hot
// key, combo box with icons, a lone radio button, tab control, tabbed
// notebook, frame), the parts a container made for itself, width place
// options and the captions of the design tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>

#include "engine/ContainerProducers.h"
#include "engine/ContainerReportLink.h"
#include "engine/WinControlProducers.h"
#include "report/CheckItems.h"
#include "tests/engine/ContainerLinkTestSupport.h"

namespace {

class ContainerProducersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.setObjectName("Form");
    form.resize(400, 300);
    link.SetComponent(&form);
  }
  void Build() {
    form.show();
    QApplication::processEvents();
    cells = std::make_unique<TdxReportCells>();
    link.ConstructReport(*cells);
  }
  template <class W>
  W* Add(QWidget* parent, const char* name, QRect geometry, const char* controlClass = nullptr) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    if (controlClass) w->setProperty(dxControlClassProperty, controlClass);
    return w;
  }
  std::string TextOf(const QWidget* control) {
    auto* text = dynamic_cast<TdxReportCellString*>(ItemOf(link, control));
    return text ? text->GetText() : "<no text item>";
  }

  QWidget form;
  TdxCustomContainerReportLink link;
  std::unique_ptr<TdxReportCells> cells;
};

}  // namespace

TEST_F(ContainerProducersTest, LessCommonControlsGetTheirProducersAndItems) {
  auto* paintBox = Add<QWidget>(&form, "PaintBox1", {5, 5, 40, 30}, "TPaintBox");
  auto* hotKey = Add<QKeySequenceEdit>(&form, "HotKey1", {60, 5, 100, 22});
  hotKey->setKeySequence(QKeySequence("Ctrl+P"));
  auto* comboEx = Add<QComboBox>(&form, "ComboBoxEx1", {60, 40, 120, 22}, "TCustomComboBoxEx");
  QPixmap red(16, 16);
  red.fill(Qt::red);
  comboEx->addItem("Alpha");
  comboEx->addItem(QIcon(red), "Beta");
  comboEx->setCurrentIndex(1);
  auto* radio = Add<QRadioButton>(&form, "Radio1", {60, 70, 100, 20});
  radio->setText("&Left");
  radio->setChecked(true);
  auto* off = Add<QRadioButton>(&form, "Radio2", {60, 95, 100, 20});
  off->setText("Right");
  off->setEnabled(false);
  Build();

  const struct {
    QWidget* Control;
    TdxPSProducerClass Producer;
    TdxClass Item;
  } cases[] = {
      {paintBox, TdxPSPaintBoxProducer::StaticClass(), TdxReportCellBox::StaticClass()},
      {hotKey, TdxPSCustomHotKeyProducer::StaticClass(), TdxReportCellString::StaticClass()},
      {comboEx, TdxPSCustomComboBoxExProducer::StaticClass(), TdxReportCellImage::StaticClass()},
      {radio, TdxPSRadioButtonProducer::StaticClass(), TdxReportCellRadio::StaticClass()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Control->objectName().toStdString());
    EXPECT_EQ(link.ProducerClassFor(c.Control), c.Producer);
    TdxReportVisualItem* item = ItemOf(link, c.Control);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassType(), c.Item);
  }

  // The paint box is a framed box in place on the form (no host of its own).
  TdxReportVisualItem* box = ItemOf(link, paintBox);
  EXPECT_EQ(box->Parent(), cells->Cells()->Cells(0));
  EXPECT_EQ(box->BoundsRect(), Bounds(5, 5, 40, 30));
  EXPECT_EQ(box->CellSides(), dxFormatSides);

  EXPECT_EQ(TextOf(hotKey), QKeySequence("Ctrl+P").toString(QKeySequence::NativeText).toStdString());

  // The selected entry's text and icon, the icon at the left.
  auto* image = dynamic_cast<TdxReportCellImage*>(ItemOf(link, comboEx));
  EXPECT_EQ(image->GetText(), "Beta");
  EXPECT_EQ(image->ImagePosition(), ipCenterLeft);
  auto* bitmap = dynamic_cast<TBitmap*>(image->Image());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(QColor(bitmap->Image().pixel(8, 8)), QColor(Qt::red));

  auto* on = dynamic_cast<TdxReportCellRadio*>(ItemOf(link, radio));
  EXPECT_EQ(on->GetText(), "Left");
  EXPECT_TRUE(on->Checked());
  EXPECT_TRUE(on->Enabled());
  auto* grey = dynamic_cast<TdxReportCellRadio*>(ItemOf(link, off));
  ASSERT_NE(grey, nullptr);
  EXPECT_FALSE(grey->Checked());
  EXPECT_FALSE(grey->Enabled());
}

TEST_F(ContainerProducersTest, TabControlTabbedNotebookAndFrameHostTheirChildren) {
  auto* tabControl = Add<QWidget>(&form, "TabControl1", {0, 0, 150, 100}, "TTabControl");
  auto* inTabControl = Add<QLineEdit>(tabControl, "Edit1", {10, 30, 80, 20});
  auto* notebook = Add<QTabWidget>(&form, "TabbedNotebook1", {160, 0, 200, 120}, "TTabbedNotebook");
  auto* page1 = new QWidget;
  auto* page2 = new QWidget;
  for (QWidget* page : {page1, page2}) page->setProperty(dxControlClassProperty, "TTabPage");
  auto* onPage1 = Add<QLineEdit>(page1, "Edit2", {5, 5, 80, 20});
  auto* onPage2 = Add<QLineEdit>(page2, "Edit3", {5, 5, 80, 20});
  notebook->addTab(page1, "One");
  notebook->addTab(page2, "Two");
  notebook->setCurrentIndex(1);
  auto* sheets = Add<QTabWidget>(&form, "PageControl1", {0, 130, 150, 100});
  auto* sheet = new QWidget;
  sheets->addTab(sheet, "Sheet");
  auto* frame = Add<QWidget>(&form, "Frame1", {160, 130, 200, 150}, "TCustomFrame");
  auto* inFrame = Add<QLineEdit>(frame, "Edit4", {20, 100, 80, 20});
  Build();

  const struct {
    QWidget* Control;
    TdxPSProducerClass Producer;
  } producers[] = {
      {tabControl, TdxPSTabControlProducer::StaticClass()},    {notebook, TdxPSTabbedNotebookProducer::StaticClass()},
      {page2, TdxPSTabbedNotebookPageProducer::StaticClass()}, {sheet, TdxPSTabSheetProducer::StaticClass()},
      {frame, TdxPSCustomFrameProducer::StaticClass()},
  };
  for (const auto& c : producers)
    EXPECT_EQ(link.ProducerClassFor(c.Control), c.Producer) << c.Control->objectName().toStdString();

  // Each child is hosted inside its container's host, at its place there.
  const struct {
    QWidget* Child;
    QWidget* Container;
  } hosted[] = {{inTabControl, tabControl}, {onPage2, page2}, {page2, notebook}, {inFrame, frame}};
  for (const auto& c : hosted) {
    SCOPED_TRACE(c.Child->objectName().toStdString());
    TdxReportCell* host = HostOf(link, c.Child);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Parent(), HostOf(link, c.Container));
    EXPECT_EQ(host->Top(), c.Child->mapTo(c.Container, QPoint(0, 0)).y());
  }
  // The tabbed notebook prints only its active page.
  EXPECT_EQ(HostOf(link, page1), nullptr);
  EXPECT_EQ(ItemOf(link, onPage1), nullptr);
}

TEST_F(ContainerProducersTest, PartsAContainerMadeForItselfAreNotPrinted) {
  auto* panel = Add<QFrame>(&form, "Panel1", {0, 0, 300, 200});
  auto* part = Add<QLineEdit>(panel, "qt_spinbox_lineedit", {10, 10, 100, 20});
  auto* edit = Add<QLineEdit>(panel, "Edit1", {10, 40, 100, 20});
  Build();
  EXPECT_EQ(ItemOf(link, part), nullptr);
  ASSERT_NE(HostOf(link, edit), nullptr);
  EXPECT_EQ(HostOf(link, edit)->Parent(), HostOf(link, panel));
}

TEST_F(ContainerProducersTest, WidthPlaceOptionsFitTheHostToItsContent) {
  // A 300 wide panel whose content ends at 110; a 60 wide one whose content
  // ends at 210.
  auto* wide = Add<QFrame>(&form, "Wide", {0, 0, 300, 100});
  Add<QLineEdit>(wide, "Edit1", {10, 10, 100, 40});
  auto* narrow = Add<QFrame>(&form, "Narrow", {0, 110, 60, 100});
  Add<QLineEdit>(narrow, "Edit2", {10, 10, 200, 40});
  const struct {
    bool Expand, Shrink;
    int WideWidth, NarrowWidth;
  } cases[] = {{false, false, 300, 60}, {true, false, 300, 210}, {false, true, 110, 60}, {true, true, 110, 210}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "expand " << c.Expand << " shrink " << c.Shrink);
    link.OnInitializeItemOptionsPlace = [&](TdxCustomContainerReportLink&, TdxReportVisualItem&, QObject* control,
                                            TdxCustomContainerReportLinkOptionsItemPlace& place) {
      if (control != wide && control != narrow) return;
      place.SetExpandWidth(c.Expand);
      place.SetShrinkWidth(c.Shrink);
    };
    Build();
    EXPECT_EQ(HostOf(link, wide)->Width(), c.WideWidth);
    EXPECT_EQ(HostOf(link, wide)->DataItems(0)->Width(), c.WideWidth);  // the panel's item follows
    EXPECT_EQ(HostOf(link, narrow)->Width(), c.NarrowWidth);
    EXPECT_EQ(HostOf(link, wide)->Height(), 100);  // heights untouched
  }
}

TEST_F(ContainerProducersTest, ComponentCaptionIsTheNameUnlessTheHandlerChangesIt) {
  auto* edit = Add<QLineEdit>(&form, "Edit1", {0, 0, 80, 20});
  EXPECT_EQ(link.ComponentCaption(edit), "Edit1");
  EXPECT_EQ(link.ComponentCaption(nullptr), "");
  link.OnGetComponentCaption = [&](TdxCustomContainerReportLink& l, QObject* component, std::string& caption) {
    EXPECT_EQ(&l, &link);
    if (component == edit) caption = "Ad: " + caption;
  };
  EXPECT_EQ(link.ComponentCaption(edit), "Ad: Edit1");
  EXPECT_EQ(link.ComponentCaption(&form), "Form");
}
