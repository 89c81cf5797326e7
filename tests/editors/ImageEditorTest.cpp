#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "editors/ImageEditor.h"
#include "editors/ImageEditorGlyphs.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/EnumBits.h"
#include "tests/TestSupport.h"
#include "tests/ModalAnswers.h"

namespace {
std::unique_ptr<TBitmap> MakeBitmap(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetImage(MakeTestImage(w, h));
  return b;
}

QImage Render(TcxImage& editor) {
  QImage img(editor.size(), QImage::Format_RGB32);
  img.fill(Qt::magenta);
  QPainter p(&img);
  editor.PaintTo(p);
  return img;
}

constexpr unsigned kWindowRGB = 0xFFFFFF;  // clWindow of the classic scheme
}  // namespace

TEST(FitPictureRect, PhotoAreaWithFourByThreePictureFillsWidth) {
  TRect content(2, 2, 668, 504);  // 666 x 502
  TRect r = FitPictureRect(content, 1600, 1200);
  EXPECT_EQ(r.Width(), 666);
  EXPECT_EQ(r.Height(), 499);
  EXPECT_EQ(r.Left, 2);
  EXPECT_EQ(r.Top, 2);

  TcxImageViewInfo info;
  info.ContentRect = content;
  info.Stretch = true;
  info.Center = true;
  EXPECT_EQ(PictureRect(info, 1600, 1200), TRect(2, 3, 668, 502));
}

TEST(FitPictureRect, SmallPictureIsEnlargedAndTallPictureFillsHeight) {
  EXPECT_EQ(FitPictureRect(TRect(0, 0, 300, 300), 100, 50), TRect(0, 0, 300, 150));
  EXPECT_EQ(FitPictureRect(TRect(0, 0, 300, 300), 50, 100), TRect(0, 0, 150, 300));
  // Equal ratios: the height fills.
  EXPECT_EQ(FitPictureRect(TRect(0, 0, 400, 300), 800, 600), TRect(0, 0, 400, 300));
  // Degenerate inputs never divide by zero.
  EXPECT_EQ(FitPictureRect(TRect(5, 5, 5, 5), 100, 50), TRect(5, 5, 5, 5));
  EXPECT_EQ(FitPictureRect(TRect(0, 0, 10, 10), 0, 50), TRect(0, 0, 10, 10));
}

TEST(PictureRect, CenteredLargePictureIsCutEvenlyAndScrollOffsetsShiftIt) {
  TcxImageViewInfo info;
  info.ContentRect = TRect(0, 0, 400, 300);
  info.Center = true;
  EXPECT_EQ(PictureRect(info, 1000, 800), TRect(-300, -250, 700, 550));
  info.Center = false;
  info.TopLeftX = 16;
  info.TopLeftY = 8;
  EXPECT_EQ(PictureRect(info, 1000, 800), TRect(-16, -8, 984, 792));
}

TEST(cxImage, DefaultsOfANewEditor) {
  TcxImage editor;
  EXPECT_EQ(editor.width(), 140);
  EXPECT_EQ(editor.height(), 100);
  EXPECT_FALSE(editor.AutoSize());
  auto& p = editor.Properties();
  EXPECT_TRUE(p.Center());
  EXPECT_FALSE(p.Stretch());
  EXPECT_TRUE(p.ShowFocusRect());
  EXPECT_EQ(p.GraphicClassName(), "TBitmap");
  EXPECT_EQ(p.PopupMenuLayout().MenuItems(), 63u);
  EXPECT_TRUE(editor.Picture().Empty());
  EXPECT_FALSE(editor.PictureToValue().has_value());
}

TEST(cxImage, GraphicClassNameLookupIgnoresCaseAndKeepsUnknownNames) {
  TcxImage editor;
  auto& p = editor.Properties();
  p.SetGraphicClassName("tjpegimage");
  EXPECT_EQ(p.GraphicClass(), TJPEGImage::Class());
  p.SetGraphicClassName("TNoSuchGraphic");
  EXPECT_EQ(p.GraphicClass(), TJPEGImage::Class());
  p.SetGraphicClassName("");
  EXPECT_EQ(p.GraphicClass(), nullptr);
  EXPECT_TRUE(p.IsGraphicClassNameEmpty());
  EXPECT_EQ(p.GraphicClassName(), "");
}

TEST(cxImage, StretchedPhotoFillsWidthAndBackgroundBelow) {
  TcxImage editor;
  editor.resize(670, 506);
  editor.Properties().SetStretch(true);
  editor.Picture().SetGraphic(MakeBitmap(1600, 1200));
  QImage img = Render(editor);
  // Picture occupies rows 3 .. 501 (content 2..503, shifted down by 1).
  EXPECT_TRUE(ColorNear(PixelRGB(img, 10, 250), 0xFF0000, 40));   // left half red
  EXPECT_TRUE(ColorNear(PixelRGB(img, 660, 250), 0x0000FF, 40));  // right half blue
  EXPECT_TRUE(ColorNear(PixelRGB(img, 335, 252), 0x00FF00, 40));  // centre green
  EXPECT_EQ(PixelRGB(img, 10, 2), kWindowRGB);                    // row above the picture
  EXPECT_EQ(PixelRGB(img, 10, 502), kWindowRGB);                  // rows below it
  EXPECT_EQ(PixelRGB(img, 10, 503), kWindowRGB);
  EXPECT_NE(PixelRGB(img, 10, 3), kWindowRGB);
  EXPECT_NE(PixelRGB(img, 10, 501), kWindowRGB);
  // No scroll bars when stretching.
  EXPECT_TRUE(editor.HorizontalScrollBar()->isHidden());
  EXPECT_TRUE(editor.VerticalScrollBar()->isHidden());
}

TEST(cxImage, EmptyEditorPaintsCaptionCentredOrFromTheLeftEdge) {
  TcxImage editor;
  editor.resize(300, 60);
  editor.Properties().SetCaption("Hint");
  QImage img = Render(editor);
  auto inkColumns = [&](const QImage& im) {
    int first = -1, last = -1;
    for (int x = 2; x < im.width() - 2; ++x)
      for (int y = 2; y < im.height() - 2; ++y)
        if (PixelRGB(im, x, y) != kWindowRGB) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return std::make_pair(first, last);
  };
  auto [first, last] = inkColumns(img);
  ASSERT_GE(first, 0) << "caption not drawn";
  EXPECT_NEAR((first + last) / 2.0, 150, 4);

  editor.Properties().SetCaption(std::string(200, 'W'));
  auto [f2, l2] = inkColumns(Render(editor));
  EXPECT_LE(f2, 4);    // starts at the content's left edge
  EXPECT_GE(l2, 290);  // and is clipped at the right

  editor.Properties().SetCaption("");
  EXPECT_EQ(inkColumns(Render(editor)).first, -1);
}

TEST(cxImage, ScrollBarsForALargePictureAtNaturalSize) {
  TcxImage editor;
  editor.resize(404, 304);  // content 400 x 300
  editor.Properties().SetCenter(false);
  editor.show();
  editor.Picture().SetGraphic(MakeBitmap(1000, 800));
  QScrollBar* h = editor.HorizontalScrollBar();
  QScrollBar* v = editor.VerticalScrollBar();
  ASSERT_FALSE(h->isHidden());
  ASSERT_FALSE(v->isHidden());
  int pageW = h->pageStep();
  EXPECT_EQ(pageW, 400 - v->width());
  EXPECT_EQ(h->maximum(), 1000 - pageW);
  EXPECT_EQ(h->singleStep(), 8);
  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(editor.ViewInfo().TopLeftX, 8);
  h->setValue(5000);
  EXPECT_EQ(h->value(), 1000 - pageW);
  // A new picture resets both positions.
  v->setValue(40);
  editor.Picture().SetGraphic(MakeBitmap(1000, 800));
  EXPECT_EQ(h->value(), 0);
  EXPECT_EQ(v->value(), 0);
  EXPECT_EQ(editor.ViewInfo().TopLeftX, 0);
}

TEST(cxImage, CenterWithoutStretchShowsNoScrollBars) {
  TcxImage editor;
  editor.resize(404, 304);
  editor.show();
  editor.Picture().SetGraphic(MakeBitmap(1000, 800));
  EXPECT_TRUE(editor.HorizontalScrollBar()->isHidden());
  EXPECT_TRUE(editor.VerticalScrollBar()->isHidden());
}

TEST(cxImage, BuiltInMenuFollowsMenuItems) {
  TcxImage editor;
  editor.Properties().PopupMenuLayout().SetMenuItems(dxBit(pmiLoad));
  QMenu* menu = editor.PrepareBuiltInMenu();
  auto a = menu->actions();
  ASSERT_EQ(a.size(), 9);
  std::vector<bool> visible;
  for (auto* act : a) visible.push_back(act->isVisible());
  EXPECT_EQ(visible, (std::vector<bool>{false, false, false, false, true, true, false, false, false}));
  EXPECT_EQ(a[5]->text(), "&Load...");

  editor.Properties().PopupMenuLayout().SetMenuItems(cxDefaultPopupMenuItems | dxBit(pmiCustom));
  editor.Properties().PopupMenuLayout().SetCustomMenuItemCaption("Mine");
  menu = editor.PrepareBuiltInMenu();
  a = menu->actions();
  QStringList texts;
  for (auto* act : a)
    if (!act->isSeparator()) texts << act->text();
  EXPECT_EQ(texts, QStringList({"Cu&t", "&Copy", "&Paste", "&Delete", "&Load...", "Save &As...", "Mine"}));
  EXPECT_TRUE(a[7]->isVisible());
  // Empty picture: cut, copy, delete, save disabled; load enabled.
  EXPECT_FALSE(a[0]->isEnabled());
  EXPECT_FALSE(a[1]->isEnabled());
  EXPECT_FALSE(a[3]->isEnabled());
  EXPECT_TRUE(a[5]->isEnabled());
  EXPECT_FALSE(a[6]->isEnabled());
  bool clicked = false;
  editor.Properties().OnCustomClick = [&](TcxImage&) { clicked = true; };
  a[8]->trigger();
  EXPECT_TRUE(clicked);
}

TEST(cxImage, OwnerMenuReplacesBuiltInMenuAndEmptyItemsShowNone) {
  TcxImage editor;
  editor.resize(200, 100);
  editor.show();
  QMenu owner;
  owner.addAction("Owner item");
  editor.SetPopupMenu(&owner);
  QContextMenuEvent inside(QContextMenuEvent::Mouse, QPoint(50, 50), editor.mapToGlobal(QPoint(50, 50)));
  QApplication::sendEvent(&editor, &inside);
  EXPECT_TRUE(owner.isVisible());
  EXPECT_EQ(editor.BuiltInMenu(), nullptr);
  owner.hide();
  // A right click on the border shows nothing.
  QContextMenuEvent border(QContextMenuEvent::Mouse, QPoint(1, 1), editor.mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(&editor, &border);
  EXPECT_FALSE(owner.isVisible());

  editor.SetPopupMenu(nullptr);
  editor.Properties().PopupMenuLayout().SetMenuItems(0);
  QApplication::sendEvent(&editor, &inside);
  EXPECT_EQ(editor.BuiltInMenu(), nullptr);
}

TEST(cxImage, ReadOnlyOrRefusedEditingKeepsThePicture) {
  TcxImage editor;
  editor.Picture().SetGraphic(MakeBitmap(10, 10));
  editor.Properties().SetReadOnly(true);
  editor.ClearPicture();
  EXPECT_FALSE(editor.Picture().Empty());
  editor.Properties().SetReadOnly(false);
  editor.OnEditing = [](TcxImage&, bool& can) { can = false; };
  editor.ClearPicture();
  EXPECT_FALSE(editor.Picture().Empty());
  editor.OnEditing = nullptr;
  editor.ClearPicture();
  EXPECT_TRUE(editor.Picture().Empty());
}

TEST(cxImage, ChangeEventsFireOnceForEachChangeAndUserChangesMarkModified) {
  TcxImage editor;
  int changes = 0, valueChanges = 0;
  editor.Properties().OnChange = [&](TcxImage&) { ++changes; };
  editor.Properties().OnEditValueChanged = [&](TcxImage&) { ++valueChanges; };
  editor.Picture().SetGraphic(MakeBitmap(10, 10));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(valueChanges, 1);
  EXPECT_FALSE(editor.Modified());
  // A clipboard key is a user action.
  QApplication::clipboard()->clear();
  QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(editor.Picture().Empty());
  EXPECT_TRUE(editor.Modified());
  EXPECT_EQ(changes, 2);
  // Paste it back with Shift+Insert.
  QTest::keyClick(&editor, Qt::Key_Insert, Qt::ShiftModifier);
  ASSERT_FALSE(editor.Picture().Empty());
  EXPECT_EQ(editor.Picture().Width(), 10);
  EXPECT_EQ(changes, 3);
}

TEST(cxImage, ClipboardKeys) {
  // The editor holds a 10-pixel picture and the clipboard a 7-pixel one;
  // after the key: the editor's picture width (0 = empty) and the
  // clipboard's.
  const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    int pictureWidth, clipboardWidth;
  };
  const Case cases[] = {
      {"Ctrl+C", Qt::Key_C, ctrl, {}, 10, 10},
      {"Ctrl+Insert", Qt::Key_Insert, ctrl, {}, 10, 10},
      {"Ctrl+Shift+C", Qt::Key_C, ctrl | shift, {}, 10, 10},
      {"Ctrl+V", Qt::Key_V, ctrl, {}, 7, 7},
      {"Shift+Insert", Qt::Key_Insert, shift, {}, 7, 7},
      {"Ctrl+Shift+V", Qt::Key_V, ctrl | shift, {}, 7, 7},
      {"typed 22", 0, ctrl, QString(QChar(22)), 7, 7},
      {"Ctrl+X", Qt::Key_X, ctrl, {}, 0, 10},
      {"Shift+Delete", Qt::Key_Delete, shift, {}, 0, 10},
      {"Ctrl+Shift+X", Qt::Key_X, ctrl | shift, {}, 0, 10},
      {"Delete", Qt::Key_Delete, {}, {}, 10, 7},
      {"Insert", Qt::Key_Insert, {}, {}, 10, 7},
      {"Ctrl+Shift+Insert", Qt::Key_Insert, ctrl | shift, {}, 10, 7},
      {"Ctrl+Shift+Delete", Qt::Key_Delete, ctrl | shift, {}, 10, 7},
      {"Ctrl+Alt+C", Qt::Key_C, ctrl | alt, {}, 10, 7},
      {"Shift+C", Qt::Key_C, shift, QStringLiteral("C"), 10, 7},
  };
  for (const Case& c : cases) {
    TcxImage editor;
    editor.Picture().SetGraphic(MakeBitmap(10, 10));
    QApplication::clipboard()->setImage(MakeTestImage(7, 5));
    // By hand: each key comes with the text the table gives it, which QTest
    // does not let a test choose.
    QKeyEvent key(QEvent::KeyPress, c.key, c.mods, c.text);
    QApplication::sendEvent(&editor, &key);
    EXPECT_EQ(editor.Picture().Empty() ? 0 : editor.Picture().Width(), c.pictureWidth) << c.name;
    EXPECT_EQ(QApplication::clipboard()->image().width(), c.clipboardWidth) << c.name;
  }
}

TEST(cxImage, ValueWithHeaderLoadsFromByteEightAndBadValuesEmptyThePicture) {
  TcxImage editor;
  TBytes bmp = MakeBitmap(7, 5)->SaveToStream();
  TBytes withHeader = {1, 0, 0, 1};
  std::uint32_t len = std::uint32_t(bmp.size());
  for (int i = 0; i < 4; ++i) withHeader.push_back(std::uint8_t(len >> (8 * i)));
  withHeader.insert(withHeader.end(), bmp.begin(), bmp.end());
  editor.ValueToPicture(withHeader);
  ASSERT_FALSE(editor.Picture().Empty());
  EXPECT_EQ(editor.Picture().Width(), 7);
  EXPECT_FALSE(editor.Modified());

  // Wrong length in the header: read from byte 0, which is not a bitmap.
  withHeader[4] ^= 1;
  editor.ValueToPicture(withHeader);
  EXPECT_TRUE(editor.Picture().Empty());

  editor.ValueToPicture(bmp);
  EXPECT_FALSE(editor.Picture().Empty());
  auto value = editor.PictureToValue();
  ASSERT_TRUE(value.has_value());
  editor.Properties().SetCaption("Fotoğraf");
  EXPECT_EQ(editor.Properties().ValueText(value), "Fotoğraf");
  EXPECT_EQ(editor.Properties().ValueText(std::nullopt), "");
  editor.ValueToPicture(std::nullopt);
  EXPECT_TRUE(editor.Picture().Empty());
}

TEST(cxImage, LoadWithDialogUsesTheClassFilterAndKeepsPictureOnError) {
  ScratchDir dir;
  TcxImage editor;
  editor.Picture().SetGraphic(MakeBitmap(12, 9));
  std::string seenFilter;
  std::string bad = dir.Write("bad.bmp", std::string("BM not really a bitmap"));
  AnswerFileDialogs([&](TFileDialog& d) -> std::optional<std::string> {
    seenFilter = d.Filter;
    return bad;
  });
  EXPECT_THROW(editor.LoadPictureWithDialog(), EInvalidGraphic);
  AnswerFileDialogs(nullptr);
  EXPECT_EQ(seenFilter, "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(editor.Picture().Width(), 12);
}

TEST(cxImage, LoadWithDialogAsksTheOwnerOnlyAfterTheUserChoseAFile) {
  ScratchDir dir;
  const std::string good = dir.Write("good.bmp", MakeBitmap(5, 4)->SaveToStream());
  struct Case {
    const char* name;
    bool readOnly;
    bool userConfirms;
    bool ownerAllows;
    bool dialogShown;
    int ownerAsked;
    int widthAfter;
  };
  const Case cases[] = {
      {"confirmed and allowed", false, true, true, true, 1, 5},
      {"confirmed, owner refuses", false, true, false, true, 1, 12},
      {"cancelled", false, false, true, true, 0, 12},
      {"read-only", true, true, true, false, 0, 12},
  };
  for (const Case& c : cases) {
    TcxImage editor;
    editor.Picture().SetGraphic(MakeBitmap(12, 9));
    editor.Properties().SetReadOnly(c.readOnly);
    int asked = 0;
    bool shown = false;
    editor.OnEditing = [&](TcxImage&, bool& can) {
      ++asked;
      can = c.ownerAllows;
    };
    AnswerFileDialogs([&](TFileDialog&) -> std::optional<std::string> {
      shown = true;
      EXPECT_EQ(asked, 0) << c.name << ": asked before the file was chosen";
      if (!c.userConfirms) return std::nullopt;
      return good;
    });
    editor.LoadPictureWithDialog();
    AnswerFileDialogs(nullptr);
    EXPECT_EQ(shown, c.dialogShown) << c.name;
    EXPECT_EQ(asked, c.ownerAsked) << c.name;
    EXPECT_EQ(editor.Picture().Width(), c.widthAfter) << c.name;
  }
}

TEST(cxImage, AutoSizeFitsTheContentToThePicture) {
  TcxImage editor;
  editor.SetAutoSize(true);
  editor.Picture().SetGraphic(MakeBitmap(33, 21));
  EXPECT_EQ(editor.size(), QSize(37, 25));
  editor.Picture().SetGraphic(nullptr);
  EXPECT_EQ(editor.size(), QSize(4, 4));
}

namespace {
std::unique_ptr<TBitmap> SolidBitmap(int w, int h, QRgb color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  auto b = std::make_unique<TBitmap>();
  b->SetImage(image);
  return b;
}

// Counts pixels of one colour inside the editor's content.
int CountRGB(const QImage& img, unsigned rgb) {
  int n = 0;
  for (int y = 2; y < img.height() - 2; ++y)
    for (int x = 2; x < img.width() - 2; ++x) n += PixelRGB(img, x, y) == rgb;
  return n;
}

unsigned Rgb(TColor color) {
  unsigned c = ColorToRGB(color);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
}  // namespace

TEST(cxImage, MenuGlyphsAreSixSixteenPixelImagesWithTheLowerLeftColourLeftOut) {
  const auto& bitmaps = cxMenuGlyphBitmaps();
  ASSERT_EQ(bitmaps.size(), 6u);
  std::vector<QImage> shown;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(bitmaps[i].size(), QSize(16, 16)) << i;
    QImage icon = cxMenuGlyph(i).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = bitmaps[i].pixel(0, 15);
    int clear = 0, drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        bool keyed = bitmaps[i].pixel(x, y) == key;
        EXPECT_EQ(qAlpha(icon.pixel(x, y)) == 0, keyed) << i << " at " << x << "," << y;
        (keyed ? clear : drawn)++;
      }
    EXPECT_GT(drawn, 10) << i;
    for (const QImage& other : shown) EXPECT_NE(other, icon) << i;
    shown.push_back(icon);
  }
}

TEST(cxImage, CustomMenuGlyphIsMadeOnFirstReadFreedByNoneAndShownTransparent) {
  TcxImage editor;
  TcxPopupMenuLayout& layout = editor.Properties().PopupMenuLayout();
  EXPECT_FALSE(layout.HasCustomMenuItemGlyph());
  ASSERT_NE(layout.CustomMenuItemGlyph(), nullptr);
  EXPECT_TRUE(layout.HasCustomMenuItemGlyph());
  EXPECT_TRUE(layout.CustomMenuItemGlyph()->Empty());
  layout.SetCustomMenuItemGlyph(nullptr);
  EXPECT_FALSE(layout.HasCustomMenuItemGlyph());

  QImage glyph(16, 16, QImage::Format_RGB32);
  glyph.fill(qRgb(255, 0, 255));
  for (int y = 2; y < 10; ++y)
    for (int x = 4; x < 12; ++x) glyph.setPixel(x, y, qRgb(255, 0, 0));
  TBitmap bitmap;
  bitmap.SetImage(glyph);
  layout.SetCustomMenuItemGlyph(&bitmap);
  layout.SetMenuItems(dxBit(pmiCustom));
  QImage icon = editor.PrepareBuiltInMenu()->actions()[8]->icon().pixmap(16, 16).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(qAlpha(icon.pixel(0, 15)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(1, 1)), 0);
  EXPECT_EQ(icon.pixel(6, 5), qRgb(255, 0, 0));
  layout.SetCustomMenuItemGlyph(nullptr);
  EXPECT_TRUE(editor.PrepareBuiltInMenu()->actions()[8]->icon().isNull());
}

TEST(cxImage, AssignCopiesPropertiesAndMenuLayoutInOneChange) {
  TcxImageProperties source;
  source.SetCaption("Photo");
  source.SetCenter(false);
  source.SetStretch(true);
  source.SetCustomFilter("Mine|*.bmp");
  source.SetGraphicClass(TJPEGImage::Class());
  source.SetGraphicTransparency(gtOpaque);
  source.SetReadOnly(true);
  source.SetImmediatePost(true);
  source.PopupMenuLayout().SetMenuItems(dxBit(pmiCopy) | dxBit(pmiCustom));
  source.PopupMenuLayout().SetCustomMenuItemCaption("Mine");
  source.PopupMenuLayout().SetCustomMenuItemGlyph(SolidBitmap(16, 16, qRgb(0, 0, 255)).get());
  int customClicks = 0;
  source.OnCustomClick = [&](TcxImage&) { ++customClicks; };

  TcxImage editor;
  int changes = 0;
  editor.Properties().OnChange = [&](TcxImage&) { ++changes; };
  editor.SetProperties(source);
  EXPECT_EQ(changes, 1);
  const TcxImageProperties& p = editor.Properties();
  EXPECT_EQ(p.Caption(), "Photo");
  EXPECT_FALSE(p.Center());
  EXPECT_TRUE(p.Stretch());
  EXPECT_EQ(p.CustomFilter(), "Mine|*.bmp");
  EXPECT_EQ(p.GraphicClass(), TJPEGImage::Class());
  EXPECT_EQ(p.GraphicTransparency(), gtOpaque);
  EXPECT_TRUE(p.ReadOnly());
  EXPECT_TRUE(p.ImmediatePost());
  EXPECT_EQ(editor.Properties().PopupMenuLayout().MenuItems(), dxBit(pmiCopy) | dxBit(pmiCustom));
  EXPECT_EQ(editor.Properties().PopupMenuLayout().CustomMenuItemCaption(), "Mine");
  ASSERT_TRUE(editor.Properties().PopupMenuLayout().HasCustomMenuItemGlyph());
  EXPECT_NE(editor.Properties().PopupMenuLayout().CustomMenuItemGlyph(),
            source.PopupMenuLayout().CustomMenuItemGlyph());
  EXPECT_EQ(editor.Properties().PopupMenuLayout().CustomMenuItemGlyph()->Width(), 16);
  EXPECT_EQ(editor.ViewInfo().Caption, "Photo");
  editor.RunCustomMenuItem();
  EXPECT_EQ(customClicks, 1);
}

TEST(cxImage, PropertyChangeRaisesOnChangeAndResetsTheScrollPositions) {
  TcxImage editor;
  editor.resize(404, 304);
  editor.Properties().SetCenter(false);
  editor.show();
  editor.Picture().SetGraphic(MakeBitmap(1000, 800));
  int changes = 0;
  editor.Properties().OnChange = [&](TcxImage&) { ++changes; };
  editor.HorizontalScrollBar()->setValue(40);
  editor.VerticalScrollBar()->setValue(24);
  ASSERT_EQ(editor.ViewInfo().TopLeftX, 40);
  editor.Properties().SetCaption("changed");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(editor.HorizontalScrollBar()->value(), 0);
  EXPECT_EQ(editor.VerticalScrollBar()->value(), 0);
  EXPECT_EQ(editor.ViewInfo().TopLeftX, 0);

  // While the owner's stored form is read: positions stay, no events.
  editor.HorizontalScrollBar()->setValue(40);
  editor.SetLoading(true);
  editor.Picture().SetGraphic(MakeBitmap(1000, 800));
  editor.Properties().SetCaption("loading");
  editor.SetLoading(false);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(editor.HorizontalScrollBar()->value(), 40);
}

TEST(cxImage, GraphicTransparencyForcesTheGraphicsFlag) {
  struct Case {
    TcxImageTransparency transparency;
    bool sourceTransparent, expected;
  };
  const Case cases[] = {{gtDefault, true, true},      {gtDefault, false, false}, {gtOpaque, true, false},
                        {gtTransparent, false, true}, {gtOpaque, false, false},  {gtTransparent, true, true}};
  for (const Case& c : cases) {
    TcxImage editor;
    editor.Properties().SetGraphicTransparency(c.transparency);
    int changes = 0;
    editor.Properties().OnChange = [&](TcxImage&) { ++changes; };
    auto bitmap = MakeBitmap(10, 10);
    bitmap->SetTransparent(c.sourceTransparent);
    editor.Picture().SetGraphic(std::move(bitmap));
    ASSERT_FALSE(editor.Picture().Empty());
    EXPECT_EQ(editor.Picture().Graphic()->Transparent(), c.expected) << int(c.transparency) << c.sourceTransparent;
    EXPECT_EQ(changes, 1) << int(c.transparency) << c.sourceTransparent;
  }
}

TEST(cxImage, ImmediatePostValidatesUserChangesOnly) {
  for (bool immediate : {true, false}) {
    TcxImage editor;
    editor.Properties().SetImmediatePost(immediate);
    int validated = 0;
    editor.Properties().OnAssignPicture = [&](TcxImageProperties&, const TPicture&) { ++validated; };
    editor.Picture().SetGraphic(MakeBitmap(10, 10));
    EXPECT_EQ(validated, 0);
    QApplication::clipboard()->clear();
    QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(editor.Picture().Empty());
    EXPECT_EQ(validated, immediate ? 1 : 0);
  }
}

TEST(cxImage, CanPastePictureFollowsTheGraphicClass) {
  struct Case {
    const char* name;
    TGraphicClass cls;
    bool withBitmap, textOnly;
  };
  const Case cases[] = {
      {"bitmap", TBitmap::Class(), true, false},
      {"jpeg", TJPEGImage::Class(), true, false},
      {"metafile", TMetafile::Class(), false, false},
      {"icon", TIcon::Class(), false, false},
      {"no class", nullptr, true, false},
  };
  for (const Case& c : cases) {
    TcxImage editor;
    editor.Properties().SetGraphicClass(c.cls);
    CopyGraphicToClipboard(*MakeBitmap(6, 4));
    EXPECT_EQ(editor.CanPastePicture(), c.withBitmap) << c.name;
    QApplication::clipboard()->setText("just text");
    EXPECT_FALSE(editor.CanPastePicture()) << c.name;
  }
}

TEST(cxImage, PasteMakesAJpegForTheJpegClassAndIgnoresAClipboardWithoutPictures) {
  TcxImage editor;
  editor.Properties().SetGraphicClass(TJPEGImage::Class());
  CopyGraphicToClipboard(*MakeBitmap(32, 16));
  editor.PastePicture();
  auto* jpeg = dynamic_cast<TJPEGImage*>(editor.Picture().Graphic());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->Width(), 32);
  EXPECT_EQ(jpeg->Height(), 16);
  TBytes stream = jpeg->SaveToStream();
  ASSERT_GE(stream.size(), 3u);
  EXPECT_EQ(stream[0], 0xFF);  // compressed at once
  EXPECT_EQ(stream[1], 0xD8);

  int changes = 0;
  editor.Properties().OnChange = [&](TcxImage&) { ++changes; };
  QApplication::clipboard()->setText("just text");
  EXPECT_NO_THROW(editor.PastePicture());
  EXPECT_EQ(editor.Picture().Graphic(), jpeg);
  EXPECT_EQ(changes, 0);
}

TEST(cxImage, SaveWithDialogOffersTheGraphicsFilterAndExtensionAndWritesTheFile) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string customFilter, filter, ext;
  };
  const Case cases[] = {
      {"class filter", "", "Bitmaps (*.bmp)|*.bmp", "bmp"},
      {"custom filter", "Mine (*.bmp)|*.bmp", "Mine (*.bmp)|*.bmp", "bmp"},
  };
  for (const Case& c : cases) {
    TcxImage editor;
    editor.Properties().SetCustomFilter(c.customFilter);
    editor.Picture().SetGraphic(MakeBitmap(7, 5));
    const std::string path = dir.Path(std::string(c.name) + ".bmp");
    bool focusedMeanwhile = false;
    AnswerFileDialogs([&](TFileDialog& d) -> std::optional<std::string> {
      EXPECT_EQ(d.Filter, c.filter) << c.name;
      EXPECT_EQ(d.DefaultExt, c.ext) << c.name;
      focusedMeanwhile = editor.Focused();
      return path;
    });
    editor.SavePictureWithDialog();
    AnswerFileDialogs(nullptr);
    EXPECT_TRUE(focusedMeanwhile) << c.name;
    EXPECT_FALSE(editor.Focused()) << c.name;
    TBitmap saved;
    saved.LoadFromFile(path);
    EXPECT_EQ(saved.Width(), 7) << c.name;
    EXPECT_EQ(saved.Height(), 5) << c.name;
  }
  // A file that cannot be written passes the error on.
  TcxImage editor;
  editor.Picture().SetGraphic(MakeBitmap(7, 5));
  AnswerFileDialogs([&](TFileDialog&) -> std::optional<std::string> { return dir.Path("missing/folder/x.bmp"); });
  EXPECT_ANY_THROW(editor.SavePictureWithDialog());
  AnswerFileDialogs(nullptr);
}

TEST(cxImage, DisabledCaptionIsEmbossed) {
  QWidget parent;
  QFont font("Liberation Sans");
  font.setPixelSize(30);
  font.setStyleStrategy(QFont::NoAntialias);
  parent.setFont(font);
  auto* editor = new TcxImage(&parent);
  editor->resize(200, 60);
  editor->Properties().SetCaption("Hint");
  const unsigned highlight = Rgb(clBtnHighlight), shadow = Rgb(clBtnShadow), text = Rgb(clWindowText);
  QImage enabled = Render(*editor);
  EXPECT_GT(CountRGB(enabled, text), 10);
  editor->setEnabled(false);
  QImage disabled = Render(*editor);
  EXPECT_EQ(CountRGB(disabled, text), 0);
  EXPECT_GT(CountRGB(disabled, shadow), 10);
  EXPECT_GT(CountRGB(disabled, highlight), 10);
  // The light copy lies one pixel right and down of the dark one.
  int below = 0, shadowPixels = 0;
  for (int y = 2; y < 57; ++y)
    for (int x = 2; x < 197; ++x)
      if (PixelRGB(disabled, x, y) == shadow) {
        ++shadowPixels;
        unsigned next = PixelRGB(disabled, x + 1, y + 1);
        below += next == highlight || next == shadow;
      }
  EXPECT_GT(below * 2, shadowPixels);
}

TEST(cxImage, FocusFrameIsFourBlackBarsAndThePictureIsClippedInsideThem) {
  for (bool showFocusRect : {true, false}) {
    QWidget window;
    window.resize(300, 200);
    auto* editor = new TcxImage(&window);
    editor->setGeometry(10, 10, 140, 100);
    editor->Properties().SetStretch(true);
    editor->Properties().SetCenter(false);
    editor->Properties().SetShowFocusRect(showFocusRect);
    editor->Picture().SetGraphic(SolidBitmap(136, 96, qRgb(255, 0, 0)));
    window.show();
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->ViewInfo().DrawFocusRect, showFocusRect);
    QImage img = Render(*editor);
    const unsigned edge = showFocusRect ? 0x000000u : 0xFF0000u;
    for (auto [x, y] : {std::pair{2, 50}, {137, 50}, {70, 2}, {70, 97}})
      EXPECT_EQ(PixelRGB(img, x, y), edge) << showFocusRect << " at " << x << "," << y;
    EXPECT_EQ(PixelRGB(img, 3, 50), 0xFF0000u);
    EXPECT_EQ(PixelRGB(img, 136, 50), 0xFF0000u);
  }
}

TEST(cxImage, MenuFromTheKeyboardOpensAtTheEditorsCorner) {
  struct Case {
    const char* name;
    bool ownerMenu;
    QPoint offset;
  };
  const Case cases[] = {{"built-in", false, QPoint(10, 10)}, {"owner's", true, QPoint(0, 0)}};
  for (const Case& c : cases) {
    TcxImage editor;
    editor.resize(200, 100);
    editor.move(120, 90);
    editor.show();
    QApplication::processEvents();
    QMenu owner;
    owner.addAction("Owner item");
    if (c.ownerMenu) editor.SetPopupMenu(&owner);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(150, 80), editor.mapToGlobal(QPoint(150, 80)));
    QApplication::sendEvent(&editor, &key);
    QMenu* shown = c.ownerMenu ? &owner : editor.BuiltInMenu();
    ASSERT_NE(shown, nullptr) << c.name;
    EXPECT_TRUE(shown->isVisible()) << c.name;
    EXPECT_EQ(shown->pos(), editor.mapToGlobal(c.offset)) << c.name;
    shown->hide();
  }
}
