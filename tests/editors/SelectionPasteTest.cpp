// The selection paste of the middle button needs a window system with a
// selection clipboard: these tests run on a virtual X screen (the X11 suites
// of a test program, see tests/CMakeLists.txt), not on the offscreen one.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include "editors/DialogControls.h"

// A spin box whose editor is off takes no text, by the middle button's paste
// either; with the editor on the paste goes in as usual.
TEST(X11SelectionPaste, ASpinBoxWithoutItsEditorRefusesTheMiddleButtonPaste) {
  ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection()) << QGuiApplication::platformName().toStdString();
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor on" : "editor off");
    QGuiApplication::clipboard()->setText("42", QClipboard::Selection);
    TdxPSSpinEdit box;
    box.SetMaxValue(100);
    box.SetEditorEnabled(editor);
    box.SetValue(5);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setCursorPosition(1);
    QTest::mouseClick(&box, Qt::MiddleButton, Qt::NoModifier, QPoint(3, box.height() / 2));
    EXPECT_EQ(box.text() == "5", !editor) << box.text().toStdString();
  }
}
