// Painting documents into images: backgrounds, borders, opaque children,
// clipping, data item order, glyphs, pictures and background tiles. The
// documents are built in screen pixels, scaled to report units and painted
// at 50 report units per pixel, so that one screen pixel of the document is
// one pixel of the image.
#include <gtest/gtest.h>

#include <optional>

#include "report/CheckItems.h"
#include "report/ReportCells.h"
#include "report/DataItems.h"
#include "tests/TestSupport.h"
#include "tests/report/TestRenderer.h"

namespace {

constexpr unsigned kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00,
                   kYellow = 0xFFFF00, kGray = 0x808080;

struct Doc {
  Doc(int width, int height) {
    renderer.AddFont("Liberation Sans", 8);
    cells.SetRenderer(&renderer);
    cells.Cells()->SetBoundsRect(TRect(0, 0, width, height));
    cells.Cells()->SetCellSides(0);
    image = WhiteImage(width, height);
  }
  // Scales the document from screen pixels to report units and paints it.
  void Paint() {
    cells.Scale(4800, 96);
    renderer.Paint(cells, image);
  }
  unsigned At(int x, int y) const { return PixelRGB(image, x, y); }

  TTestRenderer renderer;
  TdxReportCells cells;
  QImage image;
};

template <class T>
T* Add(TdxReportCell* parent, TRect r, TColor color = clNone, TdxItemSides sides = 0) {
  auto* item = new T(parent);
  item->SetBoundsRect(r);
  item->SetCellSides(sides);
  if (color != clNone) {
    item->SetColor(color);
    item->SetTransparent(false);
  }
  return item;
}

}  // namespace

TEST(ReportPaint, CellBackgroundInsideOneLineBorder) {
  Doc d(40, 30);
  Add<TdxReportCell>(d.cells.Cells(), TRect(5, 5, 25, 20), clRed, dxFormatSides);
  d.Paint();
  // The left and top lines lie just outside the bounds, the right and
  // bottom lines just inside.
  EXPECT_EQ(d.At(4, 10), kBlack);
  EXPECT_EQ(d.At(10, 4), kBlack);
  EXPECT_EQ(d.At(24, 10), kBlack);
  EXPECT_EQ(d.At(10, 19), kBlack);
  EXPECT_EQ(d.At(5, 5), kRed);
  EXPECT_EQ(d.At(23, 18), kRed);
  EXPECT_EQ(d.At(3, 10), kWhite);
  EXPECT_EQ(d.At(25, 10), kWhite);
  EXPECT_EQ(d.At(10, 20), kWhite);
}

TEST(ReportPaint, ShadowFallsRightAndDown) {
  Doc d(40, 40);
  auto* cell = Add<TdxReportCell>(d.cells.Cells(), TRect(5, 5, 25, 25), clRed, 0);
  cell->SetShadowed(true);
  d.cells.SetShadowDepth(3);
  d.Paint();
  EXPECT_EQ(d.At(10, 10), kRed);
  EXPECT_EQ(d.At(21, 10), kRed);
  EXPECT_EQ(d.At(23, 10), kBlack);  // shadow band inside the bounds
  EXPECT_EQ(d.At(23, 6), kWhite);   // corner square: no opaque ancestor
  EXPECT_EQ(d.At(10, 23), kBlack);
  EXPECT_EQ(d.At(6, 23), kWhite);
}

TEST(ReportPaint, OpaqueChildrenSuppressTheParentsOwnPainting) {
  // The child covers the parent's whole clip area (ClipChildren widens it by
  // one line to the left and top; the child's border covers that strip).
  auto build = [](Doc& d, TRect childRect, bool opaqueToParent) {
    auto* parent = Add<TdxReportCell>(d.cells.Cells(), TRect(0, 0, 20, 20), clBlue, 0);
    parent->SetClipChildren(true);
    Add<TdxReportCellBox>(parent, TRect(2, 2, 8, 8), clLime, 0);
    auto* child = Add<TdxReportCell>(parent, childRect, clRed, dxFormatSides);
    child->SetOpaqueToParent(opaqueToParent);
  };
  {
    Doc d(30, 30);
    build(d, TRect(0, 0, 20, 20), true);
    d.Paint();
    EXPECT_FALSE(d.renderer.HasFill(clBlue));
    EXPECT_FALSE(d.renderer.HasFill(clLime));
    EXPECT_TRUE(d.renderer.HasFill(clRed));
    EXPECT_EQ(d.At(10, 10), kRed);
  }
  {
    Doc d(30, 30);
    build(d, TRect(0, 0, 20, 20), false);
    d.Paint();
    EXPECT_TRUE(d.renderer.HasFill(clBlue));
    EXPECT_TRUE(d.renderer.HasFill(clLime));
    EXPECT_EQ(d.At(10, 10), kRed);
  }
  {
    Doc d(30, 30);
    build(d, TRect(0, 0, 10, 20), true);
    d.Paint();
    EXPECT_TRUE(d.renderer.HasFill(clBlue));
    EXPECT_EQ(d.At(5, 10), kRed);
    EXPECT_EQ(d.At(15, 10), kBlue);
  }
}

TEST(ReportPaint, FirstDataItemEndsOnTop) {
  Doc d(20, 20);
  Add<TdxReportCellBox>(d.cells.Cells(), TRect(2, 2, 12, 12), clRed);
  Add<TdxReportCellBox>(d.cells.Cells(), TRect(6, 6, 16, 16), clBlue);
  d.Paint();
  EXPECT_EQ(d.At(3, 3), kRed);
  EXPECT_EQ(d.At(8, 8), kRed);
  EXPECT_EQ(d.At(14, 14), kBlue);
}

TEST(ReportPaint, ChildIsClippedAtTheEdgeOfAClippingParent) {
  for (bool clip : {false, true}) {
    Doc d(40, 30);
    auto* parent = Add<TdxReportCell>(d.cells.Cells(), TRect(0, 0, 20, 20));
    parent->SetClipChildren(clip);
    Add<TdxReportCell>(parent, TRect(10, 5, 30, 15), clRed);
    d.Paint();
    EXPECT_EQ(d.At(15, 10), kRed);
    EXPECT_EQ(d.At(19, 10), kRed);
    EXPECT_EQ(d.At(20, 10), clip ? kWhite : kRed);
    EXPECT_EQ(d.At(25, 10), clip ? kWhite : kRed);
    EXPECT_EQ(d.At(15, 16), kWhite);
  }
}

TEST(ReportPaint, CheckMarkPixels) {
  // A 13 x 13 glyph centred in a 19 x 19 item at (5, 5): glyph pixel (i, j)
  // is image pixel (8 + i, 8 + j).
  auto paint = [](bool checked, bool enabled) {
    auto d = std::make_unique<Doc>(30, 30);
    auto* check = Add<TdxReportCellCheck>(d->cells.Cells(), TRect(5, 5, 24, 24));
    check->SetChecked(checked);
    check->SetEnabled(enabled);
    d->Paint();
    return d;
  };
  auto d = paint(true, true);
  // The single frame: the second ring of the glyph.
  EXPECT_EQ(d->At(9, 13), kBlack);
  EXPECT_EQ(d->At(19, 13), kBlack);
  EXPECT_EQ(d->At(13, 9), kBlack);
  EXPECT_EQ(d->At(13, 19), kBlack);
  EXPECT_EQ(d->At(8, 13), kWhite);
  EXPECT_EQ(d->At(20, 13), kWhite);
  // The mark: columns 3..9 of the glyph, three pixels high, lowest at 5.
  EXPECT_EQ(d->At(11, 13), kBlack);
  EXPECT_EQ(d->At(11, 15), kBlack);
  EXPECT_EQ(d->At(11, 16), kWhite);
  EXPECT_EQ(d->At(11, 12), kWhite);
  EXPECT_EQ(d->At(13, 16), kBlack);
  EXPECT_EQ(d->At(13, 17), kBlack);
  EXPECT_EQ(d->At(13, 14), kWhite);
  EXPECT_EQ(d->At(17, 11), kBlack);
  EXPECT_EQ(d->At(17, 13), kBlack);
  EXPECT_EQ(d->At(17, 16), kWhite);
  EXPECT_EQ(d->At(10, 10), kWhite);
  EXPECT_EQ(d->At(18, 18), kWhite);

  auto unchecked = paint(false, true);
  EXPECT_EQ(unchecked->At(13, 16), kWhite);
  EXPECT_EQ(unchecked->At(9, 13), kBlack);

  auto disabled = paint(true, false);
  unsigned face = ColorToRGB(clBtnFace);
  unsigned faceRGB = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  EXPECT_EQ(disabled->At(10, 10), faceRGB);
  EXPECT_EQ(disabled->At(13, 16), kBlack);
}

TEST(ReportPaint, RadioDotPixels) {
  for (bool checked : {false, true}) {
    Doc d(30, 30);
    auto* radio = Add<TdxReportCellRadio>(d.cells.Cells(), TRect(5, 5, 24, 24));
    radio->SetChecked(checked);
    d.Paint();
    // Moved down by one line: the dot covers glyph (4..7, 5..8).
    EXPECT_EQ(d.At(13, 14), checked ? kBlack : kWhite);
    EXPECT_EQ(d.At(14, 15), checked ? kBlack : kWhite);
    EXPECT_EQ(d.At(12, 17), kWhite);
    EXPECT_EQ(d.At(8, 9), kWhite);                      // outside the round frame
    EXPECT_TRUE(ColorNear(d.At(14, 10), kBlack, 100));  // top of the frame ring
  }
}

TEST(ReportPaint, GraphicItemPixels) {
  TBitmap picture;
  picture.SetImage(MakeTestImage(20, 10));  // red | blue, green square at (9..10, 4..5)
  {
    Doc d(40, 30);
    auto* g = Add<TdxReportCellGraphic>(d.cells.Cells(), TRect(2, 2, 22, 12));
    g->SetImage(&picture);
    g->SetImageTransparent(false);
    d.Paint();
    EXPECT_EQ(d.At(4, 4), kRed);
    EXPECT_EQ(d.At(19, 4), kBlue);
    EXPECT_EQ(d.At(11, 6), kGreen);
    EXPECT_EQ(d.At(12, 7), kGreen);
    EXPECT_EQ(d.At(23, 5), kWhite);
    EXPECT_EQ(d.At(4, 12), kWhite);
  }
  {
    // Transparent: the colour of the lower-left pixel is left out.
    Doc d(40, 30);
    auto* g = Add<TdxReportCellGraphic>(d.cells.Cells(), TRect(2, 2, 22, 12));
    g->SetImage(&picture);
    d.Paint();
    EXPECT_EQ(d.At(4, 4), kWhite);
    EXPECT_EQ(d.At(19, 4), kBlue);
  }
  {
    Doc d(50, 30);
    auto* g = Add<TdxReportCellGraphic>(d.cells.Cells(), TRect(2, 2, 42, 22));
    g->SetImage(&picture);
    g->SetImageTransparent(false);
    g->SetPlacement(plStretch);
    d.Paint();
    EXPECT_EQ(d.At(6, 6), kRed);
    EXPECT_EQ(d.At(38, 12), kBlue);
    EXPECT_EQ(d.At(21, 11), kGreen);
  }
  {
    // An opaque item fills the area around a centred picture.
    Doc d(40, 30);
    auto* g = Add<TdxReportCellGraphic>(d.cells.Cells(), TRect(0, 0, 30, 20), clYellow);
    g->SetImage(&picture);
    g->SetImageTransparent(false);
    g->SetPlacement(plCenter);
    d.Paint();
    EXPECT_EQ(d.At(1, 1), kYellow);
    EXPECT_EQ(d.At(6, 6), kRed);
    EXPECT_EQ(d.At(23, 13), kBlue);
    EXPECT_EQ(d.At(26, 16), kYellow);
    EXPECT_EQ(d.At(31, 5), kWhite);
  }
}

TEST(ReportPaint, BackgroundTilesContinueFromCellToCell) {
  Doc d(30, 12);
  QImage tile(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tile.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  int index = d.renderer.AddBitmap(tile);
  Add<TdxReportCell>(d.cells.Cells(), TRect(2, 0, 12, 10))->SetBackgroundBitmapIndex(index);
  auto* second = Add<TdxReportCell>(d.cells.Cells(), TRect(12, 0, 22, 10));
  second->SetBackgroundBitmapIndex(index);
  d.Paint();
  for (int x = 2; x < 22; ++x) EXPECT_EQ(d.At(x, 5), x % 4 < 2 ? kRed : kBlue) << x;
  EXPECT_EQ(d.At(1, 5), kWhite);
  EXPECT_EQ(d.At(22, 5), kWhite);
  EXPECT_EQ(d.At(5, 10), kWhite);
}

TEST(ReportPaint, CustomDrawnItemIsRestoredAfterwards) {
  for (bool done : {true, false}) {
    Doc d(40, 40);
    auto* text = Add<TdxReportCellString>(d.cells.Cells(), TRect(2, 2, 38, 38), clBlue);
    text->SetText("keep");
    d.renderer.CustomDrawnClass = TdxReportCellString::StaticClass();
    d.renderer.OnCustomDraw = [&](TAbstractdxReportCellData& item, TCanvas& dc) {
      auto& s = static_cast<TdxReportCellString&>(item);
      s.SetText("changed");
      s.SetColor(clYellow);
      if (done) dc.FillRect(item.BoundsRect(), clLime);
      return done;
    };
    d.Paint();
    EXPECT_EQ(text->GetText(), "keep");
    EXPECT_EQ(text->Color(), clBlue);
    // Drawing done: the item's own painting is skipped; otherwise it paints
    // itself as the link left it.
    EXPECT_EQ(d.At(32, 32), done ? kGreen : kYellow);
  }
}

TEST(ReportPaint, AfterCustomDrawingTheTextColourIsThatOfTheItemsPoolFont) {
  // Items are drawn from the last to the first: the second item's handler
  // sees what the first item's custom drawing left on the canvas. After an
  // item without a pool font the canvas font's colour (black) is back.
  for (int firstFont : {-1, 1}) {
    Doc d(40, 40);
    d.renderer.AddFont("Liberation Sans", 8, clRed);
    auto* next = Add<TdxReportCellString>(d.cells.Cells(), TRect(2, 2, 38, 18));
    next->SetFontIndex(-1);
    auto* first = Add<TdxReportCellString>(d.cells.Cells(), TRect(2, 20, 38, 38));
    first->SetFontIndex(firstFont);
    d.renderer.CustomDrawnClass = TdxReportCellString::StaticClass();
    std::optional<TColor> seen;
    d.renderer.OnCustomDraw = [&](TAbstractdxReportCellData& item, TCanvas& dc) {
      if (&item == first) {
        dc.SetTextColor(clLime);
        static_cast<TdxReportCellString&>(item).SetFontIndex(0);
      } else {
        seen = dc.GetTextColor();
      }
      return true;
    };
    d.Paint();
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, firstFont == 1 ? clRed : clBlack) << firstFont;
    EXPECT_EQ(first->FontIndex(), firstFont);
  }
}

TEST(ReportPaint, ExpandButtonAndTreeLines) {
  Doc d(25, 25);
  d.cells.SetTreeLineStyle(0);
  auto* b = Add<TdxReportCellExpandButton>(d.cells.Cells(), TRect(0, 0, 21, 21));
  b->SetShowButton(true);
  b->SetTreeLineMode(tlmCross);
  d.Paint();
  // A 9-pixel button at (6, 6) with a "+" whose bars cross at (10, 10).
  EXPECT_EQ(d.At(6, 10), kBlack);
  EXPECT_EQ(d.At(14, 10), kBlack);
  EXPECT_EQ(d.At(10, 6), kBlack);
  EXPECT_EQ(d.At(8, 10), kBlack);
  EXPECT_EQ(d.At(10, 8), kBlack);
  EXPECT_EQ(d.At(7, 7), kWhite);
  EXPECT_EQ(d.At(15, 10), kWhite);  // the line stops a line short of the button
  // Tree lines above, below and to the right.
  EXPECT_EQ(d.At(10, 2), kGray);
  EXPECT_EQ(d.At(10, 18), kGray);
  EXPECT_EQ(d.At(18, 10), kGray);
  EXPECT_EQ(d.At(2, 10), kWhite);

  b->SetExpanded(true);
  b->SetTreeLineMode(tlmNone);
  d.image = WhiteImage(25, 25);
  d.renderer.Paint(d.cells, d.image);
  EXPECT_EQ(d.At(10, 8), kWhite);
  EXPECT_EQ(d.At(8, 10), kBlack);
  EXPECT_EQ(d.At(10, 2), kWhite);
}

TEST(ReportPaint, TextGoesThroughTheRenderer) {
  Doc d(60, 20);
  auto* text = Add<TdxReportCellString>(d.cells.Cells(), TRect(0, 0, 60, 20), clYellow);
  text->SetText("WWW");
  d.Paint();
  bool dark = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (ColorNear(d.At(x, y), kBlack, 80)) dark = true;
  EXPECT_TRUE(dark);
  EXPECT_EQ(d.At(58, 18), kYellow);
}

TEST(ReportPaint, NestedDocumentBuiltScaledHitTestedAndPainted) {
  TTestRenderer r;
  r.AddFont("Liberation Sans", 8);
  TdxReportCells doc;
  doc.SetRenderer(&r);
  TCanvas dc(TDeviceCaps::Screen());
  TdxReportCell* root = doc.Cells();
  root->SetBoundsRect(TRect(0, 0, 300, 200));
  root->SetCellSides(0);
  auto* group = new TdxReportGroup(root);
  group->SetBoundsRect(TRect(10, 10, 150, 150));
  group->Caption = "Gr&oup";
  group->SetTransparent(false);
  doc.LookAndFeel()->Prepare(dc);
  group->Prepare(dc);
  auto* inner = new TdxReportCell(group);
  inner->SetBoundsRect(TRect(5, 20, 135, 130));
  inner->SetCellSides(0);
  auto* text = new TdxReportCellString(inner);
  text->SetBoundsRect(TRect(0, 0, 130, 20));
  text->SetText("Hello");
  auto* check = new TdxReportCellCheck(inner);
  check->SetBoundsRect(TRect(0, 30, 130, 50));
  check->SetCheckPos(ccpLeft);
  check->SetText("Check");
  check->SetChecked(true);
  TBitmap picture;
  picture.SetImage(MakeTestImage(60, 40));
  auto* graphic = new TdxReportCellGraphic(root);
  graphic->SetBoundsRect(TRect(160, 110, 290, 190));
  graphic->SetImage(&picture);
  graphic->SetPlacement(plFitCenter);
  graphic->SetImageTransparent(false);
  int captionHeight = doc.LookAndFeel()->CaptionHeight();
  EXPECT_GT(captionHeight, 8);
  EXPECT_GT(group->CaptionTextWidth, 4);

  doc.Scale(4800, 96);
  auto centre = [](const TdxReportVisualItem* item) {
    TRect a = item->AbsoluteRect();
    return TPoint{(a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2};
  };
  EXPECT_EQ(doc.HitTest(centre(check)), check);
  EXPECT_EQ(doc.HitTest(centre(text)), text);
  EXPECT_EQ(doc.HitTest(centre(graphic)), graphic);
  EXPECT_EQ(doc.HitTest({(10 + 2) * 50, (10 + 2) * 50}), group);
  EXPECT_EQ(doc.HitTest({(10 + 5 + 1) * 50, (10 + 20 + 25) * 50}), inner);
  EXPECT_EQ(doc.GetTopLevelCell(check), group);

  // Painted at 200%: report point (x, y) is pixel (x / 25 + 4, y / 25 + 4).
  QImage image = WhiteImage(600, 400);
  r.Paint(doc, image, 25, 4);
  auto px = [&](int reportX, int reportY) { return PixelRGB(image, reportX / 25 + 4, reportY / 25 + 4); };
  unsigned face = ColorToRGB(clBtnFace);
  unsigned faceRGB = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  // The caption band left of the caption text.
  EXPECT_EQ(px(11 * 50, 11 * 50), faceRGB);
  // The frame line runs through the middle of the band, except behind the
  // caption text.
  int frameY = 10 * 50 + captionHeight * 50 / 2;
  EXPECT_EQ(px(10 * 50 + 2 * 50, frameY), kBlack);
  EXPECT_EQ(px(10 * 50 + 5 * 50 + 10, frameY), faceRGB);
  EXPECT_EQ(px(140 * 50, frameY), kBlack);
  // The graphic's picture, fitted and centred: its middle is green.
  TPoint g = centre(graphic);
  EXPECT_EQ(px(g.X, g.Y), kGreen);
  EXPECT_EQ(px(graphic->AbsoluteRect().Left + 100, g.Y), kWhite);  // 120 x 80 in 130 x 80
  EXPECT_EQ(px(graphic->AbsoluteRect().Left + 500, g.Y - 500), kRed);
  // Somewhere inside the check glyph there is the black mark.
  TRect checkRect = check->AbsoluteRect();
  int dark = 0;
  for (int y = checkRect.Top; y < checkRect.Bottom; y += 25)
    for (int x = checkRect.Left; x < checkRect.Left + 15 * 50; x += 25)
      if (px(x, y) == kBlack) ++dark;
  EXPECT_GT(dark, 20);
}

TEST(ReportPaint, TwoPassPaintingDrawsCellsOnlyInTheFirstPass) {
  struct Case {
    int stage;
    unsigned cell, border, item;
  };
  const Case cases[] = {{1, kRed, kBlack, kYellow}, {2, kWhite, kWhite, kYellow}, {3, kRed, kBlack, kYellow}};
  for (const Case& c : cases) {
    Doc d(40, 30);
    Add<TdxReportCell>(d.cells.Cells(), TRect(5, 5, 25, 20), clRed, dxFormatSides);
    Add<TdxReportCellBox>(d.cells.Cells(), TRect(30, 5, 38, 12), clYellow);
    d.cells.Scale(4800, 96);
    d.renderer.Paint(d.cells, d.image, 50, 0, c.stage);
    EXPECT_EQ(d.At(10, 10), c.cell) << "stage " << c.stage;
    EXPECT_EQ(d.At(4, 10), c.border) << "stage " << c.stage;
    EXPECT_EQ(d.At(34, 8), c.item) << "stage " << c.stage;
  }
}

namespace {
// A transparent group at (5, 5, 45, 45) with the given look-and-feel.
TdxReportGroup* AddGroup(Doc& d, TdxPSReportGroupLookAndFeel* lookAndFeel, TdxItemSides sides) {
  auto* group = Add<TdxReportGroup>(d.cells.Cells(), TRect(5, 5, 45, 45), clNone, sides);
  group->SetTransparent(true);
  group->LookAndFeel = lookAndFeel;
  return group;
}
}  // namespace

TEST(ReportPaint, WebGroupFramesItsSidesAndFillsCaptionAndSeparator) {
  struct Case {
    const char* name;
    TdxItemSides sides;
    bool captionTransparent;
    unsigned left, right, bottom, caption;
  };
  const Case cases[] = {
      {"all sides", dxFormatSides, false, kRed, kRed, kRed, kYellow},
      {"left and top", isdLeft | isdTop, false, kRed, kWhite, kWhite, kYellow},
      {"transparent caption", dxFormatSides, true, kRed, kRed, kRed, kWhite},
  };
  for (const Case& c : cases) {
    Doc d(50, 50);
    auto* web = static_cast<TdxPSReportGroupWebLookAndFeel*>(
        d.cells.CreateLookAndFeel(TdxPSReportGroupWebLookAndFeel::StaticClass()));
    web->SetBorderThickness(2);
    web->SetCaptionHeight(10);
    web->SetCaptionSeparatorThickness(3);
    web->SetBorderColor(clRed);
    web->SetCaptionColor(clYellow);
    web->SetCaptionSeparatorColor(clBlue);
    AddGroup(d, web, c.sides)->SetCaptionTransparent(c.captionTransparent);
    d.Paint();
    // Two frames of one line each, then the caption band (rows 7..16) and
    // the separator (rows 17..19) inside them.
    for (int x : {5, 6}) EXPECT_EQ(d.At(x, 30), c.left) << c.name << " x " << x;
    for (int x : {43, 44}) EXPECT_EQ(d.At(x, 30), c.right) << c.name << " x " << x;
    EXPECT_EQ(d.At(30, 44), c.bottom) << c.name;
    EXPECT_EQ(d.At(30, 5), kRed) << c.name;
    EXPECT_EQ(d.At(7, 30), kWhite) << c.name;
    EXPECT_EQ(d.At(30, 8), c.caption) << c.name;
    EXPECT_EQ(d.At(30, 16), c.caption) << c.name;
    for (int y : {17, 19}) EXPECT_EQ(d.At(30, y), kBlue) << c.name << " y " << y;
    EXPECT_EQ(d.At(30, 20), kWhite) << c.name;
  }
}

TEST(ReportPaint, NullGroupPaintsNothingWhereAStandardGroupDraws) {
  for (bool null : {true, false}) {
    Doc d(50, 50);
    TdxPSReportGroupLookAndFeel* lf = null ? d.cells.LookAndFeels(1) : d.cells.LookAndFeel();
    AddGroup(d, lf, dxFormatSides)->Caption = "Group";
    d.Paint();
    int ink = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x) ink += d.At(x, y) != kWhite;
    if (null)
      EXPECT_EQ(ink, 0);
    else
      EXPECT_GT(ink, 40);
  }
}

TEST(ReportPaint, StandardCaptionHidesPrefixesAndFillsItsBoxUnlessTransparent) {
  auto paint = [](const std::string& caption, bool transparent) {
    auto d = std::make_unique<Doc>(110, 50);
    TdxPSReportGroupLookAndFeel* lf = d->cells.LookAndFeel();
    lf->SetCaptionHeight(16);
    lf->SetColor(clYellow);
    auto* group = Add<TdxReportGroup>(d->cells.Cells(), TRect(5, 5, 105, 45), clNone, dxFormatSides);
    group->SetTransparent(true);
    group->Caption = caption;
    group->CaptionTextWidth = 60;  // the caption box: x 10..69, y 5..20
    group->SetCaptionTransparent(transparent);
    d->Paint();
    return d;
  };
  auto plain = paint("Group", false);
  auto prefixed = paint("Gr&oup", false);
  EXPECT_EQ(prefixed->image, plain->image);
  EXPECT_NE(paint("Gr&&oup", false)->image, plain->image);
  int dark = 0;
  for (int y = 5; y < 21; ++y)
    for (int x = 10; x < 70; ++x) dark += ColorNear(plain->At(x, y), kBlack, 100);
  EXPECT_GT(dark, 10);
  EXPECT_EQ(plain->At(66, 6), kYellow);
  auto transparent = paint("Group", true);
  EXPECT_EQ(transparent->At(66, 6), kWhite);
}

namespace {
// A system colour as 0xRRGGBB.
unsigned Rgb(TColor color) {
  unsigned c = ColorToRGB(color);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
}  // namespace

TEST(ReportPaint, CheckFramesOfEveryEdgeStyle) {
  // A 13 x 13 glyph at (8, 8) on a yellow item: ring 0 is column 8 and 20,
  // ring 1 column 9 and 19, the interior starts at column 10.
  struct Case {
    TdxCheckEdgeStyle style;
    unsigned ring0Left, ring1Left, ring1Right, ring0Right;
  };
  const unsigned yellow = kYellow;
  const Case cases[] = {
      {cesNone, yellow, yellow, yellow, yellow},
      {cesSingle, yellow, kBlack, kBlack, yellow},
      {cesColored, yellow, kRed, kRed, yellow},
      {cesDouble, kRed, kRed, kRed, kRed},
      {cesGlyph3D, Rgb(clBtnShadow), Rgb(clBtnFace), Rgb(clBtnFace), Rgb(clBtnHighlight)},
      // The platform's sunken check box: shadow and highlight outside, dark
      // shadow and light inside.
      {cesControl, Rgb(clBtnShadow), Rgb(cl3DDkShadow), Rgb(cl3DLight), Rgb(clBtnHighlight)},
  };
  for (const Case& c : cases) {
    for (bool checked : {false, true}) {
      Doc d(30, 30);
      auto* check = Add<TdxReportCellCheck>(d.cells.Cells(), TRect(5, 5, 24, 24), clYellow);
      check->SetCheckEdgeStyle(c.style);
      check->SetBorderColor(clRed);
      check->SetChecked(checked);
      d.Paint();
      const std::string name = std::to_string(int(c.style)) + (checked ? " checked" : "");
      EXPECT_EQ(d.At(8, 13), c.ring0Left) << name;
      EXPECT_EQ(d.At(9, 13), c.ring1Left) << name;
      EXPECT_EQ(d.At(19, 13), c.ring1Right) << name;
      EXPECT_EQ(d.At(20, 13), c.ring0Right) << name;
      EXPECT_EQ(d.At(7, 13), kYellow) << name;
      EXPECT_EQ(d.At(10, 10), kWhite) << name;
      int mark = 0;
      for (int y = 10; y < 19; ++y)
        for (int x = 10; x < 19; ++x) mark += d.At(x, y) == kBlack;
      if (checked)
        EXPECT_GE(mark, 15) << name;
      else
        EXPECT_EQ(mark, 0) << name;
    }
  }
}

TEST(ReportPaint, CheckImageDrawsTheStateCellTransparentlyAndClipped) {
  // Three 8 x 8 cells (red, green, blue), each with a magenta first column,
  // the colour of the lower-left pixel.
  QImage strip(24, 8, QImage::Format_RGB32);
  for (int x = 0; x < 24; ++x)
    for (int y = 0; y < 8; ++y)
      strip.setPixel(x, y,
                     x % 8 == 0 ? qRgb(255, 0, 255)
                                : (x < 8    ? qRgb(255, 0, 0)
                                   : x < 16 ? qRgb(0, 255, 0)
                                            : qRgb(0, 0, 255)));
  struct Case {
    const char* name;
    bool checked, enabled;
    unsigned cell;
  };
  const Case cases[] = {
      {"unchecked", false, true, kRed}, {"checked", true, true, kGreen}, {"disabled", true, false, kBlue}};
  for (const Case& c : cases) {
    Doc d(30, 30);
    auto* check = Add<TdxReportCellCheckImage>(d.cells.Cells(), TRect(5, 5, 23, 23), clYellow);
    check->Glyph().SetImage(strip);
    check->SetGlyphCount(3);
    check->SetCheckPos(ccpCenter);
    check->SetChecked(c.checked);
    check->SetEnabled(c.enabled);
    d.Paint();
    // The glyph centred at (10, 10); its first column lets the item show.
    EXPECT_EQ(d.At(10, 13), kYellow) << c.name;
    EXPECT_EQ(d.At(11, 10), c.cell) << c.name;
    EXPECT_EQ(d.At(17, 17), c.cell) << c.name;
    EXPECT_EQ(d.At(18, 13), kYellow) << c.name;
    EXPECT_EQ(d.At(13, 18), kYellow) << c.name;
  }
  // An item smaller than the glyph shows only what lies inside it.
  Doc d(20, 20);
  auto* small = Add<TdxReportCellCheckImage>(d.cells.Cells(), TRect(5, 5, 11, 11), clYellow);
  small->Glyph().SetImage(strip);
  small->SetGlyphCount(3);
  small->SetCheckPos(ccpCenter);
  d.Paint();
  EXPECT_EQ(d.At(6, 6), kRed);
  EXPECT_EQ(d.At(10, 10), kRed);
  EXPECT_EQ(d.At(6, 4), kWhite);
  EXPECT_EQ(d.At(11, 6), kWhite);
}

TEST(ReportPaint, ExpandButtonVariants) {
  // A 9-pixel button at (6, 6) .. (14, 14) on a yellow item; the sign keeps
  // to row and column 10, so (8, 12) is interior.
  struct Case {
    const char* name;
    bool threeD, soft, shadow, transparent;
    unsigned border, innerLeft, interior, innerRight, shadowRight;
  };
  const unsigned gray = Rgb(clBtnShadow), white = Rgb(clBtnHighlight);
  const Case cases[] = {
      {"flat", false, false, false, false, kBlack, kGreen, kGreen, kGreen, kYellow},
      {"flat transparent", false, false, false, true, kBlack, kYellow, kYellow, kYellow, kYellow},
      {"flat with shadow", false, false, true, false, kBlack, kGreen, kGreen, kGreen, gray},
      {"3D", true, false, false, false, kBlack, white, kGreen, gray, kYellow},
      {"3D soft", true, true, false, false, kBlack, white, kGreen, Rgb(clBtnFace), kYellow},
      {"3D transparent", true, false, false, true, kBlack, white, kYellow, gray, kYellow},
  };
  for (const Case& c : cases) {
    Doc d(25, 25);
    auto* b = Add<TdxReportCellExpandButton>(d.cells.Cells(), TRect(0, 0, 21, 21), clYellow);
    b->SetShowButton(true);
    b->SetTreeLineMode(tlmNone);
    b->ButtonInteriorColor = clLime;
    b->SetButton3D(c.threeD);
    b->SetButton3DSoft(c.soft);
    b->SetButtonShadow(c.shadow);
    b->SetButtonTransparent(c.transparent);
    d.Paint();
    EXPECT_EQ(d.At(6, 12), c.border) << c.name;
    EXPECT_EQ(d.At(14, 12), c.border) << c.name;
    EXPECT_EQ(d.At(7, 12), c.innerLeft) << c.name;
    EXPECT_EQ(d.At(8, 12), c.interior) << c.name;
    EXPECT_EQ(d.At(13, 12), c.innerRight) << c.name;
    EXPECT_EQ(d.At(15, 12), c.shadowRight) << c.name;
    EXPECT_EQ(d.At(12, 15), c.shadowRight) << c.name;
    EXPECT_EQ(d.At(5, 12), kYellow) << c.name;
    EXPECT_EQ(d.At(10, 8), kBlack) << c.name;  // the "+"
  }
}

TEST(ReportPaint, SortMarkTrianglesAndAnEmptyTextItem) {
  // A 60 x 20 text item: the sort mark takes x 44..59; its triangle is
  // 8 wide and 4 high around (52, 10).
  struct Case {
    TdxCellSortOrder order;
    int wideRow, narrowRow;  // -1: no mark
  };
  const Case cases[] = {{csoNone, -1, -1}, {csoUp, 11, 8}, {csoDown, 8, 11}};
  for (const Case& c : cases) {
    Doc d(70, 30);
    auto* text = Add<TdxReportCellString>(d.cells.Cells(), TRect(0, 0, 60, 20), clYellow, dxFormatSides);
    text->SetSortOrder(c.order);
    d.Paint();
    auto ink = [&](int y) {
      int n = 0;
      for (int x = 44; x < 59; ++x) n += d.At(x, y) != kYellow;
      return n;
    };
    int total = 0;
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 59; ++x) total += d.At(x, y) != kYellow;
    EXPECT_EQ(d.At(59, 10), kBlack) << int(c.order);  // the right border line
    if (c.wideRow < 0) {
      EXPECT_EQ(total, 0) << "background and borders only";
      continue;
    }
    EXPECT_GE(ink(c.wideRow), 5) << int(c.order);
    EXPECT_LE(ink(c.narrowRow), 3) << int(c.order);
    EXPECT_EQ(total, ink(8) + ink(9) + ink(10) + ink(11)) << int(c.order);
  }
}
